// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rigid body on the ground plane (x-z). The physics world moves its object; a script
// that moves the object (setWorldPosition / setWorldRotation) moves the body with it.
// Colliders on the object and on its children (down to the next rigid body) are the
// body's shape.
#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/physics/PhysicsSlot.hpp"

namespace fw {

class RigidBody : public Component {
    FW_COMPONENT(RigidBody)
  public:
    // dynamic: moved by forces and collisions; kinematic: moved only by its kit (traffic)
    // or by scripts; static: never moves, its colliders count as static.
    std::string bodyType = "dynamic";
    float mass = 1000.0f;      // kg
    float drag = 0.0f;         // linear damping, 1/s: 10 stops a vehicle within a second
    float angularDrag = 0.5f;  // angular damping, 1/s
    bool isKinematic() const { return kinematic_ || bodyType == "kinematic"; }
    // A kinematic body is no longer moved by physics (forces, collisions) nor by its car
    // controller; it still meets trigger volumes.
    void setKinematic(bool k) { kinematic_ = k; }
    // World units per second on the ground, kept by the physics world after each step; a
    // script may write it to set the body's velocity.
    glm::vec3 velocity{0.0f};
    float angularVelocity = 0.0f;  // radians per second of yaw (about +y)
    bool kinematicInFile = false;  // the scene file's "kinematic" value

    void onAddedToScene() override { kinematic_ = kinematic_ || kinematicInFile; }
    void onActivated() override;
    void onDeactivated() override;
    void onRemovedFromScene() override;

    PhysicsSlot slot;  // the physics world's record of this body

  private:
    bool kinematic_ = false;
};

}  // namespace fw
