// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kits/PathFollower.hpp"

#include <algorithm>
#include <cmath>

#include "platform/kits/KitSystem.hpp"
#include "platform/physics/Shapes.hpp"

namespace fw {

// Describes the path component to reflection, enrols it with the frame system while it is active,
// and supplies the path arithmetic. walkPath advances a position, waypoint index and direction in
// place and gives a heading, the form turnTowards takes to yaw a rotation. Neither stores
// progress, so the caller must keep those values between calls.
const ClassInfo& PathFollower::classInfo() {
    static const ClassInfo info = ClassBuilder<PathFollower>("PathFollower")
                                      .field("waypoints", &PathFollower::waypoints)
                                      .field("speed", &PathFollower::speed)
                                      .nonNegative()
                                      .field("mode", &PathFollower::mode)
                                      .field("turnSpeed", &PathFollower::turnSpeed)
                                      .nonNegative()
                                      .field("nextIndex", &PathFollower::nextIndex)
                                      .nonNegative()
                                      .build();
    return info;
}

void PathFollower::onActivated() {
    if (KitSystem::alive()) KitSystem::instance().join(this);
}
void PathFollower::onDeactivated() {
    if (KitSystem::alive()) KitSystem::instance().leave(this);
}

void registerPathFollower() {
    ClassRegistry::instance().add(PathFollower::classInfo());
}

namespace kits {

bool walkPath(const std::vector<glm::vec3>& points, bool pingpong, int& next, int& direction,
              glm::vec3& pos, float distance, glm::vec3& heading) {
    const int n = static_cast<int>(points.size());
    // Written as a negation so that a NaN distance is refused too.
    if (n == 0 || !(distance > 0.0f)) return false;
    // With a single waypoint, the default index 1 becomes 0 here.
    next = std::clamp(next, 0, n - 1);
    direction = direction < 0 ? -1 : 1;
    glm::vec3 start = pos;
    float remaining = distance;
    // Each pass either ends the walk or reaches a waypoint; a path of repeated points
    // would otherwise spin here for ever.
    for (int guard = 4 * n + 4; guard > 0 && remaining > 0.0f; --guard) {
        glm::vec3 d = points[next] - pos;
        float len = glm::length(d);
        // A waypoint already reached has no direction, so the previous heading stands.
        if (len > 1e-6f) heading = d / len;
        if (len > remaining) {
            pos += d * (remaining / len);
            break;
        }
        pos = points[next];
        remaining -= len;
        if (n == 1) break;  // one waypoint: walk there and stay
        if (pingpong) {
            // With 3 points, going forward from index 2 would give 3, so direction flips and next
            // becomes 1.
            if (next + direction >= n || next + direction < 0) direction = -direction;
            next += direction;
        } else {
            next = (next + 1) % n;
        }
    }
    // A walk that ends exactly where it began returns false, though next may have changed.
    return pos != start;
}

glm::quat turnTowards(const glm::quat& rotation, const glm::vec3& heading, float maxDegrees) {
    // A heading with almost no ground-plane part, such as straight up, defines no yaw.
    if (heading.x * heading.x + heading.z * heading.z < 1e-10f) return rotation;
    // A walker keeps its heading along a whole leg of its path.
    float want = phys::keptByBits<2, 256>({heading.x, heading.z},
                                          [&] { return std::atan2(heading.x, heading.z); });
    float have = phys::yawOf(rotation);
    float turn = phys::wrapAngle(want - have);
    if (maxDegrees > 0.0f) {
        float limit = glm::radians(maxDegrees);
        turn = std::clamp(turn, -limit, limit);
    }
    if (turn == 0.0f) return rotation;
    // Multiplying on the left turns about the parent's y axis, not the object's own, so an
    // existing tilt is carried round.
    return glm::angleAxis(turn, glm::vec3(0.0f, 1.0f, 0.0f)) * rotation;
}

}  // namespace kits

}  // namespace fw
