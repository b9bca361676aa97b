// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/core/Behaviour.hpp"

namespace fw {

// Turns its object about its own up axis while the player drags sideways, and lets it
// drift on slowly after the drag (the showroom's turntable).
class camround : public Behaviour {
    FW_COMPONENT(camround)
public:
    float f_lastX = 0.0f;  // the negated "Mouse X" value of the latest held frame
    float f_difX = 0.5f;   // turn of the current frame, degrees
    int i_direction = 1;
    void start() override;
    void update() override;
};

}  // namespace fw
