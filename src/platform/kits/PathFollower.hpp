// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moves its object along waypoints at a speed while enabled, turning to face its way; holds
// it still while not, and resumes from exactly where it stopped.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

class PathFollower final : public Component {
    FW_COMPONENT(PathFollower)
  public:
    std::vector<glm::vec3> waypoints;  // local to the object's parent
    float speed = 1.5f;                // units per second
    std::string mode = "loop";         // loop (back to the first) or pingpong (back and forth)
    float turnSpeed = 360.0f;          // degrees per second of turning; 0 turns at once
    // Progress along the path, kept across disable and enable: the waypoint it walks to,
    // and (ping-pong) which way it goes.
    int nextIndex = 1;
    int direction = 1;

    void onActivated() override;
    void onDeactivated() override;
};

void registerPathFollower();

namespace kits {
// Walks a point along a path by a distance: towards waypoints[next], then on by the
// mode. `heading` becomes the direction of the last bit walked. Returns whether it moved.
bool walkPath(const std::vector<glm::vec3>& points, bool pingpong, int& next, int& direction,
              glm::vec3& pos, float distance, glm::vec3& heading);
// Turns a rotation about +y towards a heading, by at most maxDegrees (0: all the way).
glm::quat turnTowards(const glm::quat& rotation, const glm::vec3& heading, float maxDegrees);
}  // namespace kits

}  // namespace fw
