// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The level's ghost between the store and the run: the saved best run put in the race at
// the start of a level, the recorded run saved with a new best time.
#include <string>
#include <vector>

#include "platform/core/Reflect.hpp"
#include "platform/store/SavedPrefs.hpp"

namespace fw {

// Races the saved ghost of the level when there is one that reads right; a damaged or
// mismatched row (bytes, version, vehicle, length) is dropped with one log line.
// `vehicles` are the level's vehicle templates, which the row's vehicle index names.
void raceSavedGhost(const SavedPrefs& prefs, const std::string& mode, int level,
                    const std::vector<ObjectTemplate>& vehicles);

// Saves the run the ghost recorder holds as the level's ghost, with the run's time; meant
// for the reward's transaction. Does nothing when nothing was recorded.
void saveRecordedGhost(SavedPrefs& prefs, const std::string& mode, int level, double time);

}  // namespace fw
