#pragma once
// Moves its object along waypoints at a speed while enabled; holds it still while not.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

class PathFollower : public Component {
    FW_COMPONENT(PathFollower)
public:
    std::vector<glm::vec3> waypoints;  // local to the object's parent
    float speed = 1.5f;                // units per second
    std::string mode = "loop";         // loop or pingpong
    // Progress along the path, kept across disable and enable.
    int nextIndex = 1;
    int direction = 1;
};

void registerPathFollower();

}  // namespace fw
