// SPDX-License-Identifier: GPL-3.0-or-later
// The two level-selection screens: which buttons open, the delayed start of a level,
// and leaving while a level loads.
#include "MenuTestSupport.hpp"
#include "menus/LevelSelection.hpp"
#include "platform/core/Components.hpp"
#include "state/LevelChoice.hpp"
#include "state/Modes.hpp"
#include "state/SaveKeys.hpp"

using namespace menutest;

namespace {

class LevelSelectionTest : public MenuTest {
  protected:
    // Which entries of the list are open (pressable, lock hidden); they must agree.
    static std::vector<bool> openEntries(const std::vector<fw::SceneObject*>& buttons) {
        std::vector<bool> open;
        for (fw::SceneObject* b : buttons) {
            bool pressable = interactable(*b);
            EXPECT_EQ(pressable, !b->child(0)->activeSelf()) << b->path();
            open.push_back(pressable);
        }
        return open;
    }
};

// Each screen by the name it is loaded under, with the script name its scene file uses
// and the selection that its picks land in.
struct Screen {
    const char* scene;
    const char* script;
    const modes::Mode* mode;
    const char* gameplay;
    int* chosenLevel;
    int* otherModesLevel;
    std::string (*levelWon)(int);
    std::string (*bestTime)(int);
};
const Screen kScreens[] = {
    {"Level Selection", "LevelSelection1", &modes::farming, "Gameplay", &fw::chosenFarmingLevel,
     &fw::chosenWheatLevel, &fw::keys::level, &fw::keys::bestTime},
    {"Level Selection 1", "LevelSelection2", &modes::wheat, "Gameplay_Wheat", &fw::chosenWheatLevel,
     &fw::chosenFarmingLevel, &fw::keys::levelWheat, &fw::keys::bestTimeWheat},
};

// A fresh install: only the first level's button is open (set up so in the scene), the
// coin label reads 0, a locked button does nothing and the first level's button picks
// level 0.
TEST_F(LevelSelectionTest, FreshInstallOpensOnlyTheFirstLevel) {
    for (const Screen& c : kScreens) {
        SCOPED_TRACE(c.scene);
        *c.chosenLevel = 7;
        enter(c.scene);
        auto& ls = script<LevelSelection>();
        EXPECT_EQ(ls.info().name, c.script);
        EXPECT_EQ(&ls.mode(), c.mode);
        EXPECT_EQ(ls.coinLabel->text, "0");
        EXPECT_FALSE(ls.loadingPanel->activeSelf());
        EXPECT_EQ(openEntries(ls.levelButtons), std::vector<bool>(ls.levelButtons.size(), false));
        EXPECT_FALSE(press(*ls.levelButtons[0]));
        EXPECT_FALSE(ls.loadingPanel->activeSelf());
        EXPECT_EQ(*c.chosenLevel, 7);
        ASSERT_TRUE(press("Canvas/Levels/Grid/Level1"));
        EXPECT_TRUE(ls.loadingPanel->activeSelf());
        EXPECT_EQ(*c.chosenLevel, 0);
    }
}

// Entry i starts level i + 1 and opens once level i is completed, on both screens; each
// button calls its own screen's script.
TEST_F(LevelSelectionTest, EachButtonStartsTheLevelAfterTheOneThatOpensIt) {
    for (const Screen& c : kScreens) {
        SCOPED_TRACE(c.scene);
        enter(c.scene);
        auto& ls = script<LevelSelection>();
        ASSERT_EQ(ls.levelButtons.size(), 9u);
        for (std::size_t i = 0; i < ls.levelButtons.size(); ++i) {
            auto* b = ls.levelButtons[i]->get<fw::Button>();
            ASSERT_EQ(b->onClick.size(), 1u);
            EXPECT_EQ(b->onClick[0].target, &ls);
            EXPECT_EQ(b->onClick[0].op, "SelectLevel");
            EXPECT_EQ(std::get<int>(b->onClick[0].arg), static_cast<int>(i) + 1);
        }
    }
}

TEST_F(LevelSelectionTest, OnlyFlagsOfExactlyOneOpenTheirOwnEntryOfTheirOwnMode) {
    prefs().setInt(fw::keys::level(0), 1);
    prefs().setInt(fw::keys::level(3), 1);
    prefs().setInt(fw::keys::level(4), 2);
    prefs().setInt(fw::keys::level(5), -1);
    prefs().setInt(fw::keys::level(9), 1);  // beyond the list: never read
    prefs().setInt(fw::keys::levelWheat(1), 1);

    enter("Level Selection");
    std::vector<bool> farming(9, false);
    farming[0] = farming[3] = true;
    EXPECT_EQ(openEntries(script<LevelSelection>().levelButtons), farming);

    enter("Level Selection 1");
    std::vector<bool> wheat(9, false);
    wheat[1] = true;
    EXPECT_EQ(openEntries(script<LevelSelection>().levelButtons), wheat);
}

// A best time shows on its level's button only while the button is open: on a locked one
// it would lie over the lock mark (a level played from the command line has a time
// before the level before it is won). Each screen reads its own mode's times.
TEST_F(LevelSelectionTest, BestTimesShowOnOpenButtonsOnly) {
    const struct {
        const char* button;
        bool open;
        const char* shown;
    } cases[] = {
        {"Level1", true, "1:15.4"},
        {"Level3", false, ""},  // level 2 is not won
        {"Level5", true, "0:58.0"},
        {"Level6", false, ""},
    };
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.scene);
        prefs().setFloat(screen.bestTime(0), 75.4f);  // level 1, always open
        prefs().setFloat(screen.bestTime(2), 61.2f);  // level 3, open once level 2 is won
        prefs().setFloat(screen.bestTime(4), 58.0f);  // level 5, open once level 4 is won
        prefs().setInt(screen.levelWon(3), 1);
        enter(screen.scene);
        frames(2);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.button);
            auto& b = object(std::string("Canvas/Levels/Grid/") + c.button);
            EXPECT_EQ(interactable(b), c.open);
            EXPECT_EQ(object(b.path() + "/Best").get<fw::TextLabel>()->text, c.shown);
        }
        prefs().setFloat(screen.bestTime(0), 0.0f);
        prefs().setFloat(screen.bestTime(2), 0.0f);
        prefs().setFloat(screen.bestTime(4), 0.0f);
        prefs().setInt(screen.levelWon(3), 0);
    }
}

