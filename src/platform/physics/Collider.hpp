#pragma once
// A collider: a box or a circle on the ground plane, solid or a trigger volume. It
// joins the body of the nearest rigid body at or above its object.
#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

class Collider : public Component {
    FW_COMPONENT(Collider)
public:
    std::string shape = "box";        // box or circle
    glm::vec3 size{1.0f, 1.0f, 1.0f}; // box extents (x, y, z); y only for drawing and height
    float radius = 0.5f;              // circle
    glm::vec3 center{0.0f};           // offset from the object
    bool isTrigger = false;
};

void registerPhysicsComponents();

}  // namespace fw
