// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/AllCoinsMark.hpp"
#include "menus/BestTimeText.hpp"
#include "menus/Bottom_Banner.hpp"
#include "menus/Interstitial.hpp"
#include "menus/LevelSelection.hpp"
#include "menus/Mainmenu.hpp"
#include "menus/Music.hpp"
#include "menus/PanelCloser.hpp"
#include "menus/Settings.hpp"
#include "menus/SettingsOpener.hpp"
#include "menus/Splash.hpp"
#include "menus/Top_Banners.hpp"
#include "menus/VehicleFigures.hpp"
#include "menus/VehicleSelection.hpp"
#include "menus/VolumeSaveController.hpp"
#include "menus/modeselection.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Reflect.hpp"
#include "state/DeviceTier.hpp"
#include "state/LevelChoice.hpp"
#include "state/MusicTrack.hpp"
#include "state/SettingsReturn.hpp"
#include "state/VehicleChoice.hpp"

namespace fw {

// Adds this subsystem's script classes to the class registry, and puts the selections
// that the menus carry from scene to scene back to their start values on a process reset.
void registerMenuScripts() {
    // Fills the registry with one class table per menu script and hooks the menus' shared
    // selections into the process reset. The tables are added on each call, while the reset
    // handler is registered on the first call only.
    auto& r = ClassRegistry::instance();
    r.add(Splash::classInfo());
    r.add(Mainmenu::classInfo());
    r.add(modeselection::classInfo());
    r.add(VehicleSelection::classInfo());
    // One C++ class stands behind both level screens; each mode brings its own script name, so the
    // two tables are separate entries.
    r.add(LevelSelection::classInfo(modes::farming));
    r.add(LevelSelection::classInfo(modes::wheat));
    r.add(Music::classInfo());
    r.add(VolumeSaveController::classInfo());
    r.add(BestTimeText::classInfo());
    r.add(AllCoinsMark::classInfo());
    r.add(Top_Banners::classInfo());
    r.add(Bottom_Banner::classInfo());
    r.add(Interstitial::classInfo(Interstitial::kAboveLowMemory));
    r.add(Interstitial::classInfo(Interstitial::kEveryDevice));
    r.add(PanelCloser::classInfo());
    r.add(Settings::classInfo());
    r.add(VehicleFigures::classInfo());
    r.add(SettingsOpener::classInfo());

    // The initializer of a function-local static runs once, so calling this function again does
    // not stack up further reset handlers.
    static const bool resetsRegistered = [] {
        onProcessReset([] {
            currentDeviceTier = 0;
            chosenVehicle = 0;
            // Here -1 means that no scene is remembered, and Settings::Back then goes to the main
            // menu. Zero would not do, since Back takes it as a scene to return to.
            settingsOpenedFrom = -1;
            chosenFarmingLevel = 0;
            chosenWheatLevel = 0;
            menuMusicTrack = 0;
        });
        return true;
    }();
    (void)resetsRegistered;
}

}  // namespace fw
