// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/render/ShaderSource.hpp"

#include "drivers/render/Gl.hpp"

namespace fw::drivers {

namespace {
constexpr std::string_view kGlslVersion = "#version 330 core\n";
// A browser's WebGL2: ES 3.0's language, whose fragment shaders name their precisions.
constexpr std::string_view kGlslEsVersion =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n"
    "precision highp sampler2DShadow;\n";
}  // namespace

std::string shaderSource(std::string_view name, std::string_view defines) {
    std::string src(glIsEs() ? kGlslEsVersion : kGlslVersion);
    src += defines;
    src += shaderFile(name);
    return src;
}

}  // namespace fw::drivers
