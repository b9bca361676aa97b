#include "drivers/render/ShaderSource.hpp"

namespace fw::drivers {

namespace {
constexpr std::string_view kGlslVersion = "#version 330 core\n";
}  // namespace

std::string shaderSource(std::string_view name, std::string_view defines) {
    std::string src(kGlslVersion);
    src += defines;
    src += shaderFile(name);
    return src;
}

}  // namespace fw::drivers
