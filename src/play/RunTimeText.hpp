// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The win panel's line about the run: "Time 1:23.4" on its own label, the course coins
// picked up ("3/9 coins") on the label `coins` beside it, and the "New best!" mark shown
// when the run was saved as the level's best time. Game-side: no level manager reads or
// drives it.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Reflect.hpp"

class RunTimeText : public fw::Behaviour {
    FW_COMPONENT(RunTimeText)

  public:
    fw::SceneObject* newBest = nullptr;
    fw::SceneObject* coins = nullptr;

    // Each frame: the best time is settled a little after the panel shows (the reward's
    // commit), so the panel follows the clock rather than reading it once.
    void update() override;
};
