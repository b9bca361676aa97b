// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figures a showroom panel gives of a vehicle, measured from the vehicle's own template when
// the panel first shows: how long it takes from a standstill to 30 km/h, its turning
// circle, and the speed it really settles at, its own and under each of the levels' top
// speed presets. The kit drives the template's car controller on flat ground to get them,
// so the panel says what the vehicle does in play, not what someone once typed.
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/ui/Widgets.hpp"

class VehicleFigures : public fw::Behaviour {
    FW_COMPONENT(VehicleFigures)
  public:
    fw::ObjectTemplate vehicle;  // the gameplay scenes' template of this vehicle
    // The maximum speeds the levels' presets set (km/h), in the order of their buttons.
    std::vector<float> presetSpeeds;
    fw::TextLabel* acceleration = nullptr;
    fw::TextLabel* turning = nullptr;
    fw::TextLabel* topSpeed = nullptr;
    fw::TextLabel* presets = nullptr;

    void start() override;
};
