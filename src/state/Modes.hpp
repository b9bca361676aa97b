// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two modes of play, farming and wheat, as data: one constant each, set before any
// code runs (constinit). The scripts are written once and read what differs between the
// modes from here; what differs between the levels of a mode is in the scene files (each
// level root's LevelPlan).
#include <initializer_list>
#include <string>
#include <string_view>

namespace modes {

struct Mode {
    // The level side
    std::string_view name;  // "farming" or "wheat": ghosts, replays and the autopilot
    int slot;               // 0 or 1: where the mode's running level manager is kept
    // The class names of the level scripts, as scene files and scenarios spell them.
    const char* managerClass;
    const char* taskClass;
    const char* changerClass;
    const char* gameplayScene;
    const char* levelSelectionScene;
    // The tags the scene designer puts on the mode's trigger objects.
    std::string_view coinTag;
    std::string_view taskPointTag;
    std::string_view stripTag;
    std::string_view patchTag;
    // The lengths of the attachment and moving-part lists of the mode's vehicles.
    int attachments;
    int implementAnimators;
    // The moving parts that stop when the player's vehicle leaves a strip.
    std::initializer_list<int> stoppedOnLeave;
    // The saved keys of level n (counted from 0).
    std::string (*completionKey)(int n);
    std::string (*bestTimeKey)(int n);
    std::string (*bestCoinsKey)(int n);
    std::string (*allCoinsKey)(int n);

    // The menu side
    const char* levelSelectionScript;  // the level selection's script name in scene files

    // The level number chosen for the mode, counted from 0; the only place that reads it.
    int& levelNo() const;
};

extern const Mode farming;
extern const Mode wheat;

// The mode of a name ("farming", "wheat"), or nothing.
const Mode* modeNamed(std::string_view name);

}  // namespace modes
