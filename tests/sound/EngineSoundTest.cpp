// SPDX-License-Identifier: GPL-3.0-or-later
// The engine model: what the revolutions do with the throttle, the speed and the size.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/EngineSound.hpp"
#include "platform/audio/SceneAudio.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Scene.hpp"

namespace fw::audio {
namespace {

void run(EngineSound& e, const EngineInput& in, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) e.update(in, 1.0 / 60.0);
}

TEST(EngineSound, RevsOnThrottleAndRunsDownSlowerOnRelease) {
    EngineSound e;
    EXPECT_FLOAT_EQ(e.rpm(), EngineSound::kIdleRpm);
    EngineInput in;
    in.throttle = 1.0f;
    run(e, in, 0.2);
    const float after02 = e.rpm();
    run(e, in, 1.0);
    const float revved = e.rpm();
    EXPECT_GT(after02, EngineSound::kIdleRpm + 300.0f);
    EXPECT_GT(revved, after02);
    EXPECT_GT(e.load(), 0.6f);
    in.throttle = 0.0f;
    run(e, in, 0.2);
    const float fell = revved - e.rpm();
    EXPECT_GT(fell, 0.0f);
    EXPECT_LT(fell, after02 - EngineSound::kIdleRpm);  // slower than the rise from idle
    run(e, in, 3.0);
    EXPECT_NEAR(e.rpm(), EngineSound::kIdleRpm, 5.0f);
    EXPECT_LT(e.load(), 0.05f);
}

TEST(EngineSound, AnImplementInTheSoilLugsTheEngineAndLoadsIt) {
    struct Case {
        const char* what;
        float kmh, throttle;
    };
    const Case cases[] = {{"ploughing at half throttle", 8.0f, 0.5f},
                          {"ploughing flat out", 12.0f, 1.0f},
                          {"rolling on without the throttle", 10.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineInput free;
        free.speedKmh = c.kmh;
        free.throttle = c.throttle;
        EngineInput working = free;
        working.load = 1.0f;
        EngineSound a, b;
        run(a, free, 3.0);
        run(b, working, 3.0);
        // Lower by the implement's share, in the same gear, and louder in its load loop.
        EXPECT_EQ(b.gear(), a.gear());
        EXPECT_NEAR(b.rpm(), a.rpm() * (1.0f - EngineSound::kImplementLug), 5.0f);
        EXPECT_LT(b.fundamentalHz(), a.fundamentalHz());
        EXPECT_GT(b.layers()[3].gain, a.layers()[3].gain + 0.15f);
    }
}

TEST(EngineSound, TheGearboxShiftsUpWithSpeedAndTheRevsDropAtEachShift) {
    EngineSound e;
    EngineInput in;
    in.throttle = 1.0f;
    in.maxSpeedKmh = 40.0f;
    int gear = 0;
    float before = 0.0f;
    for (float kmh = 0.0f; kmh <= 40.0f; kmh += 0.25f) {
        in.speedKmh = kmh;
        run(e, in, 0.1);
        if (e.gear() != gear) {
            EXPECT_EQ(e.gear(), gear + 1) << kmh;
            run(e, in, 0.5);
            EXPECT_LT(e.rpm(), before) << "shift into gear " << e.gear() << " at " << kmh;
            gear = e.gear();
        }
        before = e.rpm();
    }
    EXPECT_EQ(gear, EngineSound::kGears - 1);
    EXPECT_GT(e.rpm(), 0.9f * EngineSound::kRedlineRpm);  // flat out at the top speed
}

TEST(EngineSound, BiggerMachinesSoundLowerAndTheLayersFollowTheRevs) {
    struct Case {
        float size, throttle;
    };
    const Case cases[] = {{1.0f, 0.0f}, {3.0f, 0.0f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
    float hz[4];
    for (int i = 0; i < 4; ++i) {
        EngineSound e;
        EngineInput in;
        in.size = cases[i].size;
        in.throttle = cases[i].throttle;
        run(e, in, 2.0);
        hz[i] = e.fundamentalHz();
        float power = 0.0f;
        for (const EngineLayer& l : e.layers())
            if (std::string(l.clip) != "engine_load") power += l.gain * l.gain;
        EXPECT_NEAR(power, 1.0f, 1e-4f) << i;  // the cross-fades keep the power
        // Every layer is played at the pitch that brings its loop to the heard fundamental.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(e.layers()[k].pitch * EngineSound::kLayerHz[k], hz[i], 1e-3f);
    }
    EXPECT_LT(hz[1], hz[0]);
    EXPECT_LT(hz[3], hz[2]);
    EXPECT_GT(hz[2], hz[0]);
    // Idle is the idle loop alone; revved the low and high loops carry it.
    EngineSound idle;
    EXPECT_FLOAT_EQ(idle.layers()[0].gain, 1.0f);
    EXPECT_FLOAT_EQ(idle.layers()[2].gain, 0.0f);
}

TEST(EngineSound, AnEngineSourceOrTheStandInIsHeardAsTheLayers) {
    // Each layer a constant of its own, so that the mix tells their gains apart.
    ClipBank bank;
    const char* names[4] = {"engine_idle", "engine_low", "engine_high", "engine_load"};
    const float values[4] = {0.5f, 0.25f, 0.125f, 0.0625f};
    for (int k = 0; k < 4; ++k) bank.add(Clip{names[k], 1000, std::vector<float>(4000, values[k])});
    EngineSound e;
    EngineInput in;
    in.throttle = 1.0f;
    run(e, in, 0.3);  // part way up: every layer has some gain
    FrameAudio fa;
    fa.engineLayers = e.layers();
    float expected = 0.0f;
    for (int k = 0; k < 4; ++k) expected += values[k] * (*fa.engineLayers)[k].gain;

    auto scene = std::make_unique<Scene>();
    auto o = std::make_unique<SceneObject>("Tractor");
    AudioSource& src = o->add<AudioSource>();
    src.clip = "engine";
    src.volume = 0.5f;
    src.loop = true;
    scene->addRoot(std::move(o));
    scene->activate();
    Mixer m(1000, bank);
    SceneAudio sync(m);
    auto heard = [&] {
        std::vector<float> out(2 * 16);
        sync.sync(scene.get(), fa);
        m.mix(out.data(), 16);
        sync.sync(scene.get(), fa);
        m.mix(out.data(), 16);
        return out[30];
    };
    // The stand-in while the scene's source is stopped, the source's own volume once it plays.
    fa.implicitEngineVolume = 0.3f;
    EXPECT_NEAR(heard(), 0.3f * expected, 1e-4f);
    EXPECT_EQ(m.activeVoices(), 4);
    src.play();
    EXPECT_NEAR(heard(), 0.5f * expected, 1e-4f);
    EXPECT_EQ(m.activeVoices(), 4);
    EXPECT_TRUE(sync.unknownClips().empty());
    scene->unload();
}

}  // namespace
}  // namespace fw::audio
