// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The autopilot's route through a level, kept in the scene file: an AutopilotRoute on the
// level's root lists the legs to drive, in order; each leg is an object of the level that
// carries either an AutopilotLeg (waypoints) or an AutopilotLanes (a lane pattern that
// works a field). The leg's object places its points: they are in its own space, so a lane
// pattern sits where its field sits, turned the way its lanes run.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

class AutopilotRoute : public Component {
    FW_COMPONENT(AutopilotRoute)
  public:
    std::vector<SceneObject*> legs;      // driven in order
    std::vector<SceneObject*> failLegs;  // the way into the level's first failure zone
    float cruise = 22.0f;                // km/h where a leg names no speed
    float lookahead = 3.0f;              // m ahead of the vehicle at a standstill; more with speed
};

// Waypoints driven through in order.
class AutopilotLeg : public Component {
    FW_COMPONENT(AutopilotLeg)
  public:
    std::vector<glm::vec3> points;  // at least two, in the leg object's space; y is ignored
    float speed = 0.0f;             // km/h; 0: the route's cruise
    // The leg ends in a point that carries the vehicle away (a task start): after its last
    // point the driver waits for the vehicle to be moved, then goes on with the next leg.
    bool carried = false;
    float hold = 0.0f;  // seconds to stand still before the leg, once the vehicle may drive
};

// A field's lanes: lane i runs along the object's +z at x = i * spacing, from `lead`
// metres before the first row (z = 0) to `lead` metres after the last (z = length), and
// back on the next lane. Lanes are taken in the order "halves" (0, h, 1, h + 1, ... with
// h = half the count, so that every turn spans half the field and the vehicle never needs
// a turn tighter than `turnRadius`) or "side" (0, 1, 2 ...: only for turns of at least two
// turn radii). A turn is a quarter arc, a straight across and a quarter arc, outside the
// lanes' ends.
class AutopilotLanes : public Component {
    FW_COMPONENT(AutopilotLanes)
  public:
    int count = 1;
    float spacing = 3.0f;
    float length = 30.0f;
    float lead = 8.0f;
    float turnRadius = 7.5f;
    float speed = 0.0f;       // km/h along the lanes; 0: the route's cruise
    float turnSpeed = 10.0f;  // km/h in the turns
    int lanes = 0;            // how many lanes to drive; 0: all
    std::string order = "halves";
    float hold = 0.0f;  // seconds to stand still before the first lane
};

void registerAutopilot();

// One point of a leg as the driver follows it, on the ground plane (x, z).
struct RoutePoint {
    glm::vec2 at{0.0f};
    float speed = 0.0f;  // km/h
};

// The points a leg object stands for, in world space; throws std::runtime_error naming
// the object when it is no leg.
std::vector<RoutePoint> expandLeg(const SceneObject& leg, float cruise);

// What is wrong with the route of a level root (empty when it can be driven): no route, a
// leg that carries neither component, a leg without points.
std::vector<std::string> checkRoute(const SceneObject& levelRoot);

}  // namespace fw
