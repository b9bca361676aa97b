// SPDX-License-Identifier: GPL-3.0-or-later
// The audio layer without a device: the mixer that the device thread pulls from and the
// main thread's snapshot of the scene's audio sources.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "platform/audio/Mixer.hpp"
#include "platform/audio/SceneAudio.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Scene.hpp"

namespace fw::audio {
namespace {

// A clip of constant value: what comes out is volume x master x that value.
ClipBank constantBank(float value = 0.5f, int samples = 1000, int rate = 1000) {
    ClipBank b;
    b.add(Clip{"flat", rate, std::vector<float>(static_cast<std::size_t>(samples), value)});
    return b;
}

SourceState source(std::uintptr_t key, float volume = 1.0f, bool loop = false) {
    SourceState s;
    s.key = key;
    s.clip = "flat";
    s.volume = volume;
    s.loop = loop;
    s.playing = true;
    s.playCount = 1;
    return s;
}

std::vector<float> mix(Mixer& m, int frames) {
    std::vector<float> out(static_cast<std::size_t>(2 * frames));
    m.mix(out.data(), frames);
    return out;
}

TEST(Mixer, VolumesAndMasterVolumeScaleTheSound) {
    Mixer m(1000, constantBank());
    m.submit({source(1, 0.5f)}, 0.8f, false);
    mix(m, 100);  // the gain ramps over the first buffer
    auto out = mix(m, 100);
    EXPECT_NEAR(out[0], 0.5f * 0.5f * 0.8f, 1e-5f);
    EXPECT_NEAR(out[199], 0.5f * 0.5f * 0.8f, 1e-5f);
    m.submit({source(1, 0.5f), source(2, 1.0f)}, 1.0f, false);
    mix(m, 100);
    out = mix(m, 100);
    EXPECT_NEAR(out[10], 0.5f * 0.5f + 0.5f, 1e-5f);
}

TEST(Mixer, OneShotEndsAtItsLengthAndALoopWrapsRound) {
    Mixer m(1000, constantBank(0.5f, 300));
    m.submit({source(1, 1.0f, false), source(2, 1.0f, true)}, 1.0f, false);
    mix(m, 500);
    auto pos = m.positions();
    std::sort(pos.begin(), pos.end());
    ASSERT_EQ(pos.size(), 2u);
    EXPECT_NEAR(pos[0].second, 0.3, 1e-9);        // the one-shot stops at its end
    EXPECT_NEAR(pos[1].second, 0.5 - 0.3, 1e-9);  // the loop went round once
    EXPECT_EQ(m.activeVoices(), 1);
}

TEST(Mixer, MasterPauseHoldsEveryVoiceAndPlayStartsAgainFromTheTop) {
    Mixer m(1000, constantBank());
    m.submit({source(1)}, 1.0f, false);
    mix(m, 200);
    m.submit({source(1)}, 1.0f, true);
    auto out = mix(m, 200);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
    EXPECT_NEAR(m.positions().at(0).second, 0.2, 1e-9);
    // play() again (a new play count): from the start.
    SourceState again = source(1);
    again.playCount = 2;
    m.submit({again}, 1.0f, false);
    EXPECT_NEAR(m.positions().at(0).second, 0.0, 1e-9);
    // A paused source keeps its place and is silent; a stopped one is dropped.
    SourceState paused = again;
    paused.paused = true;
    m.submit({paused}, 1.0f, false);
    mix(m, 100);
    EXPECT_NEAR(m.positions().at(0).second, 0.0, 1e-9);
    SourceState stopped = again;
    stopped.playing = false;
    m.submit({stopped}, 1.0f, false);
    EXPECT_TRUE(m.positions().empty());
}

// A source that stops while it sounds is faded out over the next buffer, not cut to silence
// from one sample to the next; then it is gone.
TEST(Mixer, AStoppedVoiceFadesOutInsteadOfClicking) {
    Mixer m(1000, constantBank(0.5f, 1000));
    m.submit({source(1, 1.0f, true)}, 1.0f, false);
    mix(m, 100);
    mix(m, 100);
    m.submit({}, 1.0f, false);
    EXPECT_TRUE(m.positions().empty());
    EXPECT_EQ(m.activeVoices(), 0);
    auto out = mix(m, 100);
    EXPECT_NEAR(out[0], 0.5f, 1e-5f);
    float biggestStep = 0.0f;
    for (std::size_t i = 2; i < out.size(); i += 2)
        biggestStep = std::max(biggestStep, std::fabs(out[i] - out[i - 2]));
    EXPECT_LT(biggestStep, 0.01f);
    EXPECT_LT(std::fabs(out[198]), 0.01f);
    m.submit({}, 1.0f, false);
    out = mix(m, 100);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

TEST(Mixer, TheInterfaceIsHeardThroughTheWorldsMuteAndPauseAtItsOwnVolume) {
    struct Case {
        const char* what;
        float master, interface;
        bool pause;
        float world, click;  // what each bus gives of the clip's 0.5
    };
    const Case cases[] = {
        {"both at full", 1.0f, 1.0f, false, 0.5f, 0.5f},
        {"the world muted", 0.0f, 1.0f, false, 0.0f, 0.5f},
        {"the world paused", 1.0f, 1.0f, true, 0.0f, 0.5f},
        {"the interface turned down", 1.0f, 0.4f, false, 0.5f, 0.2f},
        {"the interface off", 0.0f, 0.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SourceState world = source(1, 1.0f, true), click = source(2, 1.0f, true);
        click.interface = true;
        click.pan = 1.0f;  // the click only on the right, the world on both sides
        world.pan = -1.0f;
        Mixer m(1000, constantBank());
        m.submit({world, click}, c.master, c.pause, c.interface);
        mix(m, 100);
        auto out = mix(m, 100);
        EXPECT_NEAR(out[20] / std::sqrt(2.0f), c.world, 1e-5f);
        EXPECT_NEAR(out[21] / std::sqrt(2.0f), c.click, 1e-5f);
    }
}

TEST(Mixer, PitchChangesTheRateOfPlay) {
    Mixer m(1000, constantBank(0.5f, 5000));
    SourceState fast = source(1, 1.0f, true);
    fast.pitch = 2.0f;
    m.submit({fast}, 1.0f, false);
    mix(m, 250);
    EXPECT_NEAR(m.positions().at(0).second, 0.5, 1e-6);
}

TEST(Mixer, LoudVoicesAreKeptInsideFullScale) {
    Mixer m(1000, constantBank(1.0f));
    std::vector<SourceState> many;
    for (std::uintptr_t k = 1; k <= 6; ++k) many.push_back(source(k));
    m.submit(many, 1.0f, false);
    mix(m, 100);
    auto out = mix(m, 100);
    for (float v : out) EXPECT_LE(std::fabs(v), 1.0f);
}

TEST(Clips, TheGameClipsAreMadeAndLoopCleanly) {
    ClipBank bank = makeStandardClips();
    for (const char* name : {"music0", "music1", "music2", "coin", "engine"}) {
        const Clip* c = bank.find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_GT(c->seconds(), 0.2) << name;
        float peak = 0.0f;
        double energy = 0.0;
        for (float v : c->samples) {
            peak = std::max(peak, std::fabs(v));
            energy += static_cast<double>(v) * v;
        }
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(energy / static_cast<double>(c->samples.size()), 1e-4) << name << " is silent";
    }
    // The music tracks are different tunes, long enough not to tire at once.
    for (const char* name : {"music0", "music1", "music2"})
        EXPECT_GT(bank.find(name)->seconds(), 20.0);
    EXPECT_NE(bank.find("music0")->samples.size(), bank.find("music1")->samples.size());
    // The engine hum and the tunes wrap round without a jump at the seam.
    for (const char* name : {"engine", "music0", "music1", "music2"}) {
        const auto& s = bank.find(name)->samples;
        EXPECT_LT(std::fabs(s.back() - s.front()), 0.2f) << name;
    }
}

TEST(SceneAudio, PlayingSourcesAreHeardAndTheirPositionAdvances) {
    resetProcess();
    auto scene = std::make_unique<Scene>();
    auto obj = std::make_unique<SceneObject>("Music");
    auto& a = obj->add<AudioSource>();
    a.clip = "flat";
    a.loop = true;
    auto hidden = std::make_unique<SceneObject>("Hidden");
    auto& b = hidden->add<AudioSource>();
    b.clip = "flat";
    hidden->setActive(false);
    scene->addRoot(std::move(obj));
    scene->addRoot(std::move(hidden));
    scene->activate();
    a.play();
    b.play();
    Mixer m(1000, constantBank(0.5f, 1000));
    SceneAudio sync(m);
    sync.sync(scene.get(), {});
    EXPECT_EQ(m.activeVoices(), 1);  // the inactive object is not heard
    mix(m, 250);
    sync.sync(scene.get(), {});
    EXPECT_NEAR(a.position, 0.25, 1e-6);
    // The master volume and pause come from the process.
    setMasterPause(true);
    sync.sync(scene.get(), {});
    mix(m, 250);
    sync.sync(scene.get(), {});
    EXPECT_NEAR(a.position, 0.25, 1e-6);
    setMasterPause(false);
    a.stop();
    sync.sync(scene.get(), {});
    EXPECT_EQ(m.activeVoices(), 0);
    // A clip name nobody made is noted, not played.
    a.clip = "nothing";
    a.play();
    sync.sync(scene.get(), {});
    EXPECT_EQ(sync.unknownClips().count("nothing"), 1u);
    scene->unload();
    resetProcess();
}

// The sources are found again only when the tree changes shape, so each change a frame can
// bring is tried between two syncs: a source must be heard, or fall silent, at once.
TEST(SceneAudio, WhatIsHeardFollowsTheTreeFromOneFrameToTheNext) {
    resetProcess();
    auto scene = std::make_unique<Scene>();
    auto& first = scene->addRoot(std::make_unique<SceneObject>("First"));
    auto& a = first.add<AudioSource>();
    a.clip = "flat";
    a.loop = true;
    scene->activate();
    a.play();
    Mixer m(1000, constantBank(0.5f, 1000));
    SceneAudio sync(m);
    sync.sync(scene.get(), {});
    EXPECT_EQ(m.activeVoices(), 1);

    // A source added to a live object, then a new object with one.
    auto& b = first.add<AudioSource>();
    b.clip = "flat";
    b.loop = true;
    b.play();
    sync.sync(scene.get(), {});
    EXPECT_EQ(m.activeVoices(), 2);
    auto child = std::make_unique<SceneObject>("Child");
    auto& c = child->add<AudioSource>();
    c.clip = "flat";
    c.loop = true;
    SceneObject& childRef = first.addChild(std::move(child));
    c.play();
    sync.sync(scene.get(), {});
    EXPECT_EQ(m.activeVoices(), 3);

    // Switched off and on again, disabled, destroyed.
    childRef.setActive(false);
    sync.sync(scene.get(), {});
    EXPECT_EQ(m.activeVoices(), 2);
    childRef.setActive(true);
    sync.sync(scene.get(), {});
    EXPECT_EQ(m.activeVoices(), 3);
    b.setEnabled(false);
    sync.sync(scene.get(), {});
    EXPECT_EQ(m.activeVoices(), 2);
    scene->destroy(childRef);
    sync.sync(scene.get(), {});
    EXPECT_EQ(m.activeVoices(), 1);

    // Another scene in its place: only its own sources.
    scene->unload();
    sync.sync(nullptr, {});
    EXPECT_EQ(m.activeVoices(), 0);
    scene = std::make_unique<Scene>();
    auto& other = scene->addRoot(std::make_unique<SceneObject>("Other"));
    auto& d = other.add<AudioSource>();
    d.clip = "flat";
    d.loop = true;
    scene->activate();
    d.play();
    sync.sync(scene.get(), {});
    EXPECT_EQ(m.activeVoices(), 1);
    mix(m, 100);
    sync.sync(scene.get(), {});
    EXPECT_NEAR(d.position, 0.1, 1e-6);
    scene->unload();
    sync.sync(nullptr, {});
    EXPECT_EQ(m.activeVoices(), 0);
    resetProcess();
}

TEST(SceneAudio, EngineHumFollowsThePitchAndStandsInWhenTheSceneHasNone) {
    ClipBank bank;
    bank.add(Clip{"engine", 1000, std::vector<float>(1000, 0.5f)});
    Mixer m(1000, std::move(bank));
    SceneAudio sync(m);
    FrameAudio fa;
    fa.enginePitch = 1.5f;
    fa.implicitEngineVolume = 0.3f;
    sync.sync(nullptr, fa);
    EXPECT_EQ(m.activeVoices(), 1);
    mix(m, 100);
    EXPECT_NEAR(m.positions().at(0).second, 0.15, 1e-6);
    fa.implicitEngineVolume = 0.0f;
    sync.sync(nullptr, fa);
    EXPECT_EQ(m.activeVoices(), 0);
}

}  // namespace
}  // namespace fw::audio
