// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/LevelSelection.hpp"

#include <string>

#include "menus/LevelButtons.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"

namespace {

// Builds one class table per mode and runs the level screen described by it. On start-up the
// screen fills the coin label, starts a timed sequence that ends the opening animation, and opens
// the buttons of completed levels. A pick passes through SelectLevel, which writes the level
// number into the mode, and then through the delayed Next_Scene. Because the number lives in the
// mode and not in the component, it is still there once the gameplay scene has replaced this one.
fw::ClassInfo buildInfo(const modes::Mode& mode) {
    fw::ClassInfo info = fw::ClassBuilder<LevelSelection>(mode.levelSelectionScript)
                             .field("LevelButton", &LevelSelection::levelButtons)
                             .field("Loading", &LevelSelection::loadingPanel)
                             .required()
                             .field("anim", &LevelSelection::openingAnimation)
                             .required()
                             .field("totalCoins", &LevelSelection::coinLabel)
                             .required()
                             .op("SelectLevel", &LevelSelection::SelectLevel)
                             .op("Next_Scene", &LevelSelection::Next_Scene)
                             .op("Back", &LevelSelection::Back)
                             .staticField("LevelNo", &mode.levelNo())
                             .check([](const LevelSelection& s) {
                                 return menus::checkLevelScreen(s.levelButtons, s.openingAnimation);
                             })
                             .build();
    // The class's default argument is the farming mode, so the factory has to pass the mode
    // itself. The lambda holds a reference, so the mode must outlive the table.
    info.make = [&mode] { return std::make_unique<LevelSelection>(mode); };
    return info;
}

}  // namespace

const fw::ClassInfo& LevelSelection::classInfo(const modes::Mode& mode) {
    static const fw::ClassInfo farming = buildInfo(modes::farming);
    static const fw::ClassInfo wheat = buildInfo(modes::wheat);
    // Modes are told apart by address: a copy of the wheat mode would get the farming table.
    return &mode == &modes::wheat ? wheat : farming;
}

void LevelSelection::start() {
    coinLabel->text = std::to_string(fw::SavedPrefs::instance().getInt(fw::keys::TotalCash));
    fw::setTimeScale(1.0f);
    startSequence(stopOpeningAnimation());
    menus::openCompletedLevels(levelButtons, mode_->completionKey);
}

fw::Sequence LevelSelection::stopOpeningAnimation() {
    co_await fw::wait(2.0);
    // The result is used without a test because the table's check asks for an animation controller
    // on this object.
    openingAnimation->get<fw::Animator>()->setEnabled(false);
}

// A second pick within the 3 s replaces the chosen level and schedules a second call;
// whichever call fires first cancels the other, so the scene loads once, with the latest
// pick.
void LevelSelection::SelectLevel(int level) {
    fw::setTimeScale(1.0f);
    loadingPanel->setActive(true);
    mode_->levelNo() = level;
    invoke("Next_Scene", 3.0);
}

void LevelSelection::Next_Scene() {
    cancelInvoke("Next_Scene");
    fw::loadScene(mode_->gameplayScene);
}

void LevelSelection::Back() {
    fw::loadScene(fw::scenes::ModeSelection);
}
