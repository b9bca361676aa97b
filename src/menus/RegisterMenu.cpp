#include "menus/AllCoinsMark.hpp"
#include "menus/BestTimeText.hpp"
#include "menus/Bottom_Banner.hpp"
#include "menus/Interstitial.hpp"
#include "menus/Interstitial1.hpp"
#include "menus/LevelSelection1.hpp"
#include "menus/LevelSelection2.hpp"
#include "menus/Mainmenu.hpp"
#include "menus/Music.hpp"
#include "menus/PanelCloser.hpp"
#include "menus/Settings.hpp"
#include "menus/VehicleFigures.hpp"
#include "menus/SettingsOpener.hpp"
#include "menus/Splash.hpp"
#include "menus/Top_Banners.hpp"
#include "menus/VehicleSelection.hpp"
#include "menus/VolumeSaveController.hpp"
#include "menus/modeselection.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

// Adds this subsystem's script classes to the class registry, and puts the selections
// that the menus carry from scene to scene back to their start values on a process reset.
void registerMenuScripts() {
    auto& r = ClassRegistry::instance();
    r.add(Splash::classInfo());
    r.add(Mainmenu::classInfo());
    r.add(modeselection::classInfo());
    r.add(VehicleSelection::classInfo());
    r.add(LevelSelection1::classInfo());
    r.add(LevelSelection2::classInfo());
    r.add(Music::classInfo());
    r.add(VolumeSaveController::classInfo());
    r.add(BestTimeText::classInfo());
    r.add(AllCoinsMark::classInfo());
    r.add(Top_Banners::classInfo());
    r.add(Bottom_Banner::classInfo());
    r.add(Interstitial::classInfo());
    r.add(Interstitial1::classInfo());
    r.add(PanelCloser::classInfo());
    r.add(Settings::classInfo());
    r.add(VehicleFigures::classInfo());
    r.add(SettingsOpener::classInfo());

    static const bool resetsRegistered = [] {
        onProcessReset([] {
            Mainmenu::camfar = 0;
            VehicleSelection::_index = 0;
            SettingsOpener::openedFrom = -1;
            LevelSelection1::LevelNo = 0;
            LevelSelection2::LevelNo = 0;
            Music::_index = 0;
        });
        return true;
    }();
    (void)resetsRegistered;
}

}  // namespace fw
