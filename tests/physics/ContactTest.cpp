// SPDX-License-Identifier: GPL-3.0-or-later
// A vehicle against scenery is never pinned: driven into a fence, a bale or a fence corner
// at any angle and held there, it moves off within a second of steering away, either way,
// never stands at walking pace on the way off, and clears the obstacle soon after.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>

#include "PhysicsTestSupport.hpp"

namespace fw::test {
namespace {

enum class Obstacle { Fence, Bale, Corner };
// A shipped vehicle's handling (tools/scenegen/vehicles.py).
struct ShippedHandling {
    float mass, engineForce, brakeForce, turningRadius, wheelBase, grip, steerFadeSpeed;
};
// The light compact tractor every new player drives, and the heavy combine.
constexpr ShippedHandling kCompact{2600.0f, 11000.0f, 13000.0f, 4.5f, 2.1f, 20.0f, 25.0f};
constexpr ShippedHandling kCombine{9000.0f, 30000.0f, 36000.0f, 5.0f, 3.2f, 16.0f, 22.0f};

struct Case {
    const char* what;
    Obstacle obstacle;
    float approach;  // degrees between the heading and the fence line (90: head on)
    // The way it is steered off: towards the fence line, or across it (the nose swings
    // through head on first, the way the fence is hardest to leave).
    float steer;
    // Seconds after steering away by which it is clear of the obstacle: a corner, or a turn
    // across, takes a turn through more than a right angle.
    float clearWithin = 4.0f;
    const ShippedHandling* handling = nullptr;  // none: the test vehicle's
    // A trolley on its hitch (a solid box of its own, joined to the vehicle's body).
    bool trolley = false;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

// The fence runs along x at z = 10 (0.3 m thick); the corner adds one along z at x = 10;
// the bale is a 0.8 m circle at (0, 10).
void build(Obstacle o) {
    Scene& s = *engine().scene();
    if (o == Obstacle::Bale) {
        auto bale = object("Bale", {0, 0, 10});
        circle(*bale, 0.8f, false);
        s.addRoot(std::move(bale));
        return;
    }
    auto fence = object("Fence", {0, 0, 10});
    box(*fence, {40, 1.2f, 0.3f}, false);
    s.addRoot(std::move(fence));
    if (o == Obstacle::Corner) {
        auto side = object("Side", {10, 0, 0});
        box(*side, {0.3f, 1.2f, 40}, false);
        s.addRoot(std::move(side));
    }
}

// Whether the vehicle's body touches anything solid.
bool touching(const RigidBody& rb) {
    b2Body* b = world().bodyOf(rb);
    for (b2ContactEdge* e = b ? b->GetContactList() : nullptr; e; e = e->next)
        if (e->contact->IsTouching()) return true;
    return false;
}

float groundSpeedKmh(const RigidBody& rb) {
    b2Body* b = world().bodyOf(rb);
    return b ? b->GetLinearVelocity().Length() * 3.6f : 0.0f;
}

class ContactTest : public GameFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(ContactTest, SteeredAwayTheVehicleMovesOffWithinASecond) {
    const Case& c = GetParam();
    // Placed so that its nose is a metre and a half from the obstacle.
    const float yaw = 90.0f - c.approach;
    const float a = glm::radians(c.approach);
    glm::vec3 start(0.0f, 0.0f, 10.0f - 0.15f - 2.0f * std::sin(a) - 1.2f * std::cos(a) - 1.5f);
    if (c.obstacle == Obstacle::Corner) start = {4.0f, 0.0f, 4.0f};
    auto tractor = object("Tractor", start, yaw);
    Vehicle v = vehicle(*tractor, 25.0f);
    if (const ShippedHandling* h = c.handling) {
        v.rb->mass = h->mass;
        v.rb->angularDrag = 2.0f;  // as every shipped vehicle's
        v.car->engineForce = h->engineForce;
        v.car->brakeForce = h->brakeForce;
        v.car->turningRadius = h->turningRadius;
        v.car->wheelBase = h->wheelBase;
        v.car->grip = h->grip;
        v.car->steerFadeSpeed = h->steerFadeSpeed;
    }
    if (c.trolley) {
        auto load = object("Trolley", {0.0f, 0.0f, -4.2f});
        box(*load, {2.2f, 2.0f, 3.1f}, false);
        tractor->addChild(std::move(load));
    }
    install(roots(std::move(tractor)));
    build(c.obstacle);