// The coin mark of a level won with every coin: on open buttons whose flag is exactly 1,
// in both modes, each with its own keys.
TEST_F(LevelSelectionTest, AllCoinsMarksShowOnOpenButtonsOnly) {
    prefs().setInt(fw::keys::allCoins(0), 1);  // level 1, always open
    prefs().setInt(fw::keys::allCoins(2), 1);  // level 3, locked: level 2 is not won
    prefs().setInt(fw::keys::allCoins(4), 1);  // level 5, open once level 4 is won
    prefs().setInt(fw::keys::level(3), 1);
    prefs().setInt(fw::keys::allCoins(6), 2);  // level 7: only 1 counts
    prefs().setInt(fw::keys::level(5), 1);
    prefs().setInt(fw::keys::allCoinsWheat(1), 1);  // wheat level 2, open
    prefs().setInt(fw::keys::levelWheat(0), 1);
    const struct {
        const char* scene;
        const char* button;
        bool shown;
    } cases[] = {
        {"Level Selection", "Level1", true},   {"Level Selection", "Level2", false},
        {"Level Selection", "Level3", false},  {"Level Selection", "Level5", true},
        {"Level Selection", "Level7", false},  {"Level Selection 1", "Level1", false},
        {"Level Selection 1", "Level2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.button);
        enter(c.scene);
        frames(2);
        auto& mark = object(std::string("Canvas/Levels/Grid/") + c.button + "/AllCoins");
        ASSERT_NE(mark.get<fw::Image>(), nullptr);
        EXPECT_EQ(mark.get<fw::Image>()->enabled(), c.shown);
    }
}

// Both screens: the second of two quick picks wins, and the mode's gameplay scene loads
// once, 3 s after the first pick; the other mode's level stays where it was.
TEST_F(LevelSelectionTest, TwoPicksWithinThreeSecondsLoadOnceWithTheSecond) {
    for (const Screen& c : kScreens) {
        SCOPED_TRACE(c.scene);
        *c.otherModesLevel = 7;
        prefs().setInt(c.levelWon(4), 1);
        enter(c.scene);
        LoadWatch watch;
        ASSERT_TRUE(press("Canvas/Levels/Grid/Level1"));  // level 0
        frames(60);
        ASSERT_TRUE(press("Canvas/Levels/Grid/Level6"));  // level 5
        EXPECT_EQ(*c.chosenLevel, 5);
        frames(framesFor(3.0) - 60 - 1);
        EXPECT_EQ(watch.loads, 0);
        frames(1);  // 3 s after the first pick
        EXPECT_EQ(watch.loads, 1);
        EXPECT_TRUE(reached(c.gameplay)) << fw::engine().lastLoadError;
        EXPECT_EQ(*c.chosenLevel, 5);
        EXPECT_EQ(*c.otherModesLevel, 7);
    }
}

TEST_F(LevelSelectionTest, BackWhileALevelLoadsLeavesForModeSelection) {
    enter("Level Selection");
    LoadWatch watch;
    ASSERT_TRUE(press("Canvas/Levels/Grid/Level1"));
    waitSeconds(1.5);
    ASSERT_TRUE(press("Canvas/Levels/Back"));
    frames(2);
    EXPECT_EQ(sceneName(), "Mode Selection");
    waitSeconds(3.0);
    EXPECT_EQ(watch.loads, 1);  // the back load only
    EXPECT_EQ(sceneName(), "Mode Selection");
}

TEST_F(LevelSelectionTest, WaitsRunAtFullSpeedEvenWhenEnteredPaused) {
    fw::setTimeScale(0.0f);  // the level button of a paused level does not reset it
    enter("Level Selection");
    auto& ls = script<LevelSelection>();
    auto* anim = ls.openingAnimation->get<fw::Animator>();
    EXPECT_TRUE(anim->enabled());
    toFrameBefore(2.0);
    EXPECT_TRUE(anim->enabled());
    frames(1);
    EXPECT_FALSE(anim->enabled());

    fw::setTimeScale(0.0f);
    LoadWatch watch;
    ls.SelectLevel(0);
    EXPECT_EQ(fw::timeScale(), 1.0f);
    toFrameBefore(3.0);
    EXPECT_EQ(watch.loads, 0);
    frames(1);
    EXPECT_EQ(watch.loads, 1);
}

TEST_F(LevelSelectionTest, CoinLabelShowsTheSavedBalance) {
    prefs().setInt(fw::keys::TotalCash, 3000);
    for (const Screen& c : kScreens) {
        SCOPED_TRACE(c.scene);
        enter(c.scene);
        EXPECT_EQ(script<LevelSelection>().coinLabel->text, "3000");
    }
}

}  // namespace
