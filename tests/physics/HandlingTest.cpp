// SPDX-License-Identifier: GPL-3.0-or-later
// The showroom's figures of a vehicle are what it does when driven: the time from a
// standstill to 30 km/h and the speed it settles at, for handlings light and heavy and
// under each of the levels' speed presets, measured here by driving it through the engine.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.hpp"

namespace fw::test {
namespace {

class HandlingTest : public GameFixture {
  protected:
    Vehicle v;
    void SetUp() override {
        GameFixture::SetUp();
        auto tractor = object("Tractor");
        v = vehicle(*tractor, 40.0f);
        install(roots(std::move(tractor)));
    }
    // Full throttle from a standstill: the seconds until the controller reports 30 km/h,
    // and the speed after `seconds` in all.
    // A vehicle of this handling at rest, in a scene of its own.
    template <class C>
    void freshVehicle(const C& c) {
        auto tractor = object("Tractor");
        v = vehicle(*tractor, c.maxSpeed);
        v.rb->mass = c.mass;
        v.car->engineForce = c.engineForce;
        install(roots(std::move(tractor)));
        step();
        ASSERT_EQ(v.car->speed(), 0.0f);
    }
    std::pair<double, float> drive(double seconds) {
        v.car->throttle = 1.0f;
        double to30 = 0.0;
        for (int i = 1; i <= static_cast<int>(seconds * 60.0); ++i) {
            step();
            if (to30 == 0.0 && v.car->speed() >= 30.0f) to30 = i / 60.0;
        }
        return {to30, v.car->speed()};
    }
};

TEST_F(HandlingTest, FiguresMatchTheVehicleDrivenInTheWorld) {
    struct Case {
        float mass, engineForce, maxSpeed;
    } cases[] = {{1000.0f, 9000.0f, 40.0f},   // light and strong
                 {9000.0f, 20000.0f, 33.0f},  // heavy and slow, a little above 30
                 {5000.0f, 18000.0f, 50.0f},
                 {2600.0f, 11000.0f, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mass) + " kg, " + std::to_string(c.engineForce) + " N, " +
                     std::to_string(c.maxSpeed) + " km/h");
        freshVehicle(c);
        const Handling h = handlingOf(*v.car, c.mass);
        const float settled = settledSpeedKmh(*v.car, c.mass, c.maxSpeed);
        const auto [to30, after] = drive(40.0);
        ASSERT_GT(to30, 0.0);
        // One physics step apart at most, and the same settled speed to a tenth.
        EXPECT_NEAR(h.secondsTo30, to30, 1.5 / 60.0);
        EXPECT_NEAR(settled, after, 0.1f);
        // Settled a little below the limit, where the tapering drive meets the rolling.
        EXPECT_LE(settled, c.maxSpeed);
        EXPECT_GT(settled, c.maxSpeed - 2.0f);
    }
}

TEST_F(HandlingTest, ASlowVehicleNeverReachesThirtyAndTheCircleIsTheFullLockAcross) {
    v.car->maxSpeed = 25.0f;
    v.car->turningRadius = 4.5f;
    const Handling h = handlingOf(*v.car, 1000.0f);
    EXPECT_EQ(h.secondsTo30, 0.0f);
    EXPECT_FLOAT_EQ(h.turningCircle, 9.0f);
    // A preset above its own maximum lets it go faster; the figure follows the preset.
    EXPECT_GT(settledSpeedKmh(*v.car, 1000.0f, 40.0f), 38.0f);
}

}  // namespace
}  // namespace fw::test
