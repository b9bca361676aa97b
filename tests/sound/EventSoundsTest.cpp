// SPDX-License-Identifier: GPL-3.0-or-later
// What happens heard within 50 ms: small scenes run through the engine's frames (the
// physics steps, the vehicle kit) with the game's sound mixed after each frame; a bank
// that holds only the event's clip makes anything heard that event's.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "physics/PhysicsTestSupport.hpp"
#include "platform/audio/Mixer.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Scatter.hpp"
#include "services/GameSound.hpp"
#include "platform/ui/Widgets.hpp"
#include "tasks/Checkpoint.hpp"

namespace fw::test {
namespace {

constexpr int kRate = 6000;
constexpr int kFrame = kRate / 60;

class EventSoundsTest : public GameFixture {};

// A vehicle (4 m long) rolling along +z at the given speed from z = at, towards what is
// made at the origin.
struct Rolling {
    Vehicle v;
    SceneObject* target = nullptr;
};

Rolling rollInto(std::function<void(SceneObject&)> make, float metresPerSecond = 6.0f,
                 float at = -6.0f) {
    auto tractor = object("Tractor", {0, 0, at});
    Rolling r;
    r.v = vehicle(*tractor);
    r.v.rb->velocity = {0, 0, metresPerSecond};
    auto attach = object("Attach");
    attach->addChild(object("HayTrolley")).setActive(false);
    tractor->addChild(std::move(attach));
    auto target = object("Target");
    make(*target);
    r.target = target.get();
    install(roots(std::move(tractor), std::move(target)));
    return r;
}

audio::ClipBank only(const char* clip, float value = 0.5f) {
    audio::ClipBank b;
    b.add(audio::Clip{clip, kRate, std::vector<float>(kRate, value)});
    return b;
}

// A failure zone as the scenes make it: a trigger across the way, 2 m deep, that draws
// its content (water, a quarry's pit) in a child.
std::function<void(SceneObject&)> failZone(const char* material) {
    return [material](SceneObject& o) {
        auto named = [](const char* name) {
            Material m;
            m.name = name;
            return m;
        };
        static Material water = named("Water"), pit = named("Pit");
        o.tag = "Fail";
        box(o, {6, 1, 2}, true);
        auto look = object("Look");
        look->add<Renderer>().sharedMaterial =
            std::string_view(material) == "Water" ? &water : &pit;
        o.addChild(std::move(look));
    };
}

// Frames of the game, each followed by its sound; the loudest sample of each frame's mix.
struct Listen {
    audio::Mixer mixer;
    GameSound sound{mixer};
    std::vector<float> out = std::vector<float>(2 * kFrame);  // the last frame's mix
    explicit Listen(audio::ClipBank bank) : mixer(kRate, std::move(bank)) {}
    explicit Listen(const char* clip) : Listen(only(clip)) {}
    // stepped: what the scripts do in the frame, after its physics.
    float frame(const std::function<void()>& stepped = {}) {
        step();
        if (stepped) stepped();
        sound.frame(engine().scene(), 1.0 / 60.0, !process().masterPause);
        mixer.mix(out.data(), kFrame);
        float loudest = 0.0f;
        for (float s : out) loudest = std::max(loudest, std::fabs(s));
        return loudest;
    }
    // The loudest of each ear in the last frame.
    float side(int channel) const {
        float loudest = 0.0f;
        for (std::size_t i = static_cast<std::size_t>(channel); i < out.size(); i += 2)
            loudest = std::max(loudest, std::fabs(out[i]));
        return loudest;
    }
};

TEST_F(EventSoundsTest, WhatTheVehicleRunsIntoIsHeardWithin50ms) {
    struct Case {
        const char* what;
        const char* clip;
        std::function<void(SceneObject&)> make;
    };
    // A trigger across the way, 2 m deep, with the tag the scene designer gives it.
    auto tagged = [](const char* tag) {
        return [tag](SceneObject& o) {
            o.tag = tag;
            box(o, {6, 1, 2}, true);
        };
    };
    const Case cases[] = {
        {"a failure zone's water: the splash", "splash", failZone("Water")},
        {"a failure zone's water: the fail's jingle", "fail", failZone("Water")},
        {"a quarry's edge: the fall", "fall", failZone("Pit")},
        {"a quarry's edge: the fail's jingle", "fail", failZone("Pit")},
        {"the gate opening", "gate", tagged("Gate")},
        {"an arch passed", "arch",
         [](SceneObject& o) {
             o.add<Checkpoint>();
             box(o, {6, 1, 2}, true);
         }},
        {"a wall: the knock", "hit",
         [](SceneObject& o) {
             box(o, {6, 2, 1}, false);
         }},
        {"a strip to plough", "plough", tagged("Plough")},
        {"a stubble field to harvest", "cutter", tagged("Harvest")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rolling r = rollInto(c.make);
        Listen ear(c.clip);
        // The moment of the contact: the physics' overlap of a trigger, or the vehicle's
        // front (2 m ahead of its middle) at the wall's face.
        int contactAt = -1, heardAt = -1;
        for (int n = 1; n <= 90 && heardAt < 0; ++n) {
            const float loudest = ear.frame();
            const bool touching = !world().overlapping(*r.v.hull).empty() ||
                                  r.v.obj->worldPosition().z + 2.0f >= -0.55f;
            if (contactAt < 0 && touching) contactAt = n;
            if (loudest > 0.01f) heardAt = n;
        }
        ASSERT_GT(contactAt, 0) << "the vehicle never reached it";
        ASSERT_GT(heardAt, 0) << "never heard";
        // Heard in the frame of the contact or within the next two (50 ms), not before.
        EXPECT_GE(heardAt, contactAt);
        EXPECT_LE(heardAt - contactAt, 2);
    }
}

TEST_F(EventSoundsTest, PastNothingNoneOfThemIsHeard) {
    // The same runs past nothing: the clips stay silent (a sound heard for no reason would
    // pass the table above).
    for (const char* clip : {"splash", "fall", "fail", "gate", "arch", "hit", "plough", "hitch"}) {
        SCOPED_TRACE(clip);
        rollInto([](SceneObject&) {});
        Listen ear(clip);
        float loudest = 0.0f;
        for (int n = 0; n < 90; ++n) loudest = std::max(loudest, ear.frame());
        EXPECT_EQ(loudest, 0.0f);
    }
}

TEST_F(EventSoundsTest, WaterSplashesAndOnlyWater) {
    // What a zone is made of chooses its sound: the other one is never heard.
    const std::pair<const char*, const char*> cases[] = {{"Water", "fall"}, {"Pit", "splash"}};
    for (auto [material, wrong] : cases) {
        SCOPED_TRACE(material);
        Rolling r = rollInto(failZone(material));
        Listen ear(wrong);
        float loudest = 0.0f;
        for (int n = 0; n < 90; ++n) loudest = std::max(loudest, ear.frame());
        ASSERT_FALSE(world().overlapping(*r.v.hull).empty()) << "the zone was not reached";
        EXPECT_EQ(loudest, 0.0f);
    }
}

TEST_F(EventSoundsTest, AScenesSourceIsHeardWhereItsEventHappened) {
    // The coin's source sits on a manager 100 m to the vehicle's left, as a level's does,
    // and is played as the vehicle enters a coin 8 m to its right (its trigger reaching out
    // to the way); a track of music on
    // the same manager stays where the listener is.
    Rolling r = rollInto([](SceneObject& o) {
        o.tag = "Coin";
        o.setLocalPosition({8, 0, 0});
        box(o, {4, 1, 1}, true, {-6, 0, 0});
    });
    auto manager = object("Manager", {-100, 0, 0});
    auto& coin = manager->add<AudioSource>();
    coin.clip = "coin";
    auto tune = object("Tune");
    auto& music = tune->add<AudioSource>();
    music.clip = "music0";
    manager->addChild(std::move(tune));
    engine().scene()->addRoot(std::move(manager));
    Listen ear("coin");
    int entered = -1;
    for (int n = 0; n < 90 && entered < 0; ++n)
        ear.frame([&] {
            if (!world().overlapping(*r.v.hull).empty()) {
                coin.play();
                entered = n;
            }
        });
    ASSERT_GE(entered, 0) << "the coin was not reached";
    ear.frame();
    // On the right at 8.5 m (inside the 12 m a scene's source is full to, faded by 0.94 for
    // the distance: 0.47 of the clip's 0.5, by 1.39 for the side it is on), and hardly at all
    // on the left; where the manager is, it would be on the left and faint.
    EXPECT_NEAR(ear.side(1), 0.5f * 0.943f * 1.39f, 0.02f);
    EXPECT_LT(ear.side(0), 0.25f * ear.side(1));

    Listen tunes(only("music0"));
    music.play();
    tunes.frame();
    tunes.frame();
    EXPECT_NEAR(tunes.side(0), 0.5f, 1e-3f);
    EXPECT_NEAR(tunes.side(1), 0.5f, 1e-3f);
}

TEST_F(EventSoundsTest, TheFarmsAnimalsCallFromTheirBuildings) {
    // A farm building 100 m to the right of a vehicle standing still (the listener, there
    // being no camera): its animal calls within its first gap, from the right; one past the
    // far distance, or one close by, is never heard; the rooster keeps quiet in the evening.
    struct Case {
        FarmAnimals::Kind kind;
        const char* building;
        float x;
        bool evening, heard;
    };
    const Case cases[] = {
        {FarmAnimals::kCow, "barn", 100.0f, false, true},
        {FarmAnimals::kCow, "barn", -100.0f, false, true},
        {FarmAnimals::kCow, "barn", 450.0f, false, false},
        {FarmAnimals::kCow, "barn", 40.0f, false, false},
        {FarmAnimals::kRooster, "shed", 100.0f, false, true},
        {FarmAnimals::kRooster, "shed", 100.0f, true, false},
        {FarmAnimals::kCow, "barn", 100.0f, true, true},
    };
    Material dusk;
    dusk.horizon = {0.9f, 0.5f, 0.3f, 1.0f};
    for (const Case& c : cases) {
        const char* clip = FarmAnimals::clip(c.kind);
        SCOPED_TRACE(std::string(clip) + " at " + std::to_string(c.x) +
                     (c.evening ? " in the evening" : ""));
        rollInto([](SceneObject&) {}, 0.0f);
        auto farm = object("Farmstead");
        auto& list = farm->add<Scatter>();
        list.model = c.building;
        list.points = std::to_string(c.x) + " 0 0 0 1 1 1\n";
        engine().scene()->addRoot(std::move(farm));
        if (c.evening) engine().scene()->sky = &dusk;
        Listen ear(clip);
        float left = 0.0f, right = 0.0f;
        const int frames = static_cast<int>(60.0 * (2.0 + FarmAnimals::meanGap(c.kind)));
        for (int n = 0; n < frames; ++n) {
            ear.frame();
            left = std::max(left, ear.side(0));
            right = std::max(right, ear.side(1));
        }
        engine().scene()->sky = nullptr;
        if (!c.heard) {
            EXPECT_EQ(left + right, 0.0f);
            continue;
        }
        // Its volume times the clip's 0.5 at 30 / 100 of it, faded by a quarter for the
        // distance, all in the ear on its side.
        const float near = std::max(left, right), far = std::min(left, right);
        EXPECT_NEAR(near, FarmAnimals::kVolume * 0.5f * 0.3f * 0.75f * std::sqrt(2.0f), 0.005f);
        EXPECT_LT(far, 0.1f * near);
        EXPECT_EQ(right > left, c.x > 0.0f);
    }
}

TEST_F(EventSoundsTest, AKnockIsAsLoudAsItsImpulse) {
    auto knock = [](float speed) {
        rollInto([](SceneObject& o) { box(o, {6, 2, 1}, false); }, speed, -2.8f);
        Listen ear("hit");
        float loudest = 0.0f;
        for (int n = 0; n < 120; ++n) loudest = std::max(loudest, ear.frame());
        return loudest;
    };
    const float walking = knock(1.5f), driving = knock(6.0f), crawling = knock(0.5f);
    EXPECT_GT(walking, 0.0f);
    EXPECT_GT(driving, 3.0f * walking);
    EXPECT_EQ(crawling, 0.0f);  // a nudge, not a knock
}

TEST_F(EventSoundsTest, ATrolleyHitchedOnClanks) {
    Rolling r = rollInto([](SceneObject&) {}, 0.0f);
    SceneObject* trolley = r.v.obj->find("Attach/HayTrolley");
    trolley->setActive(true);  // one already on as the level starts is not hitched now
    Listen ear("hitch");
    EXPECT_EQ(ear.frame(), 0.0f);
    trolley->setActive(false);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(ear.frame(), 0.0f);
    trolley->setActive(true);
    EXPECT_GT(ear.frame(), 0.01f);
}

TEST_F(EventSoundsTest, ThePloughLoadsTheEngine) {
    // A strip from 10 m on, driven onto at half throttle.
    Rolling r = rollInto(
        [](SceneObject& o) {
            o.tag = "Plough";
            box(o, {6, 1, 200}, true, {0, 0, 110});
        },
        3.0f);
    Listen ear("plough");
    r.v.car->throttle = 0.5f;
    float before = -1.0f;
    int on = -1;
    for (int n = 0; n < 600 && (on < 0 || n < on + 60); ++n) {
        const float last = ear.sound.engine().load();
        ear.frame();
        if (on < 0 && !world().overlapping(*r.v.hull).empty()) {
            on = n;
            before = last;
        }
    }
    ASSERT_GE(on, 0) << "the vehicle never reached the strip";
    EXPECT_NEAR(before, 0.375f, 0.02f);          // 75 % of the throttle's half
    EXPECT_GT(ear.sound.engine().load(), 0.9f);  // and 60 % for the plough, a second on
}

TEST_F(EventSoundsTest, WhilePausedOnlyTheInterfaceIsHeard) {
    // The scripts' pause: the master volume at 0 (a level's pause) or the master pause.
    for (bool masterPause : {false, true}) {
        SCOPED_TRACE(masterPause ? "the master pause" : "the pause's mute");
        Rolling r = rollInto([](SceneObject& o) {
            o.tag = "Gate";
            box(o, {6, 1, 2}, true);
        });
        auto panel = object("Panel");
        panel->add<Panel>();
        SceneObject& shown = engine().scene()->addRoot(std::move(panel));
        shown.setActive(false);
        audio::ClipBank bank = only("gate");
        bank.add(audio::Clip{"panel", kRate, std::vector<float>(kRate, 0.25f)});
        Listen ear(std::move(bank));
        if (masterPause)
            setMasterPause(true);
        else
            setMasterVolume(0.0f);
        float loudest = 0.0f;
        for (int n = 0; n < 90; ++n) loudest = std::max(loudest, ear.frame());
        ASSERT_FALSE(world().overlapping(*r.v.hull).empty()) << "the gate was not reached";
        EXPECT_EQ(loudest, 0.0f) << "the gate was heard";
        shown.setActive(true);
        ear.frame();
        // The panel's whoosh at 0.5 of its 0.25, ramped in over the first buffer.
        EXPECT_NEAR(ear.frame(), 0.125f, 1e-3f);
        setMasterPause(false);
        setMasterVolume(1.0f);
    }
}

}  // namespace
}  // namespace fw::test
