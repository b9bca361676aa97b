// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Field surface changer, one class for both modes ("Materialchanger" in the farming
// vehicles, "Materialchanger1" in the wheat ones): counts the crop patches that enter its
// volume, grows the progress bar and, once the count reaches the level's target
// (tasks/LevelPlan.hpp), stops the vehicle and runs the level's closing view.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Reflect.hpp"
#include "state/Modes.hpp"
#include "tasks/ModeClass.hpp"

class FieldChanger : public fw::Behaviour {
    FW_MODE_SCRIPT(FieldChanger)

    int patches = 0;                     // counted so far
    fw::SceneObject* vehicle = nullptr;  // frozen when the level is won
    fw::SceneObject* closingCamera = nullptr;

    void onTriggerEnter(fw::Collider& other) override;

  private:
    void win();
};
