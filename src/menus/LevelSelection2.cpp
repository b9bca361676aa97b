/*
 * Runs the level selection that leads to the GameplayWheat scene, with the same flow as
 * LevelSelection1. What differs is the set of saved flags, the scene loaded and the static
 * LevelNo, which is separate for each class. A change to the shared flow has to be made in both
 * classes, except for the list handling, which lives in LevelButtons.
 */
#include "menus/LevelSelection2.hpp"

#include <string>

#include "menus/LevelButtons.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"

int LevelSelection2::LevelNo = 0;

const fw::ClassInfo& LevelSelection2::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<LevelSelection2>("LevelSelection2")
                                          .field("LevelButton", &LevelSelection2::LevelButton)
                                          .field("Loading", &LevelSelection2::Loading)
                                          .required()
                                          .field("anim", &LevelSelection2::anim)
                                          .required()
                                          .field("totalCoins", &LevelSelection2::totalCoins)
                                          .required()
                                          .op("SelectLevel", &LevelSelection2::SelectLevel)
                                          .op("Next_Scene", &LevelSelection2::Next_Scene)
                                          .op("Back", &LevelSelection2::Back)
                                          .staticField("LevelNo", &LevelSelection2::LevelNo)
                                          .check([](const LevelSelection2& s) {
                                              // Covers the Button and lock mark of each entry and
                                              // the Animator on anim, which the code below uses
                                              // without testing.
                                              return menus::checkLevelScreen(s.LevelButton, s.anim);
                                          })
                                          .build();
    return info;
}

void LevelSelection2::start() {
    totalCoins->text = std::to_string(fw::SavedPrefs::instance().getInt(fw::keys::TotalCash));
    // A time scale left at 0 by a pause would keep the wait in Delay_Anim() from ending.
    fw::setTimeScale(1.0f);
    startSequence(Delay_Anim());
    // Entry i is opened by the flag levelWheat(i), so progress in the other selection has no
    // effect on this list.
    menus::openCompletedLevels(LevelButton, &fw::keys::levelWheat);
}

fw::Sequence LevelSelection2::Delay_Anim() {
    co_await fw::wait(2.0);
    // Switches off only the controller; the anim object itself stays active.
    anim->get<fw::Animator>()->setEnabled(false);
}

// A second pick within the 3 s replaces LevelNo and schedules a second call; whichever
// call fires first cancels the other, so the scene loads once, with the latest pick.
void LevelSelection2::SelectLevel(int LevelS) {
    fw::setTimeScale(1.0f);
    Loading->setActive(true);
    LevelNo = LevelS;
    // The delay leaves Loading on display for 3 s before the scene changes.
    invoke("Next_Scene", 3.0);
}

void LevelSelection2::Next_Scene() {
    cancelInvoke("Next_Scene");
    fw::loadScene(fw::scenes::GameplayWheat);
}

void LevelSelection2::Back() {
    fw::loadScene(fw::scenes::ModeSelection);
}
