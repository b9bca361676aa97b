// The engine model: what the revolutions do with the throttle, the speed and the size.
#include <gtest/gtest.h>

#include "platform/audio/EngineSound.hpp"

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

}  // namespace
}  // namespace fw::audio
