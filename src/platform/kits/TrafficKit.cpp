// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kits/TrafficKit.hpp"

#include "platform/kits/KitSystem.hpp"

namespace fw {

// Describes the two traffic components to the class registry and ties their lifetime to the kit
// system. Activation joins an object to KitSystem and deactivation takes it out, so the driving
// and walking themselves are not done here. Each class description is built once, on first use,
// and handed out by reference afterwards. A car needs at least two waypoints, since one point
// makes no loop.
const ClassInfo& TrafficCar::classInfo() {
    static const ClassInfo info = ClassBuilder<TrafficCar>("TrafficCar")
                                      .field("waypoints", &TrafficCar::waypoints)
                                      .minItems(2)
                                      .field("speed", &TrafficCar::speed)
                                      .nonNegative()
                                      .field("spacing", &TrafficCar::spacing)
                                      .nonNegative()
                                      .field("laneWidth", &TrafficCar::laneWidth)
                                      .nonNegative()
                                      .field("acceleration", &TrafficCar::acceleration)
                                      .nonNegative()
                                      .field("deceleration", &TrafficCar::deceleration)
                                      .nonNegative()
                                      .build();
    return info;
}

void TrafficCar::onActivated() {
    if (KitSystem::alive()) KitSystem::instance().join(this);
}
void TrafficCar::onDeactivated() {
    if (KitSystem::alive()) KitSystem::instance().leave(this);
}

// Unlike the car's, these waypoints carry no minimum count. nextIndex is a field too, so a walk
// can begin part of the way along.
const ClassInfo& Pedestrian::classInfo() {
    static const ClassInfo info = ClassBuilder<Pedestrian>("Pedestrian")
                                      .field("waypoints", &Pedestrian::waypoints)
                                      .field("speed", &Pedestrian::speed)
                                      .nonNegative()
                                      .field("mode", &Pedestrian::mode)
                                      .field("stopDistance", &Pedestrian::stopDistance)
                                      .nonNegative()
                                      .field("turnSpeed", &Pedestrian::turnSpeed)
                                      .nonNegative()
                                      .field("nextIndex", &Pedestrian::nextIndex)
                                      .nonNegative()
                                      .build();
    return info;
}

void Pedestrian::onActivated() {
    if (KitSystem::alive()) KitSystem::instance().join(this);
}
void Pedestrian::onDeactivated() {
    // A person switched off while waiting must not still report waiting(). nextIndex and direction
    // are left alone, so the walk goes on from the same place.
    waiting_ = false;
    if (KitSystem::alive()) KitSystem::instance().leave(this);
}

void registerTrafficKit() {
    auto& r = ClassRegistry::instance();
    r.add(TrafficCar::classInfo());
    r.add(Pedestrian::classInfo());
}

}  // namespace fw
