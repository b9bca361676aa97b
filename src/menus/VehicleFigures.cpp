// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/VehicleFigures.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/RigidBody.hpp"

// Fills the panel's labels once, in start(), from the car controller and rigid body found on the
// vehicle's template. Controller and mass go to the kit's handlingOf and settledSpeedKmh, and
// their results become text. Nothing is refreshed afterwards. If either component is absent, the
// acceleration label carries the message and the other labels keep their text.
const fw::ClassInfo& VehicleFigures::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<VehicleFigures>("VehicleFigures")
                                          .field("vehicle", &VehicleFigures::vehicle)
                                          .required()
                                          .field("presetSpeeds", &VehicleFigures::presetSpeeds)
                                          .field("acceleration", &VehicleFigures::acceleration)
                                          .required()
                                          .field("turning", &VehicleFigures::turning)
                                          .required()
                                          .field("topSpeed", &VehicleFigures::topSpeed)
                                          .required()
                                          .field("presets", &VehicleFigures::presets)
                                          .build();
    return info;
}

namespace {

// Whole km/h it really holds: a vehicle settling at 29.6 does not do 30.
std::string kmh(float v) {
    // The small addition absorbs float error before the floor: 29.9995 gives 30, while 29.6 still
    // gives 29.
    return std::to_string(static_cast<long>(std::floor(v + 1e-3f)));
}

}  // namespace

void VehicleFigures::start() {
    const fw::SceneObject& v = *vehicle.source;
    const fw::CarController* car = v.get<fw::CarController>();
    const fw::RigidBody* body = v.get<fw::RigidBody>();
    if (!car || !body) {
        acceleration->text = "No handling data";
        return;
    }
    const float mass = body->mass;
    const fw::Handling h = fw::handlingOf(*car, mass);
    char buf[64];
    // Zero or less means the speed is not reached, so it must not be printed as a time.
    if (h.secondsTo30 > 0.0f)
        std::snprintf(buf, sizeof buf, "0-30 km/h in %.1f s", static_cast<double>(h.secondsTo30));
    else
        std::snprintf(buf, sizeof buf, "Never reaches 30 km/h");
    acceleration->text = buf;
    std::snprintf(buf, sizeof buf, "Turning circle %.0f m", static_cast<double>(h.turningCircle));
    turning->text = buf;
    topSpeed->text = "Top speed " + kmh(fw::settledSpeedKmh(*car, mass, car->maxSpeed)) + " km/h";
    // This label is the one that may be left unset.
    if (!presets) return;
    std::string p = "Presets:";
    // The separator depends on the position: settled speeds of 20 and 30 read "Presets: 20 / 30".
    for (std::size_t i = 0; i < presetSpeeds.size(); ++i)
        p += (i ? " / " : " ") + kmh(fw::settledSpeedKmh(*car, mass, presetSpeeds[i]));
    presets->text = p;
}
