// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/window/DeviceTilt.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace fw::drivers {
namespace {

TEST(DeviceTilt, ScreenTurnFollowsGravityInEveryScreenOrientation) {
    struct Case {
        const char* held;
        DeviceOrientation o;
        double turn;
    };
    const Case cases[] = {
        {"portrait, upright", {90, 0, 0}, 0.0},
        {"portrait, flat", {0, 0, 0}, 0.0},
        {"portrait, flat, right edge down", {0, 20, 0}, 20.0},
        {"landscape (90), upright", {0, -90, 90}, 0.0},
        {"landscape (90), flat, right edge down", {20, 0, 90}, 20.0},
        {"landscape (90), flat, left edge down", {-15, 0, 90}, -15.0},
        {"landscape (270), flat, right edge down", {-20, 0, 270}, 20.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DeviceTilt::screenTurnDegrees(c.o), c.turn, 1e-9) << c.held;
}

TEST(DeviceTilt, SteersFromWhereTheLevelStartedThroughTheSensitivity) {
    DeviceTilt tilt;
    // The player holds the phone at an angle of their own when the level starts (flat in
    // landscape, where the turn is beta).
    EXPECT_FLOAT_EQ(tilt.steer({-10, 0, 90}, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(tilt.steer({5, 0, 90}, 1.0f), 0.5f);  // 15 degrees of 30 to the right
    EXPECT_FLOAT_EQ(tilt.steer({5, 0, 90}, 2.0f), 1.0f);  // the same, twice as sensitive
    EXPECT_FLOAT_EQ(tilt.steer({-25, 0, 90}, 0.5f), -0.25f);
    EXPECT_FLOAT_EQ(tilt.steer({60, 0, 90}, 1.0f), 1.0f) << "past full lock";
    tilt.recalibrate();
    EXPECT_FLOAT_EQ(tilt.steer({5, 0, 90}, 1.0f), 0.0f) << "the next level's start";
    EXPECT_FLOAT_EQ(tilt.steer({std::nan(""), 0, 90}, 1.0f), 0.0f) << "a sensor with no reading";
}

}  // namespace
}  // namespace fw::drivers
