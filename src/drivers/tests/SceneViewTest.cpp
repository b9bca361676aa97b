// SPDX-License-Identifier: GPL-3.0-or-later
// The 3D view of a small hand-built scene, read back from the window: what each kind of
// mesh is drawn with (a grained ground, a striped patch, plain boxes near and far in the
// fog) shows in its own colour.
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdlib>

#include "WindowTestSupport.hpp"
#include "drivers/render/SkyLight.hpp"
#include "platform/core/Components.hpp"

namespace fw::drivers::test {

namespace {

class SceneView : public WindowFixture {
  protected:
    Material& material(Scene& s, const std::string& name, glm::vec4 colour,
                       const std::string& texture = {}) {
        auto m = std::make_unique<Material>();
        m->name = name;
        m->color = colour;
        m->texture = texture;
        Material& ref = *m;
        s.materials[name] = std::move(m);
        return ref;
    }
    static SceneObject& thing(Scene& s, const std::string& mesh, glm::vec3 at, glm::vec3 size,
                              Material* m) {
        SceneObject& o = s.addRoot(std::make_unique<SceneObject>(mesh));
        o.setLocalPosition(at);
        o.setLocalScale(size);
        Renderer& r = o.add<Renderer>();
        r.mesh = mesh;
        r.sharedMaterial = m;
        return o;
    }
    // Where a point in front of the camera (at the origin, 3 m up, looking along +z with
    // a 60 degree field of view) lies in the 1280 x 720 window, from the top left.
    static glm::ivec2 onScreen(glm::vec3 p) {
        const float t = std::tan(glm::radians(30.0f)), aspect = 1280.0f / 720.0f;
        return {static_cast<int>(640.0f + p.x / p.z / (t * aspect) * 640.0f),
                static_cast<int>(360.0f - (p.y - 3.0f) / p.z / t * 360.0f)};
    }
};

int brightness(Rgb c) {
    return (c.r * 30 + c.g * 59 + c.b * 11) / 100;
}

}  // namespace

TEST_F(SceneView, GroundPatchesAndPlainMeshesShowTheirColoursAndFadeIntoTheFog) {
    open();
    auto scene = std::make_unique<Scene>();
    Scene& s = *scene;
    s.name = "View";
    Material& sky = material(s, "Sky", glm::vec4(1.0f));
    sky.horizon = {0.75f, 0.82f, 0.9f, 1.0f};
    sky.zenith = {0.3f, 0.5f, 0.9f, 1.0f};
    s.sky = &sky;
    Material& grass = material(s, "Grass", {0.3f, 0.6f, 0.2f, 1.0f});
    Material& stripes = material(s, "Stripes", {0.95f, 0.8f, 0.15f, 1.0f}, "stripes");
    stripes.textureScale = {4.0f, 1.0f};
    Material& red = material(s, "Red", {0.9f, 0.1f, 0.1f, 1.0f});
    thing(s, "plane", {0, 0, 100}, {400, 1, 400}, &grass);
    thing(s, "plane", {5, 0.02f, 10}, {6, 1, 6}, &stripes);
    thing(s, "box", {-3, 3, 12}, {2, 2, 2}, &red);
    thing(s, "box", {0, 3, 190}, {60, 30, 2}, &red);
    SceneObject& eye = s.addRoot(std::make_unique<SceneObject>("Eye"));
    eye.setLocalPosition({0, 3, 0});
    Camera& cam = eye.add<Camera>();
    cam.farClip = 200.0f;
    cam.fieldOfView = 60.0f;
    engine().setScene(std::move(scene));
    seconds(0.1);
    capture(data.path() / "view.png");
    Picture p(data.path() / "view.png");

    glm::ivec2 near = onScreen({-3, 3, 11}), far = onScreen({-10, 3, 189});
    Rgb box = p.at(near.x, near.y), faded = p.at(far.x, far.y);
    EXPECT_GT(box.r, box.g + 60) << box.r << "," << box.g << "," << box.b;
    // All but gone into the fog, whose colour comes from the sky.
    const glm::vec3 fog = skyLight(sky, 1).fogColor;
    EXPECT_NEAR(faded.r, fog.r * 255.0f, 14) << faded.r << "," << faded.g << "," << faded.b;
    EXPECT_NEAR(faded.g, fog.g * 255.0f, 14);
    EXPECT_NEAR(faded.b, fog.b * 255.0f, 14);

    // The patch is yellow with light and dark bands across it; the ground beside it green.
    glm::ivec2 a = onScreen({2.4f, 0, 10}), b = onScreen({7.6f, 0, 10});
    int lo = 255, hi = 0, notYellow = 0;
    for (int x = a.x; x <= b.x; ++x) {
        Rgb c = p.at(x, a.y);
        if (c.r < c.b + 60) ++notYellow;
        lo = std::min(lo, brightness(c));
        hi = std::max(hi, brightness(c));
    }
    EXPECT_EQ(notYellow, 0) << "of " << b.x - a.x + 1 << " pixels across the patch";
    EXPECT_GT(hi - lo, 25);
    glm::vec2 g = onScreen({-5, 0, 10});
    Rgb ground = p.at(static_cast<int>(g.x), static_cast<int>(g.y));
    EXPECT_GT(ground.g, ground.r + 30) << ground.r << "," << ground.g << "," << ground.b;

    // The grass has a grain near by, and far away, where its cells are smaller than a
    // pixel, it has calmed down instead of speckling from one pixel to the next.
    auto rowOfGround = [&](float z, float x0, float x1) {
        glm::ivec2 from = onScreen({x0, 0, z}), to = onScreen({x1, 0, z});
        int lo = 255, hi = 0, steps = 0, jumps = 0;
        for (int x = from.x; x <= to.x; ++x) {
            const int v = brightness(p.at(x, from.y));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            if (x > from.x) jumps += std::abs(v - brightness(p.at(x - 1, from.y)));
            ++steps;
        }
        return std::pair{hi - lo, static_cast<double>(jumps) / std::max(steps - 1, 1)};
    };
    const auto [nearRange, nearJump] = rowOfGround(6.0f, -12.0f, -1.0f);
    const auto [farRange, farJump] = rowOfGround(90.0f, -120.0f, -20.0f);
    EXPECT_GT(nearRange, 12) << "no grain near by";
    EXPECT_LT(farJump, 0.6) << "the far grain speckles (range " << farRange << ")";
    EXPECT_LT(nearJump, 1.0) << "the near grain is noise, not patches";
}

}  // namespace fw::drivers::test
