// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/modeselection.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"

const fw::ClassInfo& modeselection::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<modeselection>("modeselection")
                                          .field("Loading", &modeselection::loadingPanel)
                                          .required()
                                          .field("Mode", &modeselection::modePanel)
                                          .required()
                                          .field("TotalCoins", &modeselection::coinLabel)
                                          .required()
                                          .op("play", &modeselection::play)
                                          .op("play_Wheat", &modeselection::play_Wheat)
                                          .op("Back", &modeselection::Back)
                                          .op("Ad", &modeselection::Ad)
                                          .build();
    return info;
}

// No time-scale change here: the showroom and both level selections, the only ways in,
// set it to 1 when they start.
void modeselection::start() {
    fw::setScreenNeverSleeps();
    coinLabel->text = std::to_string(fw::SavedPrefs::instance().getInt(fw::keys::TotalCash));
    loadingPanel->setActive(true);
    startSequence(Delay_Loaing());
}

fw::Sequence modeselection::Delay_Loaing() {
    co_await fw::wait(3.0);
    loadingPanel->setActive(false);
    modePanel->setActive(true);
}

void modeselection::play() {
    fw::loadScene(fw::scenes::LevelSelectionFarming);
}

void modeselection::play_Wheat() {
    fw::loadScene(fw::scenes::LevelSelectionWheat);
}

void modeselection::Back() {
    fw::loadScene(fw::scenes::Showroom);
}

// The platform opens only http and https links, without a shell, and logs a refusal.
void modeselection::Ad(const std::string& link) {
    fw::openURL(link);
}
