/*
 * Opens the settings in one of two ways, depending on whether overlay is set. The overlay path
 * loads nothing and leaves openedFrom alone; the scene path records the current scene there for
 * Settings::Back to read.
 */
#include "menus/SettingsOpener.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"

int SettingsOpener::openedFrom = -1;

const fw::ClassInfo& SettingsOpener::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<SettingsOpener>("SettingsOpener")
                                          .field("overlay", &SettingsOpener::overlay)
                                          .field("hide", &SettingsOpener::hide)
                                          .op("Open", &SettingsOpener::Open)
                                          .staticField("openedFrom", &SettingsOpener::openedFrom)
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
    // Recorded before the load is requested; without a current scene, -1 sends Back to the main
    // menu.
    openedFrom = here ? here->buildIndex : -1;
    fw::loadScene("Settings");
}
