// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A horse walking its path beside the road: it stands still while the vehicle is near
// and walks on 3 s after the vehicle has gone.
#include "platform/core/Behaviour.hpp"

class Horse : public fw::Behaviour {
    FW_COMPONENT(Horse)

  public:
    void onTriggerEnter(fw::Collider& other) override;
    void onTriggerExit(fw::Collider& other) override;

    fw::Sequence Delay_3sec();

  private:
    void setWalking(bool walking);
};
