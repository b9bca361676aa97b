/*
 * Runs a level-selection screen from start-up to the change of scene. start() fills in the coins
 * and opens entries from the saved flags, SelectLevel() records the pick and schedules
 * Next_Scene(), and that loads the gameplay scene. The pick travels in the static LevelNo, so it
 * does not depend on this object outliving the scene.
 */
#include "menus/LevelSelection1.hpp"

#include <string>

#include "menus/LevelButtons.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"

int LevelSelection1::LevelNo = 0;

const fw::ClassInfo& LevelSelection1::classInfo() {
    // LevelButton has no required(): an empty list also passes the check and simply leaves nothing
    // to open.
    static const fw::ClassInfo info = fw::ClassBuilder<LevelSelection1>("LevelSelection1")
                                          .field("LevelButton", &LevelSelection1::LevelButton)
                                          .field("Loading", &LevelSelection1::Loading)
                                          .required()
                                          .field("anim", &LevelSelection1::anim)
                                          .required()
                                          .field("totalCoins", &LevelSelection1::totalCoins)
                                          .required()
                                          .op("SelectLevel", &LevelSelection1::SelectLevel)
                                          .op("Next_Scene", &LevelSelection1::Next_Scene)
                                          .op("Back", &LevelSelection1::Back)
                                          .staticField("LevelNo", &LevelSelection1::LevelNo)
                                          .check([](const LevelSelection1& s) {
                                              // An empty string means the scene is complete;
                                              // otherwise it names the first problem found.
                                              return menus::checkLevelScreen(s.LevelButton, s.anim);
                                          })
                                          .build();
    return info;
}

void LevelSelection1::start() {
    totalCoins->text = std::to_string(fw::SavedPrefs::instance().getInt(fw::keys::TotalCash));
    // Set before the sequence starts, because its 2 s are game time and would stretch under a
    // slowed clock.
    fw::setTimeScale(1.0f);
    startSequence(Delay_Anim());
    // The key function ties this screen to its own set of flags; LevelSelection2 passes levelWheat
    // instead.
    menus::openCompletedLevels(LevelButton, &fw::keys::level);
}

fw::Sequence LevelSelection1::Delay_Anim() {
    co_await fw::wait(2.0);
    anim->get<fw::Animator>()->setEnabled(false);
}

// A second pick within the 3 s replaces LevelNo and schedules a second call; whichever
// call fires first cancels the other, so the scene loads once, with the latest pick.
void LevelSelection1::SelectLevel(int LevelS) {
    fw::setTimeScale(1.0f);
    Loading->setActive(true);
    LevelNo = LevelS;
    invoke("Next_Scene", 3.0);
}

void LevelSelection1::Next_Scene() {
    // The string must match the one given to invoke(), or the call from an earlier pick would stay
    // pending.
    cancelInvoke("Next_Scene");
    fw::loadScene(fw::scenes::GameplayFarming);
}

void LevelSelection1::Back() {
    fw::loadScene(fw::scenes::ModeSelection);
}
