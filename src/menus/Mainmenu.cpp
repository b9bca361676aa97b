// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/Mainmenu.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "state/DeviceTier.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"

// Describes the main menu to the scene loader and carries out its buttons. At start-up it settles
// the device tier and quality level, puts the loading panel up and leaves a timed sequence to swap
// that panel for the menu and its backdrop. The button handlers keep no state here: they hand over
// to the engine, the platform or the vehicle kit.
const fw::ClassInfo& Mainmenu::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<Mainmenu>("Mainmenu")
                                          .field("Loading", &Mainmenu::loadingPanel)
                                          .required()
                                          .field("mainmenu", &Mainmenu::menuPanel)
                                          .required()
                                          .field("ENV", &Mainmenu::backdrop)
                                          .required()
                                          .field("TotalCoins", &Mainmenu::coinLabel)
                                          .required()
                                          .op("play", &Mainmenu::play)
                                          .op("barbaadi", &Mainmenu::barbaadi)
                                          .op("Ad", &Mainmenu::Ad)
                                          .op("SetMobileController", &Mainmenu::SetMobileController)
                                          .staticField("camfar", &fw::currentDeviceTier)
                                          .build();
    return info;
}

void Mainmenu::start() {
    // The tier is stored first because the next call uses it as the quality level. It is a shared
    // variable, so it outlasts this component and is readable from other scenes.
    fw::currentDeviceTier = fw::deviceTier(fw::systemMemoryMB());
    fw::setQualityLevel(fw::currentDeviceTier, true);
    loadingPanel->setActive(true);
    // The 3 s are not waited out here: the coin label and the time scale are set while the loading
    // panel is up.
    startSequence(Delay_Loaing());
    fw::setScreenNeverSleeps();
    coinLabel->text = std::to_string(fw::SavedPrefs::instance().getInt(fw::keys::TotalCash));
    // Same frame as the wait's start, so the 3 s run at full speed even after a pause.
    fw::setTimeScale(1.0f);
}

fw::Sequence Mainmenu::Delay_Loaing() {
    co_await fw::wait(3.0);
    loadingPanel->setActive(false);
    menuPanel->setActive(true);
    backdrop->setActive(true);
}

void Mainmenu::play() {
    fw::loadScene(fw::scenes::Showroom);
}

void Mainmenu::barbaadi() {
    fw::quitApplication();
}

// The platform opens only http and https links, without a shell, and logs a refusal.
void Mainmenu::Ad(const std::string& link) {
    fw::openURL(link);
}

void Mainmenu::SetMobileController(int index) {
    // The cases follow the order of the settings screen's scheme names: Buttons, Tilt, Steering
    // wheel, Joystick. A button passing 2 therefore picks the steering wheel, which that screen
    // then shows by name.
    switch (index) {
        case 0:
            fw::setControlScheme(fw::ControlScheme::TouchButtons);
            fw::debugLog("touch screen");
            break;
        case 1:
            fw::setControlScheme(fw::ControlScheme::Tilt);
            break;
        case 2:
            fw::setControlScheme(fw::ControlScheme::SteeringWheel);
            fw::debugLog("steering");
            break;
        case 3:
            fw::setControlScheme(fw::ControlScheme::Joystick);
            break;
        default:
            break;  // not a scheme of the kit: nothing changes
    }
}
