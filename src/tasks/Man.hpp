// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A man walking his path: while the vehicle is near he stops on his path (his "walk"
// parameter is set) and goes on 1 s after the vehicle has gone.
#include "platform/core/Behaviour.hpp"

class Man : public fw::Behaviour {
    FW_COMPONENT(Man)

  public:
    void onTriggerEnter(fw::Collider& other) override;
    void onTriggerExit(fw::Collider& other) override;

    fw::Sequence Delay_3sec();

  private:
    // Near: "walk" set and the path follower held; not near: the other way round.
    void vehicleNear(bool near);
};
