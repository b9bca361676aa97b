// SPDX-License-Identifier: GPL-3.0-or-later
// The traffic kit, the waypoint path follower and the chase camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "PhysicsTestSupport.hpp"
#include "platform/core/Components.hpp"
#include "platform/kits/PathFollower.hpp"
#include "platform/kits/TrafficKit.hpp"
#include "platform/physics/Shapes.hpp"

namespace fw::test {
namespace {

class KitsTest : public GameFixture {};

// A road loop 200 m by 20 m, in the space of a traffic root standing at z = 100.
const std::vector<glm::vec3> kRoad = {{0, 0, 0}, {200, 0, 0}, {200, 0, 20}, {0, 0, 20}};
constexpr float kRoadZ = 100.0f;

TrafficCar& trafficCar(SceneObject& root, const std::string& name, float x, float kmh) {
    auto car = object(name, {x, 0, 0}, 90.0f);
    auto& rb = body(*car, 1200.0f);
    rb.bodyType = "kinematic";
    box(*car, {1.8f, 1.4f, 4.0f}, false);
    auto& t = car->add<TrafficCar>();
    t.waypoints = kRoad;
    t.speed = kmh;
    t.spacing = 6.0f;
    return *root.addChild(std::move(car)).get<TrafficCar>();
}

// The kept yaws answer what working them out afresh does, bit for bit: for rotations
// that differ in one part alone (w's sign turns +90 degrees into -90), for the signed
// zeros and NaN, for straight up, and for far more rotations than it keeps, asked again
// after others have taken their places.
TEST(Yaw, KeptYawsAreThoseWorkedOutAfresh) {
    std::vector<glm::quat> qs = {
        {0.70710677f, 0.0f, 0.70710677f, 0.0f},
        {-0.70710677f, 0.0f, 0.70710677f, 0.0f},
        {1.0f, 0.0f, 0.0f, 0.0f},
        {-1.0f, 0.0f, 0.0f, 0.0f},
        {1.0f, -0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 1.0f, 0.0f},
        {0.70710677f, 0.70710677f, 0.0f, 0.0f},
        {std::nanf(""), 0.0f, 1.0f, 0.0f},
        {0.5f, 0.5f, 0.5f, 0.5f},
        {0.5f, -0.5f, 0.5f, 0.5f},
    };
    for (int i = 0; i < 5000; ++i)
        qs.push_back(glm::angleAxis(0.001f * static_cast<float>(i), glm::vec3(0, 1, 0)) *
                     glm::angleAxis(0.0007f * static_cast<float>(i % 97), glm::vec3(1, 0, 0)));
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < qs.size(); ++i)
            for (std::size_t j : {i, i, qs.size() - 1 - i}) {
                const float kept = phys::yawOf(qs[j]), fresh = phys::yawOfUnkept(qs[j]);
                ASSERT_EQ(std::memcmp(&kept, &fresh, sizeof(float)), 0)
                    << "rotation " << j << ": " << kept << " against " << fresh;
            }
}

TEST_F(KitsTest, TrafficKeepsItsDistanceBehindASlowerCar) {
    auto traffic = object("Traffic", {0, 0, kRoadZ});
    TrafficCar& slow = trafficCar(*traffic, "Slow", 60.0f, 15.0f);
    TrafficCar& fast = trafficCar(*traffic, "Fast", 20.0f, 40.0f);
    install(roots(std::move(traffic)));

    float closest = 1e9f;
    for (int i = 0; i < 25 * 60; ++i) {
        step();
        float between = slow.obj().worldPosition().x - fast.obj().worldPosition().x - 4.0f;
        closest = std::min(closest, between);
    }
    // Both still on the road's first side, the fast one held behind the slow one.
    EXPECT_NEAR(slow.obj().worldPosition().z, kRoadZ, 0.01f);
    EXPECT_NEAR(fast.obj().worldPosition().z, kRoadZ, 0.01f);
    EXPECT_GE(closest, 6.0f - 0.25f);
    EXPECT_NEAR(fast.currentSpeed(), slow.currentSpeed(), 1.0f);
    EXPECT_NEAR(slow.currentSpeed(), 15.0f, 0.01f);
    EXPECT_LT(fast.gapAhead(), 6.0f + 10.0f);
    EXPECT_NEAR(yawDegrees(fast.obj()), 90.0f, 0.5f);  // facing its way (+x)
}

TEST_F(KitsTest, TrafficStopsForThePlayerAndIsSolidToIt) {
    auto traffic = object("Traffic", {0, 0, kRoadZ});
    TrafficCar& car = trafficCar(*traffic, "Car", 20.0f, 40.0f);
    auto tractor = object("Tractor", {70, 0, kRoadZ}, -90.0f);  // on the road, facing the car
    Vehicle v = vehicle(*tractor);
    install(roots(std::move(traffic), std::move(tractor)));

    step(15 * 60);
    EXPECT_EQ(car.currentSpeed(), 0.0f);
    float carX = car.obj().worldPosition().x;
    // Stopped a spacing short of the tractor (whose long side it measures by).
    EXPECT_GE(70.0f - carX - 2.0f - 2.0f, 6.0f - 0.25f);
    EXPECT_LT(70.0f - carX - 2.0f - 2.0f, 8.0f);

    // The tractor drives into the standing car: it is held, and the car is not pushed.
    v.car->throttle = 1.0f;
    for (int i = 0; i < 8 * 60; ++i) {
        step();
        ASSERT_GE(v.obj->worldPosition().x, carX + 2.0f + 2.0f - 0.1f);
    }
    EXPECT_NEAR(car.obj().worldPosition().x, carX, 1e-3f);

    // The road is clear again: the car drives on.
    v.car->throttle = 0.0f;
    v.obj->setWorldPosition({70, 0, kRoadZ + 40});
    step(4 * 60);
    EXPECT_GT(car.currentSpeed(), 30.0f);
    EXPECT_GT(car.obj().worldPosition().x, carX + 10.0f);
}

// Traffic goes its way whether or not it touches anything: alone on the road it moves
// at its speed (and says so in its velocity); a crate in the lane, which it does not
// stop for, is shoved along at the car's own speed.
TEST_F(KitsTest, TrafficDrivesAtItsSpeedAndShovesACrateInItsWay) {
    auto traffic = object("Traffic", {0, 0, kRoadZ});
    TrafficCar& car = trafficCar(*traffic, "Car", 20.0f, 36.0f);  // 10 m/s
    auto crate = object("Crate", {60, 0, kRoadZ});
    RigidBody& crateBody = body(*crate, 50.0f, 2.0f);
    box(*crate, {1, 1, 1}, false);
    install(roots(std::move(traffic), std::move(crate)));
    RigidBody& carBody = *car.obj().get<RigidBody>();
    SceneObject& crateObj = crateBody.obj();

    step(60);
    EXPECT_NEAR(car.obj().worldPosition().x, 30.0f, 0.01f);
    EXPECT_NEAR(carBody.velocity.x, 10.0f, 1e-3f);
    EXPECT_NEAR(carBody.velocity.z, 0.0f, 1e-3f);
    EXPECT_EQ(crateObj.worldPosition().x, 60.0f);

    float fastest = 0.0f;
    for (int i = 0; i < 4 * 60; ++i) {
        step();
        fastest = std::max(fastest, crateBody.velocity.x);
        // Never through the crate: its front stays at the crate's back.
        ASSERT_LE(car.obj().worldPosition().x + 2.0f, crateObj.worldPosition().x - 0.5f + 0.05f);
    }
    EXPECT_NEAR(car.obj().worldPosition().x, 70.0f, 0.01f);
    EXPECT_GT(crateObj.worldPosition().x, 72.0f);
    EXPECT_GT(fastest, 9.5f);  // a little more, as the crate bounces off
    EXPECT_LT(fastest, 11.0f);
}

TEST_F(KitsTest, PassersByWalkTheirPathAndWaitForAVehicle) {
    auto walker = object("Walker", {0, 0, -10});
    auto& rb = body(*walker, 70.0f);
    rb.bodyType = "kinematic";
    circle(*walker, 0.35f, false);
    auto& p = walker->add<Pedestrian>();
    p.waypoints = {{0, 0, -10}, {20, 0, -10}};
    p.mode = "pingpong";
    auto tractor = object("Tractor", {0, 0, 40});
    Vehicle v = vehicle(*tractor);
    v.rb->setKinematic(true);
    SceneObject* w = walker.get();
    install(roots(std::move(walker), std::move(tractor)));

    step(2 * 60);
    EXPECT_NEAR(w->worldPosition().x, 2.8f, 0.02f);
    EXPECT_NEAR(yawDegrees(*w), 90.0f, 0.5f);
    v.obj->setWorldPosition({7, 0, -10});  // parks in front of the walker
    step();
    float held = w->worldPosition().x;
    step(2 * 60);
    EXPECT_TRUE(p.waiting());
    EXPECT_EQ(w->worldPosition().x, held);
    v.obj->setWorldPosition({8, 0, 40});
    step(60);
    EXPECT_FALSE(p.waiting());
    EXPECT_NEAR(w->worldPosition().x, held + 1.4f, 0.05f);
}

PathFollower& follower(SceneObject& parent, const std::string& name) {
    auto o = object(name);
    auto& f = o->add<PathFollower>();
    f.waypoints = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    f.speed = 2.0f;
    return *parent.addChild(std::move(o)).get<PathFollower>();
}

// A follower stopped for a while and one that never stopped end up at the same point of
// the path once both have walked for the same time.
TEST_F(KitsTest, PathFollowerHoldsStillWhileDisabledAndResumesExactly) {
    auto field = object("Field", {5, 0, 5});
    PathFollower& paused = follower(*field, "Paused");
    PathFollower& steady = follower(*field, "Steady");
    SceneObject& a = paused.obj();
    SceneObject& b = steady.obj();
    install(roots(std::move(field)));

    step(180);
    EXPECT_NEAR(a.local().position.x, 6.0f, 1e-3f);  // 3 s at 2 units/s along the first leg
    EXPECT_NEAR(a.worldPosition().x, 11.0f, 1e-3f);  // waypoints are the parent's
    EXPECT_NEAR(yawDegrees(a), 90.0f, 0.01f);        // facing its way
    paused.setEnabled(false);
    glm::vec3 stoppedAt = a.local().position;
    step(150);
    EXPECT_EQ(a.local().position, stoppedAt);
    // The steady one has walked 330 frames; the paused one walks its remaining 150.
    steady.setEnabled(false);
    paused.setEnabled(true);
    step(150);
    EXPECT_EQ(a.local().position, b.local().position);
    EXPECT_EQ(paused.nextIndex, steady.nextIndex);
    EXPECT_NEAR(yawDegrees(a), yawDegrees(b), 1e-3f);
    // 11 units: round the corner and 1 unit up the second leg, facing +z.
    EXPECT_NEAR(glm::distance(a.local().position, glm::vec3(10, 0, 1)), 0.0f, 1e-3f);
    EXPECT_NEAR(yawDegrees(a), 0.0f, 0.01f);
}

TEST_F(KitsTest, PathModesAndDegeneratePaths) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> points;
        std::string mode;
        float seconds;
        glm::vec3 expected;
        int next;
    };
    const Case cases[] = {
        {"pingpong turns back at the end", {{0, 0, 0}, {4, 0, 0}}, "pingpong", 3.0f, {2, 0, 0}, 0},
        {"loop goes back to the first",
         {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}},
         "loop",
         9.0f,
         {2, 0, 0},
         1},
        {"one waypoint: walk there and stay", {{3, 0, 0}}, "loop", 5.0f, {3, 0, 0}, 0},
        {"repeated points", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, "loop", 2.0f, {1, 0, 0}, -1},
        {"no waypoints", {}, "loop", 1.0f, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = object("Walker");
        auto& f = o->add<PathFollower>();
        f.waypoints = c.points;
        f.mode = c.mode;
        f.speed = 2.0f;
        SceneObject* w = o.get();
        install(roots(std::move(o)));
        step(static_cast<int>(c.seconds * 60));
        EXPECT_NEAR(glm::distance(w->local().position, c.expected), 0.0f, 1e-3f);
        if (c.next >= 0) {
            EXPECT_EQ(f.nextIndex, c.next);
        }
    }
}

