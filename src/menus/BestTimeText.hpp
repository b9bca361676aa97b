// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A level button's best time ("1:23.4") under its number, read when the screen opens for
// the level the button picks; empty while the level has none, and while its button is
// locked (the time sits where the lock mark does; a level played from the command line
// can have a time before it is open).
#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Reflect.hpp"

class BestTimeText : public fw::Behaviour {
    FW_COMPONENT(BestTimeText)

  public:
    void start() override;
    void update() override;

  private:
    std::string time_;  // the saved time as shown, "" none
    void show();
};
