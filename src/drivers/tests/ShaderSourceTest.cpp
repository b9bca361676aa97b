// SPDX-License-Identifier: GPL-3.0-or-later
// The shaders built into the program: each compiles from the one version line written in
// ShaderSource.cpp, so no file may carry a #version of its own (a second dialect of the
// same files is made by changing that line alone).
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "drivers/render/ShaderSource.hpp"

namespace {

std::size_t count(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST(ShaderSource, EveryFileHasOneVersionLineFirstThenItsDefines) {
    const auto names = fw::drivers::shaderFileNames();
    // Vertex and fragment stages of the scene, its sun depth and blob shadows, the sky, the
    // particles and the interface.
    for (const char* expected : {"scene.vert", "scene.frag", "sun_depth.vert", "sun_depth.frag",
                                 "blob_shadow.frag", "sky.vert", "sky.frag", "particles.vert",
                                 "particles.frag", "interface.vert", "interface.frag"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (std::string_view name : names) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(count(std::string(fw::drivers::shaderFile(name)), "#version"), 0u);
        const std::string src = fw::drivers::shaderSource(name, "#define MODE 2\n");
        EXPECT_EQ(src.rfind("#version 330 core\n#define MODE 2\n", 0), 0u);
        EXPECT_EQ(count(src, "#version"), 1u);
        EXPECT_NE(src.find("void main()"), std::string::npos);
    }
}

TEST(ShaderSource, AnUnknownFileIsAnErrorNamingIt) {
    try {
        (void)fw::drivers::shaderSource("scene.geom");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"scene.geom\""), std::string::npos) << e.what();
    }
}

}  // namespace
