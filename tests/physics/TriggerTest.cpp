// SPDX-License-Identifier: GPL-3.0-or-later
// Trigger contacts: enter once, a stay in every physics step of overlap, exit once, with
// the other collider, to the scripts of both colliders' objects and of a rigid body's
// object; what reactions may do to the scene in the middle of a batch.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.hpp"

namespace fw::test {
namespace {

using P = TriggerPhase;

class TriggerTest : public GameFixture {};

// A 1 m box body moving at 6 m/s (0.1 m a step) along z across a 2 m trigger box: after
// step n its centre is at z = -3.05 + 0.1 n, and they overlap while |z| < 1.5, that is
// from step 16 to step 45.
TEST_F(TriggerTest, BodyCrossingATriggerGetsOneEnterAStayPerStepAndOneExit) {
    auto mover = object("Mover", {0, 0, -3.05f});
    RigidBody& rb = body(*mover, 100.0f);
    rb.velocity = {0, 0, 6.0f};
    Collider& moverBox = box(*mover, {1, 1, 1}, false);
    auto& moverLog = mover->add<TriggerLog>();
    auto gate = object("Gate");
    Collider& gateBox = box(*gate, {2, 1, 2}, true);
    auto& gateLog = gate->add<TriggerLog>();
    install(roots(std::move(mover), std::move(gate)));

    int firstEnter = -1, lastStay = -1, exitAt = -1;
    for (int n = 1; n <= 60; ++n) {
        step();
        if (gateLog.enters() == 1 && firstEnter < 0) firstEnter = n;
        if (!gateLog.events.empty() && gateLog.events.back().phase == P::Stay) lastStay = n;
        if (gateLog.exits() == 1 && exitAt < 0) exitAt = n;
    }
    EXPECT_EQ(firstEnter, 16);
    EXPECT_EQ(lastStay, 45);
    EXPECT_EQ(exitAt, 46);
    for (TriggerLog* log : {&gateLog, &moverLog}) {
        EXPECT_EQ(log->enters(), 1);
        EXPECT_EQ(log->stays(), 30);
        EXPECT_EQ(log->exits(), 1);
    }
    // Each side hears of the other collider; the enter comes before the first stay.
    EXPECT_EQ(gateLog.enters(&moverBox), 1);
    EXPECT_EQ(moverLog.stays(&gateBox), 30);
    EXPECT_EQ(gateLog.events.front().phase, P::Enter);
}

// A crop patch (static trigger) and the surface changer's trigger on the implement, a
// child of the vehicle: they meet, and the vehicle's own object hears of it too.
TEST_F(TriggerTest, StaticTriggerMeetsTriggerOnAChildOfAMovingBody) {
    auto tractor = object("Tractor", {0, 0, -6});
    RigidBody& rb = body(*tractor, 1000.0f);
    rb.velocity = {0, 0, 6.0f};
    auto& tractorLog = tractor->add<TriggerLog>();
    auto implement = object("Implement", {0, 0, -3});  // behind the tractor
    Collider& changer = box(*implement, {3, 1, 1}, true);
    auto& implementLog = implement->add<TriggerLog>();
    tractor->addChild(std::move(implement));
    auto patch = object("Patch", {0, 0, 0});
    patch->tag = "Harvest";
    Collider& patchBox = box(*patch, {1.8f, 0.2f, 1.8f}, true);
    auto& patchLog = patch->add<TriggerLog>();
    install(roots(std::move(tractor), std::move(patch)));

    step(120);  // the implement passes the patch completely
    EXPECT_EQ(implementLog.enters(&patchBox), 1);
    EXPECT_EQ(implementLog.exits(&patchBox), 1);
    EXPECT_EQ(patchLog.enters(&changer), 1);
    EXPECT_EQ(patchLog.exits(&changer), 1);
    EXPECT_EQ(tractorLog.enters(&patchBox), 1);
    EXPECT_EQ(tractorLog.exits(&patchBox), 1);
    EXPECT_EQ(tractorLog.stays(), implementLog.stays());
    EXPECT_GT(implementLog.stays(), 0);
}

// Two statics never meet, however they overlap: one of them must ride on a body.
TEST_F(TriggerTest, StaticCollidersDoNotMeetEachOther) {
    auto a = object("A");
    box(*a, {2, 1, 2}, true);
    auto& logA = a->add<TriggerLog>();
    auto b = object("B", {0.5f, 0, 0});
    box(*b, {2, 1, 2}, false);
    auto& logB = b->add<TriggerLog>();
    install(roots(std::move(a), std::move(b)));
    step(10);
    EXPECT_TRUE(logA.events.empty());
    EXPECT_TRUE(logB.events.empty());
}

struct Overlapping {
    SceneObject* mover;
    Collider* moverBox;
    TriggerLog* moverLog;
    SceneObject* zone;
    Collider* zoneBox;
    TriggerLog* zoneLog;
};

// A body standing still inside a trigger zone.
Overlapping standingInside() {
    auto mover = object("Mover");
    body(*mover, 100.0f);
    Collider& mb = box(*mover, {1, 1, 1}, false);
    auto& ml = mover->add<TriggerLog>();
    auto zone = object("Zone", {0.5f, 0, 0});
    Collider& zb = box(*zone, {3, 1, 3}, true);
    auto& zl = zone->add<TriggerLog>();
    Overlapping o{mover.get(), &mb, &ml, zone.get(), &zb, &zl};
    install(roots(std::move(mover), std::move(zone)));
    step();
    return o;
}

TEST_F(TriggerTest, DisablingOrDeactivatingWhileOverlappingExitsOnce) {
    struct Case {
        const char* what;
        std::function<void(Overlapping&, bool)> set;
    };
    const Case cases[] = {
        {"trigger's collider disabled", [](Overlapping& o, bool on) { o.zoneBox->setEnabled(on); }},
        {"body's collider disabled", [](Overlapping& o, bool on) { o.moverBox->setEnabled(on); }},
        {"trigger's object deactivated", [](Overlapping& o, bool on) { o.zone->setActive(on); }},
        {"body's object deactivated", [](Overlapping& o, bool on) { o.mover->setActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Overlapping o = standingInside();
        ASSERT_EQ(o.zoneLog->enters(), 1);
        c.set(o, false);
        step(5);
        EXPECT_EQ(o.zoneLog->exits(o.moverBox), 1);
        EXPECT_EQ(o.moverLog->exits(o.zoneBox), 1);
        int stays = o.zoneLog->stays();
        step(5);
        EXPECT_EQ(o.zoneLog->stays(), stays);  // nothing more while it is off
        EXPECT_EQ(o.zoneLog->exits(), 1);
        c.set(o, true);
        step();
        EXPECT_EQ(o.zoneLog->enters(), 2);  // still overlapping: a new contact
        EXPECT_EQ(o.moverLog->enters(), 2);
    }
}

// The enter of the first zone destroys the vehicle: it hears of nothing more (not the
// second zone's enter in the same batch), and the zone it had met hears of the exit.
TEST_F(TriggerTest, ObjectDestroyedInsideAReactionGetsNoFurtherEvents) {
    auto mover = object("Mover");
    body(*mover, 100.0f);
    Collider& mb = box(*mover, {1, 1, 1}, false);
    auto& ml = mover->add<TriggerLog>();
    SceneObject* moverObj = mover.get();
    auto z1 = object("Zone1", {0.3f, 0, 0});
    box(*z1, {2, 1, 2}, true);
    auto& l1 = z1->add<TriggerLog>();
    auto z2 = object("Zone2", {-0.3f, 0, 0});
    box(*z2, {2, 1, 2}, true);
    auto& l2 = z2->add<TriggerLog>();
    int destroyed = 0;
    auto destroyer = [&](TriggerLog&, TriggerPhase p, Collider& other) {
        if (p == P::Enter && &other == &mb) {
            ++destroyed;
            fw::destroy(moverObj);
        }
    };
    l1.react = destroyer;
    l2.react = destroyer;
    install(roots(std::move(mover), std::move(z1), std::move(z2)));
    step(3);

    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(moverObj->destroyed());
    // The vehicle heard exactly the one enter that came before its own destruction.
    ASSERT_EQ(ml.events.size(), 1u);
    EXPECT_EQ(ml.events[0].phase, P::Enter);
    // One zone met it and saw it leave; the other never met it.
    TriggerLog& met = l1.enters() ? l1 : l2;
    TriggerLog& other = l1.enters() ? l2 : l1;
    EXPECT_EQ(met.enters(), 1);
    EXPECT_EQ(met.exits(&mb), 1);
    EXPECT_EQ(met.stays(), 0);
    EXPECT_TRUE(other.events.empty());
    EXPECT_EQ(world().overlapCount(), 0u);
}

// Reactions may build, move, disable and destroy objects: the world takes it all in
// for the next step.
TEST_F(TriggerTest, ReactionsMayCreateMoveAndDisableObjects) {
    auto mover = object("Mover");
    body(*mover, 100.0f);
    box(*mover, {1, 1, 1}, false);
    auto& ml = mover->add<TriggerLog>();
    auto gate = object("Gate", {0.2f, 0, 0});
    Collider& gateBox = box(*gate, {2, 1, 2}, true);
    auto& gl = gate->add<TriggerLog>();
    SceneObject* gateObj = gate.get();
    SceneObject* made = nullptr;
    gl.react = [&](TriggerLog&, TriggerPhase p, Collider&) {
        if (p != P::Enter || made) return;
        // A new trigger on the mover, the gate moved away, and its collider switched off.
        auto extra = object("Extra", {0, 0, 0});
        box(*extra, {1, 1, 1}, true);
        extra->add<TriggerLog>();
        made = &engine().scene()->addRoot(std::move(extra));
        gateObj->setWorldPosition({50, 0, 0});
        gateBox.setEnabled(false);
    };
    install(roots(std::move(mover), std::move(gate)));
    step(3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(gl.enters(), 1);
    EXPECT_EQ(gl.exits(), 1);
    EXPECT_EQ(made->get<TriggerLog>()->enters(), 1);  // the new trigger met the mover
    EXPECT_EQ(ml.enters(), 2);
    gateBox.setEnabled(true);  // far away now: no contact
    step(2);
    EXPECT_EQ(gl.enters(), 1);
}

// A frozen (kinematic) vehicle does not move, even with the throttle down, yet it still
// meets a trigger moved onto it and one it is placed on.
TEST_F(TriggerTest, KinematicVehicleMeetsTriggersAndStaysPut) {
    auto tractor = object("Tractor", {0, 0, 0});
    Vehicle v = vehicle(*tractor);
    v.rb->setKinematic(true);
    v.car->throttle = 1.0f;
    auto& tl = tractor->add<TriggerLog>();
    auto coin = object("Coin", {20, 0, 0});
    Collider& coinBox = circle(*coin, 0.8f, true);
    auto& cl = coin->add<TriggerLog>();
    SceneObject* coinObj = coin.get();
    auto zone = object("Zone", {-30, 0, 0});
    box(*zone, {4, 1, 4}, true);
    install(roots(std::move(tractor), std::move(coin), std::move(zone)));

    step(30);
    EXPECT_EQ(v.obj->worldPosition(), glm::vec3(0, 0, 0));
    EXPECT_EQ(v.car->speed(), 0.0f);
    coinObj->setWorldPosition({0.5f, 0, 1.0f});
    step();
    EXPECT_EQ(cl.enters(v.hull), 1);
    EXPECT_EQ(tl.enters(&coinBox), 1);
    v.obj->setWorldPosition({-30, 0, 0});  // placed at a marker inside the zone
    step();
    EXPECT_EQ(tl.exits(&coinBox), 1);
    EXPECT_EQ(tl.enters(), 2);
    step(30);
    EXPECT_EQ(v.obj->worldPosition(), glm::vec3(-30, 0, 0));
}

// Patches of a field at 2 m spacing, an implement 3 m wide centred between two columns:
// it covers exactly two columns, and every patch of them enters and exits once.
TEST_F(TriggerTest, FieldCountsMatchTheGeometry) {
    auto tractor = object("Tractor", {1.0f, 0, -8});
    Vehicle v = vehicle(*tractor, 20.0f);
    v.car->throttle = 1.0f;
    auto implement = object("Implement", {0, 0, -3});
    box(*implement, {3, 1, 1}, true);
    auto& il = implement->add<TriggerLog>();
    tractor->addChild(std::move(implement));
    auto field = object("Field");
    for (int ix = 0; ix < 6; ++ix)
        for (int iz = 0; iz < 10; ++iz) {
            auto p = object("P", {-4.0f + 2.0f * ix, 0, 2.0f * iz});
            box(*p, {1.8f, 0.2f, 1.8f}, true);
            field->addChild(std::move(p));
        }
    install(roots(std::move(tractor), std::move(field)));
    step(60 * 12);  // well past the field's end (z = 19)
    ASSERT_GT(v.obj->worldPosition().z, 26.0f);
    // The implement spans x in (-0.5, 2.5): the columns at x = 0 and x = 2, 10 rows each.
    EXPECT_EQ(il.enters(), 20);
    EXPECT_EQ(il.exits(), 20);
}

// Damaged values in a scene: named in the log, and the world goes on working.
TEST_F(TriggerTest, BadShapeValuesAreLoggedAndSurvived) {
    auto mover = object("Mover");
    RigidBody& rb = body(*mover, 0.0f);
    rb.bodyType = "flying";
    rb.velocity = {0, 0, 3.0f};
    Collider& odd = box(*mover, {1, 1, 1}, false);
    odd.shape = "triangle";
    auto& ml = mover->add<TriggerLog>();
    auto broken = object("Broken", {0, 0, 3});
    box(*broken, {std::nanf(""), 1, -2}, true);
    auto huge = object("Huge", {0, 0, -50});
    circle(*huge, 1e30f, true);
    install(roots(std::move(mover), std::move(broken), std::move(huge)));
    step(120);
    auto logged = [](const std::string& part) {
        for (auto& line : process().log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("/Mover: unknown bodyType \"flying\""));
    EXPECT_TRUE(logged("/Mover: unknown shape \"triangle\""));
    // Moved as a dynamic body, met the broken box (reduced to a sliver) and the huge circle.
    EXPECT_GT(world().bodyCount(), 0u);
    EXPECT_GE(ml.enters(), 1);
    EXPECT_TRUE(std::isfinite(rb.obj().worldPosition().z));
}

}  // namespace
}  // namespace fw::test
