// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A level button's coin mark: shown once the level the button picks has been won with
// every coin of its course (its saved flag is 1), hidden while the button is locked, like
// the best time beside it. Game-side: no level selection reads or drives it.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Reflect.hpp"

class AllCoinsMark : public fw::Behaviour {
    FW_COMPONENT(AllCoinsMark)

  public:
    void start() override;
    void update() override;

  private:
    bool won_ = false;
    void show();
};
