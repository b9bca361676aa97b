// SPDX-License-Identifier: GPL-3.0-or-later
// The meshes renderers can name: each is built, closed the right way round; the
// primitives fill the unit box and the crop tufts stand on the ground.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "drivers/render/Meshes.hpp"
#include "drivers/render/SceneRenderer.hpp"
#include "platform/core/Components.hpp"

namespace fw::drivers {
namespace {

TEST(Meshes, EveryNameBuildsTrianglesFacingTheirNormals) {
    for (const std::string& name : meshNames()) {
        MeshData m = buildMesh(name);
        ASSERT_FALSE(m.vertices.empty()) << name;
        ASSERT_EQ(m.vertices.size() % 3, 0u) << name;
        for (std::size_t i = 0; i < m.vertices.size(); i += 3) {
            const auto& a = m.vertices[i];
            glm::vec3 n = glm::cross(m.vertices[i + 1].pos - a.pos, m.vertices[i + 2].pos - a.pos);
            ASSERT_GT(glm::dot(n, a.normal), 0.0f) << name << " triangle " << i / 3;
            ASSERT_NEAR(glm::length(a.normal), 1.0f, 1e-4f) << name;
        }
    }
    EXPECT_TRUE(buildMesh("no such mesh").vertices.empty());
}

TEST(Meshes, PrimitivesFitTheUnitBoxAndTuftsStandOnTheGround) {
    for (const char* p : {"box", "cylinder", "sphere"}) {
        MeshData m = buildMesh(p);
        EXPECT_NEAR(m.boundsMax.y - m.boundsMin.y, 1.0f, 1e-4f) << p;
        EXPECT_NEAR(m.boundsMin.y, -0.5f, 1e-4f) << p;
        EXPECT_LE(m.boundsMax.x, 0.5001f) << p;
    }
    MeshData plane = buildMesh("plane");
    EXPECT_NEAR(plane.boundsMax.x - plane.boundsMin.x, 1.0f, 1e-4f);
    EXPECT_NEAR(plane.boundsMax.y, 0.0f, 1e-6f);
    for (const char* tuft : {"wheat", "crop"}) {
        MeshData m = buildMesh(tuft);
        EXPECT_TRUE(m.model);
        EXPECT_NEAR(m.boundsMin.y, 0.0f, 0.02f) << tuft;
    }
    // Models are files now: the old names are no meshes.
    for (const char* gone : {"tractor", "barn", "cone"})
        EXPECT_TRUE(buildMesh(gone).vertices.empty());
}

// A mesh name that no longer exists only shows as a box in the window, so the shipped scenes
// are read for every `mesh:` they name (renderers and scatters alike).
TEST(Meshes, EveryMeshTheShippedScenesNameExists) {
    std::set<std::string> used;
    for (const auto& e : std::filesystem::directory_iterator(FW_ASSET_DIR "/scenes")) {
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::size_t at = s.find("mesh:"); at != std::string::npos;
             at = s.find("mesh:", at + 1)) {
            std::size_t b = s.find_first_not_of(' ', at + 5), e = b;
            while (e < s.size() && (std::isalnum(static_cast<unsigned char>(s[e])) || s[e] == '_'))
                ++e;
            if (e > b) used.insert(s.substr(b, e - b));
        }
    }
    ASSERT_FALSE(used.empty());
    for (const std::string& name : used) EXPECT_FALSE(buildMesh(name).vertices.empty()) << name;
}

TEST(Motion, DrawnOffsetsFollowTheAnimatorSettings) {
    Animator a;
    a.motion = "spin";
    a.axis = {0, 1, 0};
    a.speed = 90.0f;
    glm::vec4 p = SceneRenderer::motionMatrix(a, 1.0f) * glm::vec4(0, 0, 1, 1);
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);  // a quarter turn: +z to +x
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    a.motion = "slide";
    a.axis = {1, 0, 0};
    a.speed = 2.0f;
    a.amount = 6.0f;
    EXPECT_NEAR((SceneRenderer::motionMatrix(a, 3.0f) * glm::vec4(0, 0, 0, 1)).x, 6.0f, 1e-4f);
    EXPECT_NEAR((SceneRenderer::motionMatrix(a, 6.0f) * glm::vec4(0, 0, 0, 1)).x, 0.0f, 1e-4f);
    a.motion = "swing";
    a.axis = {0, 1, 0};
    a.speed = 45.0f;
    a.amount = 1.0f;
    glm::vec4 g = SceneRenderer::motionMatrix(a, 2.0f) * glm::vec4(0, 0, 1, 1);
    EXPECT_NEAR(g.x, 1.0f, 1e-4f);  // fully open: a quarter turn after 2 s
    a.motion = "";
    EXPECT_EQ(SceneRenderer::motionMatrix(a, 5.0f), glm::mat4(1.0f));
}

}  // namespace
}  // namespace fw::drivers
