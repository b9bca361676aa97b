// SPDX-License-Identifier: GPL-3.0-or-later
// Crop patches: the look chosen from the state the scripts leave a patch in, the geometry
// of each look, and the wind's sway that moves the tips and never the roots.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "drivers/render/CropLook.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Object.hpp"

namespace fw::drivers {
namespace {

Material named(const char* name) {
    Material m;
    m.name = name;
    return m;
}

TEST(CropLook, ChosenFromThePatchTagAndTheLiveChildsMeshAndMaterial) {
    struct Case {
        const char* tag;
        const char* mesh;
        const char* material;
        CropLook look;
    };
    const Case cases[] = {
        // the patches of both modes, each state
        {"Harvest", "wheat", "", CropLook::Wheat},
        {"Harvest_Wheat", "wheat", "", CropLook::Wheat},
        {"Harvest", "crop", "", CropLook::Leafy},
        {"Harvest", "plane", "Stubble", CropLook::Stubble},
        {"Harvest_Wheat", "plane", "Soil", CropLook::Furrows},
        {"Harvest", "plane", "SownSoil", CropLook::SownRows},
        // a mown meadow and the harrow's weeds keep the scene's own look
        {"Harvest", "plane", "Meadow", CropLook::None},
        {"Harvest", "bush", "", CropLook::None},
        // the same materials outside a patch: the field's ground, a plough strip
        {"Untagged", "plane", "Soil", CropLook::None},
        {"Plough", "plane", "Stubble", CropLook::None},
        {"Harvest", "box", "Soil", CropLook::None},
        // the crop models keep a look of their own anywhere
        {"Untagged", "wheat", "", CropLook::Wheat},
        {"", "crop", "", CropLook::Leafy},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cropLookOf(c.tag, c.mesh, c.material), c.look)
            << c.tag << " " << c.mesh << " " << c.material;
}

TEST(CropLook, EveryLookBuildsClosedFacesInsideItsFootprintAndGrowsWithDetail) {
    for (CropLook look : {CropLook::Wheat, CropLook::Leafy, CropLook::Stubble, CropLook::Furrows,
                          CropLook::SownRows}) {
        std::size_t before = 0;
        for (int detail = 0; detail <= 2; ++detail) {
            const std::string name = cropMeshName(look, detail);
            MeshData m = buildCropMesh(name);
            ASSERT_FALSE(m.vertices.empty()) << name;
            ASSERT_EQ(m.vertices.size() % 3, 0u) << name;
            for (std::size_t i = 0; i < m.vertices.size(); i += 3) {
                const auto& a = m.vertices[i];
                glm::vec3 n =
                    glm::cross(m.vertices[i + 1].pos - a.pos, m.vertices[i + 2].pos - a.pos);
                ASSERT_GT(glm::dot(n, a.normal), 0.0f) << name << " triangle " << i / 3;
            }
            // Within the patch's tile (so neighbours meet without gaps or pile-ups) and on
            // or above the ground.
            EXPECT_GE(m.boundsMin.x, -0.5001f) << name;
            EXPECT_LE(m.boundsMax.x, 0.5001f) << name;
            EXPECT_GE(m.boundsMin.z, -0.5001f) << name;
            EXPECT_LE(m.boundsMax.z, 0.5001f) << name;
            EXPECT_GE(m.boundsMin.y, 0.0f) << name;
            EXPECT_GE(m.vertices.size(), before) << name;
            before = m.vertices.size();
        }
    }
    EXPECT_TRUE(buildCropMesh("crop-look/wheat/3").vertices.empty());
    EXPECT_TRUE(buildCropMesh("plane").vertices.empty());
}

TEST(CropLook, ThePatchStateSwitchesTheDrawnMeshAndOnlyPlantsSway) {
    Material soil = named("Soil"), stubble = named("Stubble");
    SceneObject patch("Patch"), ground("Ground");
    patch.tag = "Harvest";
    auto& worked = patch.addChild(std::make_unique<SceneObject>("Worked"));
    auto& unworked = patch.addChild(std::make_unique<SceneObject>("Unworked"));
    Renderer furrows, wheat, field;
    furrows.mesh = "plane";
    furrows.sharedMaterial = &soil;
    wheat.mesh = "wheat";
    field.mesh = "plane";
    field.sharedMaterial = &stubble;

    CropLooks looks;
    looks.advance(2.0);
    struct Case {
        const SceneObject* object;
        const Renderer* renderer;
        int detail;
        std::string mesh;
        bool moved;
    };
    const Case cases[] = {
        {&worked, &furrows, 2, cropMeshName(CropLook::Furrows, 2), false},
        {&worked, &furrows, 1, cropMeshName(CropLook::Furrows, 1), false},
        {&worked, &furrows, 0, "plane", false},  // detail 0: the plain tile
        {&unworked, &wheat, 2, cropMeshName(CropLook::Wheat, 2), true},
        {&unworked, &wheat, 0, cropMeshName(CropLook::Wheat, 0), false},
        {&ground, &field, 2, "plane", false},  // the field's ground is no patch
    };
    const glm::mat4 at = glm::translate(glm::mat4(1.0f), {30.0f, 0.0f, -12.0f});
    for (const Case& c : cases) {
        looks.setView(c.detail, glm::vec3(at[3]) + glm::vec3(0, 2, -6));
        glm::mat4 world = at;
        EXPECT_EQ(looks.meshFor(*c.object, *c.renderer, world), c.mesh) << c.mesh;
        EXPECT_EQ(world != at, c.moved) << c.mesh << " at detail " << c.detail;
    }
}

TEST(CropLook, FarPatchesDrawWithLessDetailButNeverMoreThanTheRendererAllows) {
    for (int detail = 0; detail <= 2; ++detail) {
        int last = detail;
        for (float d = 0.0f; d < 400.0f; d += 0.5f) {
            const int at = cropDetailAt(detail, d);
            EXPECT_LE(at, last) << detail << " at " << d;  // never more further off
            last = at;
        }
        EXPECT_EQ(cropDetailAt(detail, 3.0f), detail);  // beside the driver: all of it
        EXPECT_EQ(cropDetailAt(detail, 300.0f), 0);
    }
    EXPECT_EQ(cropDetailAt(5, 1.0f), 2);
    EXPECT_EQ(cropDetailAt(-1, 1.0f), 0);
}

TEST(CropLook, TheWindMovesTheTipsAndLeavesTheRootsInOneMotionThatVariesOverTheField) {
    const glm::mat4 a =
        glm::scale(glm::translate(glm::mat4(1.0f), {12.0f, 0.0f, 40.0f}), {3.6f, 1.1f, 1.8f});
    const glm::mat4 b =
        glm::scale(glm::translate(glm::mat4(1.0f), {30.0f, 0.0f, 40.0f}), {3.6f, 1.1f, 1.8f});
    const glm::vec4 root{0.3f, 0.0f, -0.2f, 1.0f}, tip{0.3f, 1.0f, -0.2f, 1.0f};
    float most = 0.0f;
    for (float t : {0.0f, 0.7f, 1.9f, 3.1f}) {
        const glm::mat4 s = cropSway(a, t);
        EXPECT_LT(glm::distance(s * root, a * root), 1e-4f) << t;
        const float lean = glm::distance(s * tip, a * tip);
        EXPECT_GT(lean, 0.005f) << t;
        EXPECT_LT(lean, 0.15f) << t;  // a sway, not a fall
        EXPECT_NEAR((s * tip).y, (a * tip).y, 1e-4f) << t;
        most =
            std::max(most, glm::distance(cropSway(a, t) * tip, cropSway(b, t) * tip - b[3] + a[3]));
    }
    EXPECT_GT(most, 0.005f);  // two patches apart are out of step
}

}  // namespace
}  // namespace fw::drivers
