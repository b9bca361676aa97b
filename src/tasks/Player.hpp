// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Task script of the vehicle, one class for both modes ("Player1" on the farming
// vehicles, "Player2" on the wheat ones): turns the level's tagged trigger points into the
// scripted course as the level's plan says (tasks/LevelPlan.hpp), sets up the attachments
// of the level and runs the implements' animations on its strips.
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/time/Sequence.hpp"
#include "state/Modes.hpp"
#include "tasks/LevelSteps.hpp"
#include "tasks/ModeClass.hpp"

class LevelHost;
class LevelPlan;

class Player : public fw::Behaviour {
    FW_MODE_SCRIPT(Player)

    std::vector<fw::SceneObject*> attachments;  // shown by the levels that use them
    LevelHost* manager = nullptr;               // set by the manager that spawned the vehicle
    fw::SceneObject* finishCamera = nullptr;
    std::vector<fw::Animator*> implementAnimators;

    const modes::Mode& mode() const { return *mode_; }

    void start() override;
    void onTriggerEnter(fw::Collider& other) override;
    void onTriggerStay(fw::Collider& other) override;
    void onTriggerExit(fw::Collider& other) override;

  private:
    levelsteps::Scope scope(fw::SceneObject* point = nullptr);
    const LevelPlan* stripPlan() const;
    fw::Sequence pickUp(fw::SceneObject* coin);
};
