// SPDX-License-Identifier: GPL-3.0-or-later
// The traffic heard from where it is: the side of the camera, the distance, and the
// Doppler shift of a car coming closer or going away.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/Mixer.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/TrafficKit.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "services/GameSound.hpp"

namespace fw {
namespace {

constexpr int kRate = 1000;

struct Road {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    SceneObject* car = nullptr;
    explicit Road(glm::vec3 carAt) {
        auto eye = std::make_unique<SceneObject>("Eye");
        eye->add<Camera>();  // at the origin, looking down -z: +x is its right
        scene->addRoot(std::move(eye));
        auto c = std::make_unique<SceneObject>("Van");
        c->add<TrafficCar>();
        c->setLocalPosition(carAt);
        car = &scene->addRoot(std::move(c));
        scene->activate();
    }
    ~Road() { scene->unload(); }
};

audio::ClipBank hum() {
    audio::ClipBank bank;
    bank.add(audio::Clip{"engine_low", kRate, std::vector<float>(100000, 0.5f)});
    return bank;
}

// Left and right after a few frames, when the gains have settled.
std::pair<float, float> heard(audio::Mixer& m, GameSound& g, Scene* s) {
    std::vector<float> out(2 * 16);
    for (int i = 0; i < 3; ++i) {
        g.frame(s, 1.0 / 60.0, true);
        m.mix(out.data(), 16);
    }
    return {out[30], out[31]};
}

TEST(TrafficSound, ACarIsHeardOnItsSideAndFainterFurtherOff) {
    struct Case {
        glm::vec3 at;
        float left, right;  // 0.5 × 0.5 × the distance's share, split at constant power
    };
    const float near10 = 0.25f * 0.6f * (1.0f - 10.0f / 150.0f);
    const float near40 = 0.25f * 0.15f * (1.0f - 40.0f / 150.0f);
    const Case cases[] = {
        {{10.0f, 0.0f, 0.0f}, 0.0f, near10 * 1.41421f},
        {{-10.0f, 0.0f, 0.0f}, near10 * 1.41421f, 0.0f},
        {{0.0f, 0.0f, -10.0f}, near10, near10},
        {{40.0f, 0.0f, 0.0f}, 0.0f, near40 * 1.41421f},
        {{0.0f, 0.0f, -200.0f}, 0.0f, 0.0f},  // past hearing
        {{3.0f, 0.0f, 0.0f},
         0.0f,
         0.25f * (1.0f - 3.0f / 150.0f) * 1.41421f},  // no louder than at 6 m
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.z);
        Road road(c.at);
        audio::Mixer m(kRate, hum());
        GameSound g(m);
        auto [l, r] = heard(m, g, road.scene.get());
        EXPECT_NEAR(l, c.left, 1e-3f);
        EXPECT_NEAR(r, c.right, 1e-3f);
    }
}

TEST(TrafficSound, ACarComingCloserSoundsHigherThanOneGoingAway) {
    // 20 m/s either way: 343 / (343 -+ 20) of the pitch.
    double played[2] = {};
    for (int way = 0; way < 2; ++way) {
        Road road({0.0f, 0.0f, -60.0f});
        audio::Mixer m(kRate, hum());
        GameSound g(m);
        std::vector<float> out(2 * 100);
        for (int i = 0; i < 60; ++i) {
            const float z = -60.0f + (way == 0 ? 1.0f : -1.0f) * 20.0f * (i + 1) / 60.0f;
            road.car->setLocalPosition({0.0f, 0.0f, z});
            g.frame(road.scene.get(), 1.0 / 60.0, true);
            m.mix(out.data(), 100);
        }
        const auto pos = m.positions();
        ASSERT_EQ(pos.size(), 1u);
        played[way] = pos[0].second;
    }
    // The first frame has no distance to compare with, so it plays at the car's own pitch.
    EXPECT_NEAR(played[0] / played[1], 343.0 / 323.0 * 363.0 / 343.0, 0.01);
}

TEST(TrafficSound, AnotherDriversVehicleIsHeardWhileItRuns) {
    struct Case {
        const char* what;
        bool player;
        float kmh, throttle;
        bool heard;
    };
    const Case cases[] = {
        {"driving by", true, 15.0f, 0.5f, true},
        {"pulling away", true, 0.0f, 1.0f, true},
        {"parked", true, 0.0f, 0.0f, false},
        {"driving by, with no player in the scene", false, 15.0f, 0.5f, false},
    };
    const float near10 = 0.25f * 0.6f * (1.0f - 10.0f / 150.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Road road({0.0f, 0.0f, -200.0f});  // the traffic out of hearing
        if (c.player) {
            auto me = std::make_unique<SceneObject>("Me");
            me->tag = "Player";
            me->add<CarController>();
            road.scene->addRoot(std::move(me));
        }
        auto other = std::make_unique<SceneObject>("Neighbour");
        other->setLocalPosition({10.0f, 0.0f, 0.0f});  // 10 m to the camera's right
        auto& car = other->add<CarController>();
        car.overrideSpeed(c.kmh);
        car.throttle = c.throttle;
        road.scene->addRoot(std::move(other));
        audio::Mixer m(kRate, hum());
        GameSound g(m);
        auto [l, r] = heard(m, g, road.scene.get());
        EXPECT_NEAR(l, 0.0f, 1e-3f);
        EXPECT_NEAR(r, c.heard ? near10 * 1.41421f : 0.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace fw
