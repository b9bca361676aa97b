// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shaders are files of their own under render/shaders/, compiled into the programs by the
// build (EmbedShaders.cmake), so a run needs none of them beside it. A file is the shader's
// body without its #version line: that line is written once, in ShaderSource.cpp, so that
// another dialect of the same shaders (an ES one for a browser) changes only that line.
#include <string>
#include <string_view>
#include <vector>

namespace fw::drivers {

// The embedded text of render/shaders/NAME (e.g. "scene.vert"); throws std::invalid_argument
// naming NAME when there is no such file.
std::string_view shaderFile(std::string_view name);
// Every embedded file's name, in name order.
std::vector<std::string_view> shaderFileNames();

// What a program compiles: the version line, then `defines` (whole lines, e.g.
// "#define MODE 2\n"), then the file's text.
std::string shaderSource(std::string_view name, std::string_view defines = {});

}  // namespace fw::drivers
