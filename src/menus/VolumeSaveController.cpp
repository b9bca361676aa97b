// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/VolumeSaveController.hpp"

#include <string>

#include "platform/core/Notices.hpp"
#include "platform/core/Process.hpp"
#include "platform/store/SaveFailure.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "state/ChosenVolume.hpp"
#include "state/SaveKeys.hpp"

const fw::ClassInfo& VolumeSaveController::classInfo() {
    static const fw::ClassInfo info =
        fw::ClassBuilder<VolumeSaveController>("VolumeSaveController")
            .field("Volumeslider", &VolumeSaveController::Volumeslider)
            .required()
            .op("LoadValues", &VolumeSaveController::LoadValues)
            .op("VolumeSlider", &VolumeSaveController::VolumeSlider)
            .build();
    return info;
}

void VolumeSaveController::start() {
    // Silently: told to the slider's change binding, this 1.0 would be saved over the
    // player's choice before it is loaded.
    Volumeslider->setValueSilently(1.0f);
    LoadValues();
}

void VolumeSaveController::LoadValues() {
    const float v = fw::chosenVolume();
    Volumeslider->setValue(v);
    fw::setMasterVolume(v);
}

void VolumeSaveController::VolumeSlider() {
    try {
        fw::SavedPrefs::instance().setFloat(fw::keys::VolumeValue, Volumeslider->value());
    } catch (const fw::StoreError& e) {
        // The player still hears the choice for this run; loading the old value back
        // would throw the slider back under their finger.
        fw::saveFailed("The volume", e);
        fw::setMasterVolume(Volumeslider->value());
        return;
    }
    LoadValues();
}
