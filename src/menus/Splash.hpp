// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up scene's script: hands over to the main menu at once.
#include "platform/core/Behaviour.hpp"

class Splash : public fw::Behaviour {
    FW_COMPONENT(Splash)
  public:
    void start() override;
};
