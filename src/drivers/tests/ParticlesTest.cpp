// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's particles: the ground under a vehicle picks what it throws up, each
// system keeps to its cap, and nothing moves while the game stands still.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "drivers/render/Particles.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"

namespace fw::drivers {
namespace {

Material named(const char* name) {
    Material m;
    m.name = name;
    return m;
}

glm::mat4 placed(glm::vec3 at, float yawDeg, glm::vec3 scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(yawDeg), {0, 1, 0});
    return glm::scale(m, scale);
}

// A little farm as the scene files lay it out: grass under everything, a field of soil, a
// road turned 30 degrees, a pond (a thin disc) on its bank, and a trough's water up on
// its box.
struct Ground {
    Material grass = named("Grass"), soil = named("Soil"), road = named("Road"),
             water = named("Water"), track = named("Track");
    Renderer grassR, soilR, roadR, bankR, pondR, troughR, trackR, wallR;
    std::vector<GroundTile> tiles;
    std::vector<std::pair<const Renderer*, glm::mat4>> renderers;  // as the walk meets them
    Ground() {
        auto add = [&](Renderer& r, const char* mesh, Material* m, const glm::mat4& w) {
            r.mesh = mesh;
            r.sharedMaterial = m;
            renderers.emplace_back(&r, w);
            GroundTile t;
            if (groundTileOf(r, w, t)) tiles.push_back(t);
        };
        add(grassR, "plane", &grass, placed({0, 0, 0}, 0, {400, 1, 400}));
        add(soilR, "plane", &soil, placed({40, 0.01f, 0}, 0, {30, 1, 20}));
        add(roadR, "plane", &road, placed({-30, 0.02f, 0}, 30, {6, 1, 200}));
        add(bankR, "cylinder", nullptr, placed({0, 0.015f, 60}, 0, {14.4f, 0.03f, 14.4f}));
        add(pondR, "cylinder", &water, placed({0, 0.03f, 60}, 0, {12, 0.04f, 12}));
        add(troughR, "plane", &water, placed({80, 0.81f, 80}, 0, {2.8f, 1, 0.8f}));
        add(trackR, "plane", &track, placed({40, 0.02f, 40}, 90, {4, 1, 30}));
        // A sign board is no ground, even with a ground's material.
        add(wallR, "plane", &soil,
            glm::rotate(placed({0, 1, -50}, 0, {4, 1, 4}), glm::radians(90.0f), {1, 0, 0}));
    }
};

TEST(Particles, TheGroundUnderAPointIsTheTopmostTileThere) {
    Ground g;
    struct Case {
        glm::vec3 at;
        const char* material;  // nullptr: none
    };
    const Case cases[] = {
        {{100, 0, -100}, "Grass"},
        {{40, 0, 0}, "Soil"},
        {{54, 0, 9}, "Soil"},   // near the field's corner
        {{56, 0, 0}, "Grass"},  // just past its edge
        {{-30, 0, 0}, "Road"},
        // along the turned road: 50 m on is 25 m across in x
        {{-30 + 25.0f, 0, 43.3f}, "Road"},
        {{-30 + 4.0f, 0, 0}, "Grass"},  // beside it, inside its unturned box
        {{0, 0, 60}, "Water"},
        {{5.5f, 0, 60}, "Water"},
        {{0, 0, 66.8f}, nullptr},  // the bank, which has a colour and no material
        {{0, 0, 73}, "Grass"},
        {{80, 0, 80}, "Grass"},  // under a trough, the ground is the grass
        {{40, 0, 40}, "Track"},
        {{52, 0, 40}, "Track"},  // the track runs along x
        {{40, 0, 50}, "Grass"},
        {{0, 0, -50}, "Grass"},
        {{1000, 0, 0}, nullptr},  // off the map
    };
    for (const Case& c : cases) {
        const Material* m = materialUnder(c.at, g.tiles);
        if (!c.material)
            EXPECT_EQ(m, nullptr) << c.at.x << " " << c.at.z;
        else
            EXPECT_EQ(m ? m->name : "(none)", c.material) << c.at.x << " " << c.at.z;
    }
}

TEST(Particles, SurfacesThrowUpDustGravelOrWaterAndTheRestNothing) {
    const std::pair<const char*, Surface> cases[] = {
        {"Soil", Surface::Soil},    {"SownSoil", Surface::Soil}, {"Stubble", Surface::Soil},
        {"Track", Surface::Gravel}, {"Yard", Surface::Gravel},   {"Pit", Surface::Gravel},
        {"Water", Surface::Water},  {"Road", Surface::Quiet},    {"Grass", Surface::Quiet},
        {"Meadow", Surface::Quiet}, {"", Surface::Quiet},
    };
    for (auto [name, s] : cases) EXPECT_EQ(surfaceOf(name), s) << name;
}

TEST(Particles, APoolKeepsToItsCapAndEmptiesAsItsParticlesDie) {
    ParticleSystem pool(9.8f, 0.5f);
    pool.setCap(50);
    Particle p;
    p.life = 1.0f;
    int taken = 0;
    for (int i = 0; i < 500; ++i) taken += pool.emit(p) ? 1 : 0;
    EXPECT_EQ(taken, 50);
    EXPECT_EQ(pool.live().size(), 50u);
    pool.step(0.0f);  // the game stands still
    EXPECT_EQ(pool.live().front().pos, p.pos);
    EXPECT_EQ(pool.live().front().age, 0.0f);
    pool.step(0.5f);
    EXPECT_EQ(pool.live().size(), 50u);
    EXPECT_LT(pool.live().front().pos.y, 0.0f);  // falling
    pool.setCap(20);                             // a lower detail level
    EXPECT_EQ(pool.live().size(), 20u);
    pool.step(0.6f);
    EXPECT_TRUE(pool.live().empty());
    // one that falls below its floor goes at once
    p.floor = -0.1f;
    p.life = 10.0f;
    pool.emit(p);
    pool.step(0.25f);
    EXPECT_TRUE(pool.live().empty());
}

// A vehicle of the game: its root carries the car controller, and a combine's cutter hangs
// under Attach, with a reel that the scripts set turning when the harvest starts.
struct Vehicle {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    SceneObject* root = nullptr;
    SceneObject* cutter = nullptr;
    Animator* reel = nullptr;
    CarController car;
    Vehicle() {
        auto r = std::make_unique<SceneObject>("Combine");
        auto& attach = r->addChild(std::make_unique<SceneObject>("Attach"));
        cutter = &attach.addChild(std::make_unique<SceneObject>("Cutter"));
        auto& reelObject = cutter->addChild(std::make_unique<SceneObject>("Reel"));
        reel = &reelObject.add<Animator>();
        reel->motion = "spin";
        reel->setEnabled(false);
        root = &scene->addRoot(std::move(r));
        scene->activate();
    }
};

TEST(Particles, VehiclesThrowUpWhatTheirGroundAndWorkGiveWithinEachCap) {
    Ground g;
    struct Case {
        const char* what;
        glm::vec3 from, to;  // driven along in a second
        float kmh;
        int detail;
        bool reelTurns;
        bool dust, chaff, splash;
    };
    const Case cases[] = {
        {"ploughing", {35, 0, -5}, {35, 0, 5}, 20, 2, false, true, false, false},
        {"on gravel", {40, 0, 35}, {40, 0, 45}, 30, 1, false, true, false, false},
        {"on the road", {-30, 0, -5}, {-30, 0, 5}, 40, 2, false, false, false, false},
        {"on grass", {100, 0, 0}, {100, 0, 10}, 40, 2, false, false, false, false},
        {"standing on soil", {40, 0, 0}, {40, 0, 0}, 0, 2, false, false, false, false},
        {"harvesting", {35, 0, -5}, {35, 0, 5}, 10, 2, true, true, true, false},
        {"the cutter off", {100, 0, 0}, {100, 0, 10}, 10, 2, false, false, false, false},
        {"into the pond", {0, 0, 40}, {0, 0, 58}, 25, 2, false, false, false, true},
        {"at detail 0", {35, 0, -5}, {35, 0, 5}, 20, 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        Vehicle v;
        v.reel->setEnabled(c.reelTurns);
        v.car.overrideSpeed(c.kmh);
        ParticleEffects fx;
        bool dust = false, chaff = false, splash = false;
        for (int f = 0; f <= 60; ++f) {
            const glm::vec3 at = glm::mix(c.from, c.to, static_cast<float>(f) / 60.0f);
            const float yaw = c.to.z >= c.from.z ? 0.0f : 180.0f;
            fx.noteVehicle(*v.root, v.car, placed(at, yaw, glm::vec3(1.0f)));
            for (const auto& [r, w] : g.renderers) fx.noteRenderer(*r, w);
            fx.update(1.0 / 60.0, c.detail);
            for (int s = 0; s < ParticleEffects::kSystems; ++s) {
                const auto sys = static_cast<ParticleEffects::System>(s);
                ASSERT_LE(fx.system(sys).live().size(),
                          ParticleEffects::kCaps[static_cast<std::size_t>(s)]
                                                [static_cast<std::size_t>(c.detail)])
                    << c.what;
            }
            dust = dust || !fx.system(ParticleEffects::Dust).live().empty();
            chaff = chaff || !fx.system(ParticleEffects::Chaff).live().empty();
            splash = splash || !fx.system(ParticleEffects::Splash).live().empty();
        }
        EXPECT_EQ(dust, c.dust) << c.what;
        EXPECT_EQ(chaff, c.chaff) << c.what;
        EXPECT_EQ(splash, c.splash) << c.what;
    }
}

}  // namespace
}  // namespace fw::drivers

