# SPDX-License-Identifier: GPL-3.0-or-later
# Run as `cmake -DDIR=... -DOUT=... -P EmbedShaders.cmake`: writes OUT, a C++ source whose
# shaderFile() returns the text of each *.vert and *.frag in DIR by its file name.
file(GLOB files RELATIVE ${DIR} ${DIR}/*.vert ${DIR}/*.frag)
list(SORT files)
set(table "")
foreach(name IN LISTS files)
  file(READ ${DIR}/${name} text)
  if(text MATCHES "\\)glsl\"")
    message(FATAL_ERROR "${DIR}/${name}: the text )glsl\" would end its embedded string early")
  endif()
  string(APPEND table "    {\"${name}\", R\"glsl(${text})glsl\"},\n")
endforeach()
file(WRITE ${OUT}.new
"// Written by EmbedShaders.cmake from ${DIR}; edit the shader files, not this.
#include \"drivers/render/ShaderSource.hpp\"

#include <stdexcept>
#include <utility>
#include <vector>

namespace fw::drivers {

namespace {
const std::pair<std::string_view, std::string_view> kFiles[] = {
${table}};
}  // namespace

std::string_view shaderFile(std::string_view name) {
    for (const auto& [file, text] : kFiles)
        if (file == name) return text;
    throw std::invalid_argument(\"no shader file \\\"\" + std::string(name) + \"\\\" under render/shaders\");
}

std::vector<std::string_view> shaderFileNames() {
    std::vector<std::string_view> names;
    for (const auto& f : kFiles) names.push_back(f.first);
    return names;
}

}  // namespace fw::drivers
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
