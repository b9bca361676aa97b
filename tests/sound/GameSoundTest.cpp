// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own voices around the scene's sources: the farm's beds by the time of day of
// the sky, and the click of a button press, heard through the mixer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/Mixer.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/ui/Widgets.hpp"
#include "services/GameSound.hpp"
#include "services/RunClock.hpp"

namespace fw {
namespace {

constexpr int kRate = 1000;

// Each bed a constant of its own sign and size, so that the mix tells which are heard.
audio::ClipBank beds() {
    audio::ClipBank bank;
    auto flat = [&](const char* name, float v, std::size_t n) {
        bank.add(audio::Clip{name, kRate, std::vector<float>(n, v)});
    };
    flat("birds", 1.0f, 4000);
    flat("crickets", -1.0f, 4000);
    flat("wind", 0.0f, 4000);
    flat("button", 2.0f / 3.0f, 50);
    return bank;
}

struct Yard {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    Button* button = nullptr;
    CarController* car = nullptr;
    explicit Yard(glm::vec4 horizon, bool player = true) {
        auto sky = std::make_unique<Material>();
        sky->horizon = horizon;
        scene->sky = sky.get();
        scene->materials["sky"] = std::move(sky);
        auto car = std::make_unique<SceneObject>("Tractor");
        car->tag = player ? "Player" : "Untagged";
        this->car = &car->add<CarController>();
        scene->addRoot(std::move(car));
        auto b = std::make_unique<SceneObject>("OK");
        button = &b->add<Button>();
        scene->addRoot(std::move(b));
        scene->activate();
    }
    ~Yard() { scene->unload(); }
};

float heard(audio::Mixer& m, GameSound& g, Scene* s, bool timeRuns = true) {
    g.frame(s, 1.0 / 60.0, timeRuns);
    std::vector<float> out(2 * 16);
    m.mix(out.data(), 16);
    return out[30];  // the last frame of the buffer, after the gains have ramped
}

TEST(GameSound, TheFarmIsHeardByDayAndTheCricketsInTheEvening) {
    struct Case {
        const char* sky;
        glm::vec4 horizon;
        float expected;  // birds 0.10 a day, crickets 0.12 an evening
    };
    const Case cases[] = {
        {"a blue day", {0.7f, 0.85f, 1.0f, 1.0f}, 0.10f},
        {"a red evening", {1.0f, 0.55f, 0.3f, 1.0f}, -0.12f},
        {"dusk", {0.85f, 0.6f, 0.55f, 1.0f}, 0.10f * 0.5f - 0.12f * 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sky);
        Yard yard(c.horizon);
        audio::Mixer m(kRate, beds());
        GameSound g(m);
        heard(m, g, yard.scene.get());
        EXPECT_NEAR(heard(m, g, yard.scene.get()), c.expected, 1e-3f);
    }
    // No player in the scene (a menu): no farm around it.
    Yard menu({0.7f, 0.85f, 1.0f, 1.0f}, false);
    audio::Mixer m(kRate, beds());
    GameSound g(m);
    heard(m, g, menu.scene.get());
    EXPECT_FLOAT_EQ(heard(m, g, menu.scene.get()), 0.0f);
}

TEST(GameSound, AButtonPressClicksInTheNextFrameAndAgainOnTheNextPress) {
    Yard yard({0.7f, 0.85f, 1.0f, 1.0f}, false);
    audio::Mixer m(kRate, beds());
    GameSound g(m);
    EXPECT_FLOAT_EQ(heard(m, g, yard.scene.get()), 0.0f);
    ASSERT_TRUE(yard.button->press());
    // One frame (17 ms) after the press, at the click's volume of 0.5 (still ramping in
    // over the mixer's first buffer).
    EXPECT_NEAR(heard(m, g, yard.scene.get()), 1.0f / 3.0f, 0.03f);
    for (int i = 0; i < 4; ++i) heard(m, g, yard.scene.get());
    EXPECT_FLOAT_EQ(heard(m, g, yard.scene.get()), 0.0f);  // over
    ASSERT_TRUE(yard.button->press());
    EXPECT_NEAR(heard(m, g, yard.scene.get()), 1.0f / 3.0f, 0.03f);
}

TEST(GameSound, AStoppedClockHoldsTheFarmSilentWhereItIs) {
    Yard yard({0.7f, 0.85f, 1.0f, 1.0f});
    audio::Mixer m(kRate, beds());
    GameSound g(m);
    heard(m, g, yard.scene.get());
    EXPECT_GT(heard(m, g, yard.scene.get()), 0.05f);
    heard(m, g, yard.scene.get(), false);
    EXPECT_FLOAT_EQ(heard(m, g, yard.scene.get(), false), 0.0f);
    EXPECT_GT(heard(m, g, yard.scene.get(), true), 0.05f);
}

TEST(GameSound, BrakingAtSpeedSquealsAndSkidsOnceAPress) {
    struct Case {
        const char* what;
        float kmh, brake, throttle;
        bool squeal, skid;
    };
    const Case cases[] = {
        {"braking hard at speed", 20.0f, 1.0f, 0.0f, true, true},
        {"braking at a crawl", 10.0f, 1.0f, 0.0f, true, false},
        {"braking to a stop", 2.0f, 1.0f, 0.0f, false, false},
        {"throttle against the roll", 20.0f, 0.0f, -1.0f, true, true},
        {"reversing under power", -10.0f, 0.0f, -1.0f, false, false},
        {"driving on", 20.0f, 0.0f, 1.0f, false, false},
    };
    audio::ClipBank bank;
    bank.add(audio::Clip{"brake", kRate, std::vector<float>(400, 1.0f)});
    bank.add(audio::Clip{"skid", kRate, std::vector<float>(400, 0.5f)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Yard yard({0.7f, 0.85f, 1.0f, 1.0f});
        audio::Mixer m(kRate, bank);
        GameSound g(m);
        yard.car->overrideSpeed(c.kmh);
        heard(m, g, yard.scene.get());
        yard.car->brake = c.brake;
        yard.car->throttle = c.throttle;
        heard(m, g, yard.scene.get());
        // 0.35 for the squeal, 0.4 of 0.5 for the skid.
        const float expected = (c.squeal ? 0.35f : 0.0f) + (c.skid ? 0.2f : 0.0f);
        EXPECT_NEAR(heard(m, g, yard.scene.get()), expected, 1e-3f);
    }
    // Held, the pedal does not start the squeal again; let go and pressed again, it does.
    Yard yard({0.7f, 0.85f, 1.0f, 1.0f});
    audio::Mixer m(kRate, bank);
    GameSound g(m);
    yard.car->overrideSpeed(10.0f);
    yard.car->brake = 1.0f;
    for (int i = 0; i < 30; ++i) heard(m, g, yard.scene.get());  // half a second: over
    EXPECT_FLOAT_EQ(heard(m, g, yard.scene.get()), 0.0f);
    yard.car->brake = 0.0f;
    heard(m, g, yard.scene.get());
    yard.car->brake = 1.0f;
    heard(m, g, yard.scene.get());
    EXPECT_NEAR(heard(m, g, yard.scene.get()), 0.35f, 1e-3f);
}

TEST(GameSound, APumpedBrakeSquealsOnceNotFromTheTopAtEveryPress) {
    // A squeal that rises through its clip: started again at a press, it would fall back.
    audio::ClipBank bank;
    std::vector<float> rising(400);
    for (std::size_t i = 0; i < rising.size(); ++i) rising[i] = static_cast<float>(i) / 400.0f;
    bank.add(audio::Clip{"brake", kRate, rising});
    Yard yard({0.7f, 0.85f, 1.0f, 1.0f});
    audio::Mixer m(kRate, bank);
    GameSound g(m);
    yard.car->overrideSpeed(10.0f);
    float last = -1.0f;
    for (int i = 0; i < 20; ++i) {  // pressed every other frame for a third of a second
        yard.car->brake = i % 2 ? 0.0f : 1.0f;
        const float now = heard(m, g, yard.scene.get());
        if (i > 0) {
            EXPECT_GT(now, last) << "frame " << i;
        }
        last = now;
    }
}

TEST(GameSound, TheWinPlaysItsJingleOnceWhenTheRunsClockStops) {
    Yard yard({0.7f, 0.85f, 1.0f, 1.0f}, false);
    audio::ClipBank bank;
    bank.add(audio::Clip{"win", kRate, std::vector<float>(200, 0.5f)});
    audio::Mixer m(kRate, bank);
    runClock().reset();
    GameSound g(m);
    runClock().start();
    EXPECT_FLOAT_EQ(heard(m, g, yard.scene.get()), 0.0f);
    runClock().finish();
    heard(m, g, yard.scene.get());
    EXPECT_NEAR(heard(m, g, yard.scene.get()), 0.3f, 1e-3f);  // at 0.6, the next frames
    for (int i = 0; i < 15; ++i) heard(m, g, yard.scene.get());
    runClock().finish();  // reported twice: still one jingle
    EXPECT_FLOAT_EQ(heard(m, g, yard.scene.get()), 0.0f);
    runClock().reset();
}

}  // namespace
}  // namespace fw
