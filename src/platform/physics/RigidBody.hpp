#pragma once
// A rigid body on the ground plane (x-z). The physics world moves its object.
#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

class RigidBody : public Component {
    FW_COMPONENT(RigidBody)
public:
    std::string bodyType = "dynamic";  // dynamic, kinematic, static
    float mass = 1000.0f;              // kg
    float drag = 0.0f;                 // linear damping
    float angularDrag = 0.5f;
    bool isKinematic() const { return kinematic_; }
    // A kinematic body is no longer moved by physics (forces, collisions).
    void setKinematic(bool k) { kinematic_ = k; }
    glm::vec3 velocity{0.0f};  // world units per second, kept by the physics world
    float angularVelocity = 0.0f;  // radians per second about y
    bool kinematicInFile = false;  // the scene file's "kinematic" value

    void onAddedToScene() override { kinematic_ = kinematic_ || kinematicInFile; }

private:
    bool kinematic_ = false;
};

}  // namespace fw
