// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Advert hook: the medium-rectangle banner at the bottom-left while its object is active,
// on devices above the low-memory line only.
#include "platform/core/Behaviour.hpp"

class Bottom_Banner : public fw::Behaviour {
    FW_COMPONENT(Bottom_Banner)
  public:
    void onEnable() override;
    void onDisable() override;
};
