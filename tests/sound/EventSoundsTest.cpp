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
#include "platform/core/Process.hpp"
#include "platform/ui/Widgets.hpp"
#include "services/GameSound.hpp"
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

// Frames of the game, each followed by its sound; the loudest sample of each frame's mix.
struct Listen {
    audio::Mixer mixer;
    GameSound sound{mixer};
    explicit Listen(audio::ClipBank bank) : mixer(kRate, std::move(bank)) {}
    explicit Listen(const char* clip) : Listen(only(clip)) {}
    float frame() {
        step();
        sound.frame(engine().scene(), 1.0 / 60.0, !process().masterPause);
        std::vector<float> out(2 * kFrame);
        mixer.mix(out.data(), kFrame);
        float loudest = 0.0f;
        for (float s : out) loudest = std::max(loudest, std::fabs(s));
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
        {"a failure zone's water: the splash", "splash", tagged("Fail")},
        {"a failure zone's water: the fail's jingle", "fail", tagged("Fail")},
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
    for (const char* clip : {"splash", "fail", "gate", "arch", "hit", "plough", "hitch"}) {
        SCOPED_TRACE(clip);
        rollInto([](SceneObject&) {});
        Listen ear(clip);
        float loudest = 0.0f;
        for (int n = 0; n < 90; ++n) loudest = std::max(loudest, ear.frame());
        EXPECT_EQ(loudest, 0.0f);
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
