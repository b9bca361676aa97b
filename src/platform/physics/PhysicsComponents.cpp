// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Reflect.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"

namespace fw {

// Describes the rigid body and collider to the reflection system and passes their life-cycle
// callbacks on to the physics world. Each description is a function-local static, built on the
// first call and shared by later ones; registration hands both to the class registry. The
// callbacks change no physics state themselves: each checks that the world is alive before
// touching its instance, then passes the component on.
const ClassInfo& RigidBody::classInfo() {
    // A limit applies to the field named just before it. A mass of 0 meets nonNegative, but
    // applyMass then gives a dynamic body a mass of 1.
    static const ClassInfo info = ClassBuilder<RigidBody>("RigidBody")
                                      .field("bodyType", &RigidBody::bodyType)
                                      .field("mass", &RigidBody::mass)
                                      .nonNegative()
                                      .field("drag", &RigidBody::drag)
                                      .nonNegative()
                                      .field("angularDrag", &RigidBody::angularDrag)
                                      .nonNegative()
                                      .field("kinematic", &RigidBody::kinematicInFile)
                                      .build();
    return info;
}

// The world hears of every change of a component's part in the scene; it ignores those
// of scenes other than the loaded one and reads the whole scene when one is installed.
void RigidBody::onActivated() {
    if (PhysicsWorld::alive()) PhysicsWorld::instance().bodyLive(*this);
}
void RigidBody::onDeactivated() {
    if (PhysicsWorld::alive()) PhysicsWorld::instance().bodyGone(*this);
}
// A body that is both deactivated and removed is reported gone twice.
void RigidBody::onRemovedFromScene() {
    if (PhysicsWorld::alive()) PhysicsWorld::instance().bodyGone(*this);
}

const ClassInfo& Collider::classInfo() {
    // The radius carries two limits, the shape none: addCollider logs an unknown word and uses a
    // box.
    static const ClassInfo info = ClassBuilder<Collider>("Collider")
                                      .field("shape", &Collider::shape)
                                      .field("size", &Collider::size)
                                      .withinWorld()
                                      .field("radius", &Collider::radius)
                                      .nonNegative()
                                      .withinWorld()
                                      .field("center", &Collider::center)
                                      .withinWorld()
                                      .field("isTrigger", &Collider::isTrigger)
                                      .build();
    return info;
}

void Collider::onActivated() {
    if (PhysicsWorld::alive()) PhysicsWorld::instance().colliderLive(*this);
}
void Collider::onDeactivated() {
    if (PhysicsWorld::alive()) PhysicsWorld::instance().colliderGone(*this);
}
void Collider::onRemovedFromScene() {
    if (PhysicsWorld::alive()) PhysicsWorld::instance().colliderGone(*this);
}
// The fixture holds a measured copy of the shape, so raising radius from 0.5 to 1.0 does not by
// itself alter it.
void Collider::refresh() {
    if (PhysicsWorld::alive()) PhysicsWorld::instance().colliderChanged(*this);
}

void registerPhysicsComponents() {
    auto& r = ClassRegistry::instance();
    r.add(RigidBody::classInfo());
    r.add(Collider::classInfo());
}

}  // namespace fw
