// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The traffic and pedestrian kit. A traffic template holds cars (a kinematic RigidBody, a
// solid Collider and a TrafficCar each) that drive round a closed loop of road waypoints;
// a passers-by template holds people (the same, with a Pedestrian) who walk along
// pavement waypoints. Both are solid to the player's vehicle and carry none of the game's
// tags. Waypoints are in the space of the object's parent, so a template can be placed
// anywhere.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

// A car of the road traffic: it drives round its loop at a steady speed, slows behind
// whatever is ahead of it in its lane (another car, the player's vehicle, a passer-by)
// and keeps `spacing` metres from it, stopping when it stands still.
class TrafficCar : public Component {
    FW_COMPONENT(TrafficCar)
  public:
    std::vector<glm::vec3> waypoints;  // a closed loop; the car joins it where it stands
    float speed = 30.0f;               // km/h cruising
    float spacing = 6.0f;              // m from its front to what is ahead
    float laneWidth = 3.0f;            // m: what is ahead within half of it to a side blocks
    float acceleration = 2.5f;         // m/s²
    float deceleration = 6.0f;         // m/s²

    float currentSpeed() const { return speedMs * 3.6f; }  // km/h
    // The gap in metres to what blocks the lane ahead (a large value when nothing does).
    float gapAhead() const { return gap; }

    void onActivated() override;
    void onDeactivated() override;

    // Kit internals: progress along the loop (metres from waypoint 0), kept across a
    // disable.
    float along = 0.0f;
    float speedMs = 0.0f;
    float gap = 1.0e9f;
    bool joined = false;
};

// A passer-by: walks along its waypoints (looping or back and forth), facing its way, and
// waits while a vehicle stands within `stopDistance` in front of it.
class Pedestrian : public Component {
    FW_COMPONENT(Pedestrian)
  public:
    std::vector<glm::vec3> waypoints;
    float speed = 1.4f;         // m/s
    std::string mode = "loop";  // loop or pingpong
    float stopDistance = 3.0f;  // m
    float turnSpeed = 360.0f;   // degrees per second; 0 turns at once

    bool waiting() const { return waiting_; }

    void onActivated() override;
    void onDeactivated() override;

    // Progress, kept across a disable.
    int nextIndex = 1;
    int direction = 1;
    bool waiting_ = false;
};

void registerTrafficKit();

}  // namespace fw
