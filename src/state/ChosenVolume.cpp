// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/ChosenVolume.hpp"

#include "platform/core/Process.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "state/SaveKeys.hpp"

namespace fw {

// Looks for the key among the saved entries before reading it, so that a saved 0.0 stays apart
// from no entry, which gives 1.0.
float chosenVolume() {
    auto& prefs = SavedPrefs::instance();
    for (const auto& e : prefs.all())
        if (e.key == keys::VolumeValue) return prefs.getFloat(keys::VolumeValue);
    return 1.0f;
}

void restoreChosenVolume() {
    setMasterVolume(chosenVolume());
}

}  // namespace fw
