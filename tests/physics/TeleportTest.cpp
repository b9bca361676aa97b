// SPDX-License-Identifier: GPL-3.0-or-later
// Bodies that scripts move by hand: the world carries their colliders along when the
// whole body moves, and measures a collider again when it moved on the body, when the
// body's object was scaled or tipped, or when its fields were changed and refreshed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "PhysicsTestSupport.hpp"

namespace fw::test {
namespace {

class TeleportTest : public GameFixture {};

// A kinematic cart with a trigger on its own object and one on a child ("Arm", 3 m ahead
// of it), moved by hand each step. Gates stand where each trigger should be found.
struct Cart {
    SceneObject* obj = nullptr;
    SceneObject* arm = nullptr;
    Collider* hull = nullptr;
    Collider* tip = nullptr;
};

Cart cart(SceneObject& o) {
    Cart c;
    c.obj = &o;
    RigidBody& rb = body(o, 100.0f);
    rb.setKinematic(true);
    c.hull = &box(o, {1, 1, 1}, true);
    auto arm = object("Arm", {0, 0, 3});
    c.tip = &box(*arm, {1, 1, 1}, true);
    c.arm = &o.addChild(std::move(arm));
    return c;
}

TEST_F(TeleportTest, CollidersFollowTheirBodyAndTheirOwnMovesOnIt) {
    auto o = object("Cart");
    Cart c = cart(*o);
    auto gate = object("Gate", {40, 0, 0});
    Collider& gateBox = box(*gate, {1, 1, 1}, true);
    install(roots(std::move(o), std::move(gate)));

    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    struct Case {
        const char* what;
        std::function<void()> move;
        std::vector<const Collider*> meets;  // the cart's colliders that the gate finds
    };
    const Case cases[] = {
        {"far from the gate",
         [&] {
             c.obj->setWorldPosition({0, 0, 0});
         },
         {}},
        {"its own box at the gate",
         [&] {
             c.obj->setWorldPosition({40, 0, 0});
         },
         {c.hull}},
        {"turned, the arm pointing at the gate",
         [&] {
             c.obj->setWorldPosition({37, 0, 0});
             c.obj->setWorldRotation(quarter);
         },
         {c.tip}},
        {"the arm drawn in on the cart",
         [&] {
             c.arm->setLocalPosition({0, 0, 1.5f});
         },
         {}},
        {"moved on with the arm drawn in",
         [&] {
             c.obj->setWorldPosition({38.5f, 0, 0});
         },
         {c.tip}},
        {"moved back and scaled: the arm reaches twice as far",
         [&] {
             c.obj->setWorldPosition({37, 0, 0});
             c.obj->setLocalScale({2, 1, 2});
         },
         {c.tip}},
        {"the arm's box moved back on it and refreshed",
         [&] {
             c.tip->center = {0, 0, -1};
             c.tip->refresh();
         },
         {}},
        // Tipped over, the arm stands up from the cart: both boxes cover its middle.
        {"moved by the same and tipped over",
         [&] {
             c.obj->setWorldPosition({39, 0, 0});
             c.obj->setWorldRotation(quarter *
                                     glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
         },
         {c.hull, c.tip}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.move();
        step();
        std::vector<Collider*> found = world().overlapping(gateBox);
        std::vector<const Collider*> now(found.begin(), found.end());
        std::sort(now.begin(), now.end());
        std::vector<const Collider*> expected = k.meets;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(now, expected);
    }
}

}  // namespace
}  // namespace fw::test
