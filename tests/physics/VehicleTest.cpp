// SPDX-License-Identifier: GPL-3.0-or-later
// The car controller: speed in km/h, maximum speed, drag from the task steps, braking,
// reverse, steering, and a vehicle placed at a marker while it drives.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "PhysicsTestSupport.hpp"

namespace fw::test {
namespace {

class VehicleTest : public GameFixture {
  protected:
    Vehicle v;
    void SetUp() override {
        GameFixture::SetUp();
        auto tractor = object("Tractor");
        v = vehicle(*tractor, 40.0f);
        install(roots(std::move(tractor)));
    }
    float z() const { return v.obj->worldPosition().z; }
    // Drives with the throttle down until the speed reaches kmh (at most `seconds`).
    void speedUpTo(float kmh, double seconds = 20.0) {
        v.car->throttle = 1.0f;
        for (int i = 0; i < seconds * 60 && v.car->speed() < kmh; ++i) step();
        ASSERT_GE(v.car->speed(), kmh);
    }
};

// The reported speed, integrated over time, is the distance driven.
TEST_F(VehicleTest, SpeedInKmhMatchesDistanceOverTime) {
    v.car->throttle = 1.0f;
    float start = z();
    double integrated = 0.0;
    for (int i = 0; i < 6 * 60; ++i) {
        step();
        integrated += v.car->speed() / 3.6 / 60.0;
        if (i == 150) v.car->throttle = 0.3f;
    }
    float driven = z() - start;
    EXPECT_GT(driven, 30.0f);
    EXPECT_NEAR(integrated, driven, 0.01 * driven);
    EXPECT_NEAR(v.obj->worldPosition().x, 0.0f, 1e-3f);  // straight on
}

TEST_F(VehicleTest, MaximumSpeedHoldsAndALoweredOneIsReachedSmoothly) {
    v.car->maxSpeed = 60.0f;
    v.car->throttle = 1.0f;
    float top = 0.0f;
    for (int i = 0; i < 20 * 60; ++i) {
        step();
        top = std::max(top, v.car->speed());
    }
    EXPECT_LE(top, 60.0f + 0.01f);
    EXPECT_GT(v.car->speed(), 59.0f);

    // A preset lowers it to 40 while the throttle stays down.
    v.car->maxSpeed = 40.0f;
    float last = v.car->speed();
    float biggestDrop = 0.0f, lowest = last;
    for (int i = 0; i < 6 * 60; ++i) {
        step();
        biggestDrop = std::max(biggestDrop, last - v.car->speed());
        lowest = std::min(lowest, v.car->speed());
        last = v.car->speed();
    }
    EXPECT_NEAR(v.car->speed(), 40.0f, 0.5f);
    EXPECT_GE(lowest, 39.0f);       // no dip below the new limit
    EXPECT_LT(biggestDrop, 0.3f);   // km/h per step: no jump
    EXPECT_GT(biggestDrop, 0.05f);  // but it does slow down by itself
}

TEST_F(VehicleTest, DragTenStopsTheVehicleAndZeroReleasesIt) {
    speedUpTo(30.0f);
    v.rb->drag = 10.0f;  // "brake" of the task steps, throttle still down
    step(60);
    EXPECT_LT(v.car->speed(), 5.0f);  // below what counts as moving
    v.car->throttle = 0.0f;
    step(30);
    EXPECT_LT(std::fabs(v.car->speed()), 0.05f);
    float parked = z();
    step(60);
    EXPECT_NEAR(z(), parked, 0.01f);

    v.rb->drag = 0.0f;  // "release"
    v.car->throttle = 1.0f;
    step(4 * 60);
    EXPECT_GT(v.car->speed(), 20.0f);
}

TEST_F(VehicleTest, BrakeStopsWithoutReversingAndNegativeThrottleReverses) {
    speedUpTo(30.0f);
    v.car->throttle = 0.0f;
    v.car->brake = 1.0f;
    int steps = 0;
    while (v.car->speed() > 0.0f && steps < 600) {
        step();
        ++steps;
    }
    EXPECT_LT(steps, 90);  // 8 kN on a tonne: 30 km/h gone in about a second
    step(60);
    EXPECT_EQ(v.car->speed(), 0.0f);

    v.car->brake = 0.0f;
    v.car->throttle = -1.0f;
    step(5 * 60);
    EXPECT_NEAR(v.car->speed(), -v.car->reverseSpeed, 0.5f);
    EXPECT_LT(v.car->speed(), 0.0f);
}

// Full lock to the right turns towards +x; the circle is the turning radius at walking
// pace and widens with speed.
TEST_F(VehicleTest, SteeringTurnsRightAndWidensWithSpeed) {
    auto radiusAt = [this](float kmh) {
        v.obj->setWorldPosition({0, 0, 0});
        v.obj->setWorldRotation(glm::quat(1, 0, 0, 0));
        v.rb->velocity = glm::vec3(0.0f);
        v.car->maxSpeed = kmh;
        v.car->throttle = 1.0f;
        v.car->steer = 0.0f;
        step(8 * 60);
        v.car->steer = 1.0f;
        step(60);
        // Sample the circle: its radius is the speed over the turning rate.
        float yaw0 = yawDegrees(*v.obj);
        step(30);
        float turned = yawDegrees(*v.obj) - yaw0;
        if (turned < -180.0f) turned += 360.0f;
        EXPECT_GT(turned, 0.0f);  // yaw grows: turning towards +x
        float rate = glm::radians(turned) / 0.5f;
        return (v.car->speed() / 3.6f) / rate;
    };
    float slow = radiusAt(5.0f);
    float fast = radiusAt(30.0f);
    // 6 m at 5 km/h grows by the factor 1 + 5/25.
    EXPECT_NEAR(slow, 6.0f * 1.2f, 0.4f);
    EXPECT_GT(fast, slow * 1.5f);
}

// A task step places the moving vehicle at a marker: its body goes with it.
TEST_F(VehicleTest, PlacingTheVehicleAtAMarkerMovesItsBody) {
    speedUpTo(20.0f);
    v.rb->drag = 10.0f;
    step(60);
    glm::vec3 marker(40.0f, 0.0f, -25.0f);
    glm::quat facing = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // towards +x
    v.obj->setWorldPosition(marker);
    v.obj->setWorldRotation(facing);
    step();
    b2Body* b = world().bodyOf(*v.rb);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->GetPosition().x, marker.x, 0.05f);
    EXPECT_NEAR(b->GetPosition().y, marker.z, 0.05f);
    EXPECT_NEAR(glm::distance(v.obj->worldPosition(), marker), 0.0f, 0.05f);
    EXPECT_NEAR(yawDegrees(*v.obj), 90.0f, 0.5f);
    // Released, it drives off along the marker's heading.
    v.rb->drag = 0.0f;
    v.car->throttle = 1.0f;
    step(3 * 60);
    EXPECT_GT(v.obj->worldPosition().x, marker.x + 5.0f);
    EXPECT_NEAR(v.obj->worldPosition().z, marker.z, 0.5f);
}

// Solid colliders collide: the vehicle stops at a wall instead of driving through it.
TEST_F(VehicleTest, SolidStaticColliderStopsTheVehicle) {
    auto wall = object("Wall", {0, 0, 15});
    box(*wall, {10, 2, 1}, false);
    engine().scene()->addRoot(std::move(wall));
    v.car->throttle = 1.0f;
    step(6 * 60);
    EXPECT_LT(z(), 15.0f - 0.5f - 2.0f + 0.05f);
    EXPECT_LT(std::fabs(v.car->speed()), 1.0f);
}

// A solid without a rigid body that moves (a farmer walking his way) stays solid where it
// is now: slid across the road in front of the vehicle it stops it, grown it stops it
// further back, and once it has walked off the vehicle drives on.
TEST_F(VehicleTest, AMovingSolidWithoutABodyStopsTheVehicleWhereItIs) {
    auto post = object("Post", {-20, 0, 20});
    Collider& postBox = box(*post, {1, 2, 1}, false);
    SceneObject* postObj = &engine().scene()->addRoot(std::move(post));
    for (int i = 1; i <= 100; ++i) {  // 20 m across, 0.2 m a step
        postObj->setWorldPosition({-20.0f + 0.2f * static_cast<float>(i), 0, 20});
        step();
    }
    v.car->throttle = 1.0f;
    step(6 * 60);
    EXPECT_NEAR(z(), 20.0f - 0.5f - 2.0f, 0.1f);
    v.car->throttle = -1.0f;
    step(2 * 60);
    postBox.size = {1, 2, 5};
    postBox.refresh();
    v.car->throttle = 1.0f;
    step(4 * 60);
    EXPECT_NEAR(z(), 20.0f - 2.5f - 2.0f, 0.1f);
    for (int i = 1; i <= 100; ++i) {
        postObj->setWorldPosition({0.2f * static_cast<float>(i), 0, 20});
        step();
    }
    step(3 * 60);
    EXPECT_GT(z(), 30.0f);
}

// Far from anything solid a vehicle is moved without Box2D's solver; it is handed back to
// it in time to meet what it drives at: a second vehicle coming the other way, a crate,
// and the crate's wall.
TEST_F(VehicleTest, DrivenFromFarAwayItMeetsAVehicleACrateAndAWall) {
    auto other = object("Other", {0.4f, 0, 60}, 180.0f);
    Vehicle o = vehicle(*other, 40.0f);
    o.obj->tag = "Untagged";
    auto crate = object("Crate", {-30, 0, 0});
    body(*crate, 200.0f, 1.0f);
    box(*crate, {1, 1, 1}, false);
    auto wall = object("Wall", {-60, 0, 0});
    box(*wall, {1, 2, 10}, false);
    engine().scene()->addRoot(std::move(other));
    engine().scene()->addRoot(std::move(crate));
    engine().scene()->addRoot(std::move(wall));

    v.car->throttle = 1.0f;
    o.car->throttle = 1.0f;
    float gap = 1e9f;
    for (int i = 0; i < 6 * 60; ++i) {
        step();
        gap = std::min(gap, o.obj->worldPosition().z - z());
    }
    // Head on, nose to nose (4 m long each): they met and pushed, never through each other
    // (Box2D lets them sink in a little at 80 km/h between them).
    EXPECT_GT(gap, 4.0f - 0.25f);
    EXPECT_LT(gap, 4.5f);

    // Turned round towards the crate and the wall behind it, 30 and 60 m away.
    o.obj->setWorldPosition({0, 0, 200});
    v.obj->setWorldPosition({0, 0, 0});
    v.obj->setWorldRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));
    v.rb->velocity = glm::vec3(0.0f);
    step(20 * 60);
    // Pressed against the crate, which is pressed against the wall.
    SceneObject* crateObj = engine().scene()->find("Crate");
    EXPECT_NEAR(crateObj->worldPosition().x, -60.0f + 0.5f + 0.5f, 0.1f);
    EXPECT_NEAR(v.obj->worldPosition().x, -59.0f + 0.5f + 2.0f, 0.1f);
}

}  // namespace
}  // namespace fw::test