namespace fw::drivers {
namespace {

// Blended puffs are what the dust costs: one nearly clear (by its age, or by being near the
// camera, where the shader fades it out) is not drawn, while anything that shows is.
TEST(Particles, NearlyClearPuffsAreNotDrawn) {
    // The camera at the origin looking down -z.
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    struct Case {
        const char* what;
        float distance, age, alpha;
        bool drawn;
    };
    const Case cases[] = {
        {"fresh, in the open", 20.0f, 0.3f, 0.6f, true},
        {"just born", 20.0f, 0.0f, 0.6f, false},
        {"about to die", 20.0f, 0.99f, 0.6f, false},
        {"half way through its life", 20.0f, 0.5f, 0.6f, true},
        {"nearer than the camera sees any", 1.5f, 0.3f, 0.6f, false},
        {"where the near fade starts", 2.2f, 0.3f, 0.6f, false},
        {"a few metres off", 3.5f, 0.3f, 0.6f, true},
        {"thin to start with", 20.0f, 0.3f, 0.02f, false},
    };
    for (const Case& c : cases) {
        ParticleSystem pool(0.0f, 0.0f);
        pool.setCap(1);
        Particle p;
        p.pos = {0.0f, 0.0f, -c.distance};
        p.life = 1.0f;
        p.age = c.age;
        p.color = glm::vec4(1.0f, 1.0f, 1.0f, c.alpha);
        pool.emit(p);
        std::vector<ParticleEffects::Billboard> out;
        ParticleEffects::billboards(pool, ParticleEffects::Dust, view, glm::vec3(0.0f), out);
        ASSERT_EQ(out.size(), c.drawn ? 1u : 0u) << c.what;
        if (!c.drawn) continue;
        // Drawn with the fade of its age; the shader adds the near fade.
        const float k = c.age;
        EXPECT_NEAR(out[0].color.a, c.alpha * (1.0f - k) * std::min(6.0f * k, 1.0f), 1e-5f)
            << c.what;
        EXPECT_EQ(glm::vec3(out[0].posSize), p.pos) << c.what;
    }
}

}  // namespace
}  // namespace fw::drivers