class CameraTest : public GameFixture {
  protected:
    Vehicle v;
    ChaseCamera* chase = nullptr;
    SceneObject* cam = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        auto tractor = object("Tractor");
        v = vehicle(*tractor);
        v.rb->setKinematic(true);
        auto c = object("DRV_Camera", {50, 20, 50});
        c->add<Camera>();
        chase = &c->add<ChaseCamera>();
        chase->distance = 8.0f;
        chase->height = 3.0f;
        cam = c.get();
        install(roots(std::move(tractor), std::move(c)));
        step();
    }
    glm::vec3 forward() const { return cam->worldRotation() * glm::vec3(0, 0, 1); }
};

TEST_F(CameraTest, FollowsFromBehindLookingAtTheVehicle) {
    EXPECT_NEAR(glm::distance(cam->worldPosition(), glm::vec3(0, 3, -8)), 0.0f, 1e-4f);
    glm::vec3 want = glm::normalize(glm::vec3(0, 1, 0) - glm::vec3(0, 3, -8));
    EXPECT_NEAR(glm::distance(forward(), want), 0.0f, 1e-4f);
    glm::vec3 up = cam->worldRotation() * glm::vec3(0, 1, 0);
    EXPECT_GT(up.y, 0.9f);
}

// A new distance and height (a task start's 11 and 1.2) are eased into from the next frame
// on, not jumped to; the settings themselves stay what was written.
TEST_F(CameraTest, DistanceAndHeightAreEasedInto) {
    chase->distance = 11.0f;
    chase->height = 1.2f;
    step();
    const float firstStep = glm::distance(cam->worldPosition(), glm::vec3(0, 3, -8));
    EXPECT_GT(firstStep, 0.05f) << "it starts at once";
    EXPECT_LT(firstStep, 0.5f) << "but does not jump";
    step(90);
    EXPECT_NEAR(glm::distance(cam->worldPosition(), glm::vec3(0, 1.2f, -11)), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(chase->distance, 11.0f);
    EXPECT_FLOAT_EQ(chase->height, 1.2f);
    chase->height = -4.0f;  // would be under the ground
    step(90);
    EXPECT_FLOAT_EQ(cam->worldPosition().y, chase->minHeight);
}

TEST_F(CameraTest, SwingsRoundSmoothlyWhenTheVehicleTurns) {
    v.obj->setWorldRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    step();
    // Behind the vehicle is now -x; one frame in, the camera is on its way there.
    glm::vec3 p = cam->worldPosition();
    float bearing = glm::degrees(std::atan2(-p.x, -p.z));  // where the camera sees the vehicle
    EXPECT_GT(bearing, 1.0f);
    EXPECT_LT(bearing, 20.0f);
    step(120);
    EXPECT_NEAR(glm::distance(cam->worldPosition(), glm::vec3(-8, 3, 0)), 0.0f, 0.01f);
}

TEST_F(CameraTest, FollowsItsTargetWhenOneIsSet) {
    auto other = object("Other", {30, 0, 0}, 180.0f);
    chase->target = &engine().scene()->addRoot(std::move(other));
    step();
    EXPECT_NEAR(glm::distance(cam->worldPosition(), glm::vec3(30, 3, 8)), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

// Without a car tagged "Player", a camera with no target follows any live object with
// that tag: one switched on, one placed later, the next when the one it follows goes.
TEST_F(KitsTest, CameraWithoutACarFollowsWhateverIsTaggedPlayer) {
    auto c = object("Camera", {50, 20, 50});
    c->add<Camera>();
    ChaseCamera& chase = c->add<ChaseCamera>();
    chase.distance = 8.0f;
    chase.height = 3.0f;
    auto dummy = object("Dummy", {10, 0, 0});
    dummy->tag = "Player";
    dummy->setActive(false);
    SceneObject* dummyObj = dummy.get();
    Scene& s = install(roots(std::move(c), std::move(dummy)));
    SceneObject* cam = s.find("Camera");

    step(3);
    EXPECT_EQ(chase.following, nullptr);  // the only one is switched off
    dummyObj->setActive(true);
    step();
    EXPECT_EQ(chase.following, dummyObj);
    EXPECT_NEAR(glm::distance(cam->worldPosition(), glm::vec3(10, 3, -8)), 0.0f, 1e-3f);

    auto later = object("Later", {-20, 0, 0});
    later->tag = "Player";
    SceneObject* laterObj = &s.addRoot(std::move(later));
    step();
    EXPECT_EQ(chase.following, dummyObj);  // the first in the scene still
    destroy(dummyObj);
    step();
    EXPECT_EQ(chase.following, laterObj);
    laterObj->tag = "Untagged";
    step();
    EXPECT_EQ(chase.following, nullptr);
}

}  // namespace
}  // namespace fw::test
