// SPDX-License-Identifier: GPL-3.0-or-later
// One play through the menus, as a player goes: splash, main menu, showroom, mode
// selection, a level selection, and the gameplay load 3 s after a level is picked.
#include "MenuTestSupport.hpp"
#include "app/Boot.hpp"
#include "menus/LevelSelection.hpp"
#include "menus/Mainmenu.hpp"
#include "menus/VehicleSelection.hpp"
#include "menus/modeselection.hpp"
#include "state/LevelChoice.hpp"
#include "state/SaveKeys.hpp"
#include "state/VehicleChoice.hpp"

using namespace menutest;

namespace {

class MenuRoad : public MenuTest {};

TEST_F(MenuRoad, FromTheSplashToTheGameplayLoad) {
    fw::process().memoryOverrideMB = 4096;
    fw::setTimeScale(0.0f);  // the splash puts it back
    fw::startGame();
    EXPECT_EQ(sceneName(), "Splash");
    frames(2);  // the splash asks for the main menu at once; its first frame follows
    ASSERT_EQ(sceneName(), "Mainmenu");
    EXPECT_EQ(fw::timeScale(), 1.0f);

    auto& menu = script<Mainmenu>();
    EXPECT_TRUE(menu.loadingPanel->activeSelf());
    EXPECT_FALSE(press("Canvas/Menu/Play"));  // the menu panel is not up yet
    pastWait(3.0);
    EXPECT_FALSE(menu.loadingPanel->activeSelf());
    EXPECT_TRUE(menu.menuPanel->activeSelf());
    EXPECT_TRUE(menu.backdrop->activeSelf());

    ASSERT_TRUE(press("Canvas/Menu/Play"));
    frames(2);
    ASSERT_EQ(sceneName(), "Vehicale Selection");
    pastWait(3.0);
    auto& showroom = script<VehicleSelection>();
    EXPECT_EQ(showroom.priceLabel->text, "Owned");
    ASSERT_TRUE(press(*showroom.selectButton));
    frames(2);
    ASSERT_EQ(sceneName(), "Mode Selection");
    EXPECT_EQ(fw::chosenVehicle, 0);

    auto& modes = script<modeselection>();
    EXPECT_FALSE(modes.modePanel->activeSelf());
    pastWait(3.0);
    ASSERT_TRUE(modes.modePanel->activeSelf());
    ASSERT_TRUE(press("Canvas/Mode/Farming"));
    frames(2);
    ASSERT_EQ(sceneName(), "Level Selection");

    auto& levels = script<LevelSelection>();
    LoadWatch watch;
    ASSERT_TRUE(press("Canvas/Levels/Grid/Level1"));
    EXPECT_TRUE(levels.loadingPanel->activeSelf());
    EXPECT_EQ(fw::chosenFarmingLevel, 0);
    toFrameBefore(3.0);
    EXPECT_EQ(watch.loads, 0);
    EXPECT_EQ(sceneName(), "Level Selection");
    frames(1);
    EXPECT_EQ(watch.loads, 1);
    EXPECT_TRUE(reached("Gameplay")) << fw::engine().lastLoadError;
}

// The wheat road, with a completed level opening its button and the pick starting it.
TEST_F(MenuRoad, WheatModeFromModeSelection) {
    prefs().setInt(fw::keys::levelWheat(2), 1);
    enter("Mode Selection");
    pastWait(3.0);
    ASSERT_TRUE(press("Canvas/Mode/Wheat"));
    frames(2);
    ASSERT_EQ(sceneName(), "Level Selection 1");
    auto& levels = script<LevelSelection>();
    fw::SceneObject& third = *levels.levelButtons[2];  // starts level 3
    EXPECT_FALSE(third.child(0)->activeSelf());
    ASSERT_TRUE(press(third));
    EXPECT_EQ(fw::chosenWheatLevel, 3);
    pastWait(3.0);
    EXPECT_TRUE(reached("Gameplay_Wheat")) << fw::engine().lastLoadError;
    EXPECT_EQ(fw::chosenFarmingLevel, 0);
}

// The back buttons lead one step back along the road.
TEST_F(MenuRoad, BackButtons) {
    struct Case {
        const char* from;
        const char* button;
        const char* to;
    } cases[] = {
        {"Vehicale Selection", "Canvas/Vehical_Panel/Back", "Mainmenu"},
        {"Mode Selection", "Canvas/Mode/Back", "Vehicale Selection"},
        {"Level Selection", "Canvas/Levels/Back", "Mode Selection"},
        {"Level Selection 1", "Canvas/Levels/Back", "Mode Selection"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        enter(c.from);
        pastWait(3.0);
        ASSERT_TRUE(press(c.button));
        frames(2);
        EXPECT_EQ(sceneName(), c.to);
    }
}

// Both second names reach their scene.
TEST_F(MenuRoad, SecondNamesReachTheSameScenes) {
    enter("mainmenu");
    EXPECT_NO_THROW(script<Mainmenu>());
    enter("Levelselection");
    EXPECT_EQ(&script<LevelSelection>().mode(), &modes::farming);
}

}  // namespace
