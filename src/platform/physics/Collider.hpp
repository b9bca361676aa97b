// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A collider: a box or a circle on the ground plane, solid or a trigger volume. It joins
// the body of the nearest live rigid body at or above its object; without one it is
// static. Solid colliders collide; a trigger volume reports enter, stay and exit to the
// scripts of the objects involved (docs/physics.md).
#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/physics/PhysicsSlot.hpp"

namespace fw {

class Collider : public Component {
    FW_COMPONENT(Collider)
  public:
    std::string shape = "box";         // box or circle
    glm::vec3 size{1.0f, 1.0f, 1.0f};  // box edge lengths (x, y, z), times the object's scale;
                                       // y only for drawing and height
    float radius = 0.5f;               // circle, times the larger of the x and z scales
    glm::vec3 center{0.0f};            // offset in the object's own frame
    bool isTrigger = false;

    void onActivated() override;
    void onDeactivated() override;
    void onRemovedFromScene() override;
    // The physics world reads the shape fields when the collider goes live and when its
    // object moves; call this after changing them on a live collider.
    void refresh();

    PhysicsSlot slot;  // the physics world's record of this collider
};

void registerPhysicsComponents();

}  // namespace fw
