// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/physics/PhysicsWorld.hpp"

#include <box2d/box2d.h>

#include <algorithm>

#include "platform/core/Process.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorldDetail.hpp"
#include "platform/physics/RigidBody.hpp"

namespace fw {

namespace {

bool g_alive = false;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr std::uint32_t kFlushEvery = 16;  // steps without Box2D before its broad phase is flushed

}  // namespace

using namespace world_detail;

PhysicsWorld::PhysicsWorld() {
    g_alive = true;
}

PhysicsWorld::~PhysicsWorld() {
    g_alive = false;
    world_.reset();
}

PhysicsWorld& PhysicsWorld::instance() {
    static PhysicsWorld w;
    return w;
}

bool PhysicsWorld::alive() {
    return g_alive;
}

void PhysicsWorld::addHook(PhysicsStepHook* h) {
    if (std::find(hooks_.begin(), hooks_.end(), h) == hooks_.end()) hooks_.push_back(h);
}

void PhysicsWorld::removeHook(PhysicsStepHook* h) {
    std::erase(hooks_, h);
}

void PhysicsWorld::clearAll() {
    for (auto& b : bodies_)
        if (b.live) b.rb->slot.state = PhysicsSlot::Out;
    for (auto& r : colliders_)
        if (r.live) r.c->slot.state = PhysicsSlot::Out;
    for (RigidBody* rb : pendingBodies_) rb->slot.state = PhysicsSlot::Out;
    for (Collider* c : pendingColliders_) c->slot.state = PhysicsSlot::Out;
    bodies_.clear();
    freeBodies_.clear();
    bodyOrder_.clear();
    colliders_.clear();
    freeColliders_.clear();
    pendingBodies_.clear();
    pendingColliders_.clear();
    statics_.clear();
    grid_.clear();
    gridDirty_ = false;
    outside_ = 0;
    pairs_.clear();
    found_.clear();
    events_.clear();
    ground_ = nullptr;
    world_.reset();
    scene_ = nullptr;
}

void PhysicsWorld::createWorld() {
    world_ = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    // Nothing sleeps: a parked vehicle must still answer a script that moves it, and the
    // handful of bodies costs little awake.
    world_->SetAllowSleeping(false);
    b2BodyDef def;
    ground_ = world_->CreateBody(&def);
}

void PhysicsWorld::sceneLoaded(Scene& s) {
    clearAll();
    createWorld();
    scene_ = &s;
    rescan(s);
    resolvePending();
}

void PhysicsWorld::sceneUnloading(Scene&) {
    clearAll();
}

void PhysicsWorld::rescan(Scene& s) {
    s.forEachObject([this](SceneObject& o) {
        for (auto& c : o.components()) {
            if (!c->live()) continue;
            if (auto* rb = detail::componentAs<RigidBody>(c.get()))
                bodyLive(*rb);
            else if (auto* col = detail::componentAs<Collider>(c.get()))
                colliderLive(*col);
        }
    });
}

void PhysicsWorld::colliderLive(Collider& c) {
    if (!scene_ || c.obj().scene() != scene_ || c.slot.state != PhysicsSlot::Out) return;
    c.slot.state = PhysicsSlot::Pending;
    pendingColliders_.push_back(&c);
}

void PhysicsWorld::colliderGone(Collider& c) {
    if (!scene_) return;
    if (c.slot.state == PhysicsSlot::Pending)
        c.slot.state = PhysicsSlot::Out;
    else if (c.slot.state == PhysicsSlot::In)
        removeCollider(c.slot.index, true);
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (!scene_ || c.slot.state != PhysicsSlot::In) return;
    ColliderRec& r = colliders_[c.slot.index];
    r.dirty = true;
    if (r.body < 0) statics_[r.staticPos].version = ~std::uint64_t(0);
}

void PhysicsWorld::bodyLive(RigidBody& rb) {
    if (!scene_ || rb.obj().scene() != scene_ || rb.slot.state != PhysicsSlot::Out) return;
    rb.slot.state = PhysicsSlot::Pending;
    pendingBodies_.push_back(&rb);
}

void PhysicsWorld::bodyGone(RigidBody& rb) {
    if (!scene_) return;
    if (rb.slot.state == PhysicsSlot::Pending)
        rb.slot.state = PhysicsSlot::Out;
    else if (rb.slot.state == PhysicsSlot::In)
        removeBody(rb.slot.index);
}

void PhysicsWorld::fixedStep(double dt) {
    if (!scene_ || !world_ || !(dt > 0.0)) return;
    ++steps_;
    resolvePending();
    syncSettings();
    for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->beforePhysicsStep(dt);
    resolvePending();  // a hook may have made something live
    syncTeleports();
    // With no dynamic body and every kinematic one moved by hand, Box2D has nothing to
    // solve and no contact to make (one of a contact's bodies is always dynamic).
    // When every dynamic body is far from anything solid, each would be an island of its
    // own without a contact: they are moved by hand as well, and Box2D is not stepped.
    const float h = static_cast<float>(dt);
    if (restKinematics(h) && !moveFreeBodies(h)) {
        world_->Step(h, kVelocityIterations, kPositionIterations);
        skipped_ = 0;
    } else if (++skipped_ % kFlushEvery == 0) {
        // Bodies moved by hand queue their moves in Box2D's broad phase until a step
        // looks for new contacts (none can begin while everything is far apart): a step
        // of no time does only that, and keeps the queue short.
        world_->Step(0.0f, kVelocityIterations, kPositionIterations);
    }
    wakeKinematics();
    writeBack();
    for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->afterPhysicsStep(dt);
    refreshStatics();
    findPairs();
    collectEvents();
    dispatch();
}

std::size_t PhysicsWorld::bodyCount() const {
    return bodies_.size() - freeBodies_.size();
}

std::size_t PhysicsWorld::colliderCount() const {
    return colliders_.size() - freeColliders_.size();
}

}  // namespace fw