    // Driven in and held there, throttle down, wheels straight.
    v.car->throttle = 1.0f;
    bool met = false;
    for (int i = 0; i < 3 * 60; ++i) {
        step();
        met = met || touching(*v.rb);
    }
    ASSERT_TRUE(met) << "it reached the obstacle";

    // Steered away, the throttle still held. It is never held at walking pace for long on
    // the way off (a stop this short the novice's tally does not even count), however it
    // scrapes along, swings round or lifts off the obstacle between pushes.
    const glm::vec3 pinned = v.obj->worldPosition();
    v.car->steer = c.steer;
    float slow = 0.0f;
    auto stepAway = [&] {
        step();
        if (groundSpeedKmh(*v.rb) < 1.0f) slow += 1.0f / 60.0f;
    };
    float movedAt = -1.0f;
    for (int i = 1; i <= 60 && movedAt < 0.0f; ++i) {
        stepAway();
        if (groundSpeedKmh(*v.rb) > 1.0f && glm::length(v.obj->worldPosition() - pinned) > 0.05f)
            movedAt = static_cast<float>(i) / 60.0f;
    }
    EXPECT_GE(movedAt, 0.0f) << "still pinned a second after steering away";
    // And it leaves: soon it is off the obstacle and driving, for half a second on end (a
    // vehicle that lifts off the fence for a step or two between pushes is still on it).
    float clearFor = 0.0f;
    for (int i = 0; i < static_cast<int>(c.clearWithin * 60.0f) && clearFor < 0.5f; ++i) {
        stepAway();
        const bool off = !touching(*v.rb) && groundSpeedKmh(*v.rb) > 3.0f;
        clearFor = off ? clearFor + 1.0f / 60.0f : 0.0f;
    }
    EXPECT_GE(clearFor, 0.5f) << "still against it at " << v.obj->worldPosition().x << ", "
                              << v.obj->worldPosition().z;
    EXPECT_LT(slow, 0.3f) << "under 1 km/h for " << slow << " s after steering away";
}

const Case kCases[] = {
    {"FenceHeadOn", Obstacle::Fence, 90.0f, 1.0f},
    {"FenceHeadOnToTheLeft", Obstacle::Fence, 90.0f, -1.0f},
    {"Fence75", Obstacle::Fence, 75.0f, 1.0f},
    {"Fence60", Obstacle::Fence, 60.0f, 1.0f},
    {"Fence45", Obstacle::Fence, 45.0f, 1.0f},
    {"Fence30", Obstacle::Fence, 30.0f, 1.0f},
    {"Fence15", Obstacle::Fence, 15.0f, 1.0f},
    {"Bale", Obstacle::Bale, 90.0f, 1.0f},
    {"CornerLeft", Obstacle::Corner, 45.0f, -1.0f, 8.0f},
    {"CornerRight", Obstacle::Corner, 45.0f, 1.0f, 8.0f},
    {"HeavyFenceHeadOn", Obstacle::Fence, 90.0f, 1.0f, 4.0f, &kCombine},
    {"HeavyFence45", Obstacle::Fence, 45.0f, 1.0f, 4.0f, &kCombine},
    {"Fence55TurnedAcross", Obstacle::Fence, 55.0f, -1.0f, 8.0f},
    {"HeavyFence55TurnedAcross", Obstacle::Fence, 55.0f, -1.0f, 8.0f, &kCombine},
    {"CompactFence55TurnedAcross", Obstacle::Fence, 55.0f, -1.0f, 8.0f, &kCompact},
    {"CompactFence65TurnedAcross", Obstacle::Fence, 65.0f, -1.0f, 8.0f, &kCompact},
    {"TrolleyFenceHeadOn", Obstacle::Fence, 90.0f, -1.0f, 4.0f, nullptr, true},
    // Turned away at speed, the trolley's tail swings onto the fence and runs along it.
    {"TrolleyFence60", Obstacle::Fence, 60.0f, 1.0f, 5.0f, nullptr, true},
};

INSTANTIATE_TEST_SUITE_P(Vehicle, ContactTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.what; });

}  // namespace
}  // namespace fw::test
