// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Marks the choice of one driving-control scheme as selected: its mark shows while the
// process-wide scheme is this one (the main menu's four control buttons each carry one).
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace fw {

class ControlSchemeChoice : public Behaviour {
    FW_COMPONENT(ControlSchemeChoice)
  public:
    int scheme = 0;               // 0 buttons, 1 tilt, 2 steering wheel, 3 joystick
    SceneObject* mark = nullptr;  // shown while this scheme is the chosen one

    void start() override;
    void update() override;
};

}  // namespace fw
