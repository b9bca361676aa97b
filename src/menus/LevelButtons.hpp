// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both level-selection screens do with their level buttons at start-up.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.hpp"
#include "state/Modes.hpp"

namespace menus {

// Opens entry i of the list when the saved flag key(i) holds exactly 1: its button
// becomes pressable and its child 0, the lock mark, is hidden. Any other value leaves
// the entry as the scene set it up; nothing is ever locked here.
// What a level selection needs of its scene: every entry of the list carries a button
// and a lock mark (child 0), and `anim` an animation controller. "" when all is there.
std::string checkLevelScreen(const std::vector<fw::SceneObject*>& buttons,
                             const fw::SceneObject* anim);

void openCompletedLevels(const std::vector<fw::SceneObject*>& buttons, std::string (*key)(int));

// Whether the object sits on a level button that is still locked (the nearest button up
// its parents is not pressable): what a button shows of a level's record waits for it.
bool onLockedButton(const fw::SceneObject& o);

// The level that the nearest button up the object's parents picks (its click calls a level
// selection's SelectLevel), with that screen's mode: what a button's record shows is the
// record of the level it starts. Nothing when the object sits on no such button.
struct ButtonLevel {
    const modes::Mode* mode;
    int level;
};
std::optional<ButtonLevel> levelOfButton(const fw::SceneObject& o);
// The check of a widget that shows a level's record: "" when it sits on a level button.
std::string checkOnLevelButton(const fw::SceneObject& o);

}  // namespace menus
