// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/SettingsOpener.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "state/SettingsReturn.hpp"

// Opens the settings in one of two ways: with an overlay set, it swaps panels inside the running
// scene, otherwise it records the current scene's build index and loads the settings scene, whose
// Back reads that index to return.
const fw::ClassInfo& SettingsOpener::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<SettingsOpener>("SettingsOpener")
                                          .field("overlay", &SettingsOpener::overlay)
                                          .field("hide", &SettingsOpener::hide)
                                          .op("Open", &SettingsOpener::Open)
                                          .staticField("openedFrom", &fw::settingsOpenedFrom)
                                          .build();
    return info;
}

void SettingsOpener::Open() {
    if (overlay) {
        if (hide) hide->setActive(false);
        overlay->setActive(true);
        return;
    }
    fw::Scene* here = fw::engine().scene();
    // Must be stored before the load is requested; -1 stands for no current scene.
    fw::settingsOpenedFrom = here ? here->buildIndex : -1;
    fw::loadScene("Settings");
}
