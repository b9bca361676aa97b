// SPDX-License-Identifier: GPL-3.0-or-later
// Saved writes of the menus: a purchase is one change of the store (the payment and the
// ownership flag survive a restart together, or neither does), and a write that fails
// leaves the game running.
#include <sqlite3.h>

#include "MenuTestSupport.hpp"
#include "menus/VehicleSelection.hpp"
#include "menus/VolumeSaveController.hpp"
#include "platform/core/Notices.hpp"
#include "platform/store/SaveFailure.hpp"
#include "play/Gameplay.hpp"
#include "state/LevelChoice.hpp"
#include "services/RunClock.hpp"
#include "services/UiInput.hpp"
#include "state/SaveKeys.hpp"

using namespace menutest;

namespace {

class SavedWrites : public SavedGameTest {
  protected:
    // Makes every later write of the key fail inside the database itself, as a full disk
    // or an I/O error would, while the other keys still write.
    void breakWritesOf(const std::string& key) {
        breakWith("CREATE TRIGGER fail_key BEFORE INSERT ON prefs WHEN NEW.key = '" + key +
                  "' BEGIN SELECT RAISE(ABORT, 'simulated write failure'); END;");
    }
    // The same for every ghost run the store is given.
    void breakGhostWrites() {
        breakWith(
            "CREATE TRIGGER fail_ghost BEFORE INSERT ON ghosts"
            " BEGIN SELECT RAISE(ABORT, 'simulated write failure'); END;");
    }
    void breakWith(const std::string& sql) {
        prefs().close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / "saves.db").c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        prefs().open(dir.path());
    }
    VehicleSelection& showroomOnVehicle(int i) {
        enter("Vehicale Selection");
        pastWait(3.0);
        auto& vs = script<VehicleSelection>();
        for (int k = 0; k < i; ++k) vs.Right();
        return vs;
    }
};

TEST_F(SavedWrites, APurchaseSurvivesARestartWhole) {
    prefs().setInt(fw::keys::TotalCash, 4000);
    auto& vs = showroomOnVehicle(2);
    const int cost = vs.prices[2];
    ASSERT_LE(cost, 4000);
    vs.Buy();
    restart();
    EXPECT_EQ(prefs().getInt(fw::keys::TotalCash), 4000 - cost);
    EXPECT_EQ(prefs().getInt(fw::keys::vehicle(2)), 1);
    auto& again = showroomOnVehicle(2);
    EXPECT_EQ(again.priceLabel->text, "Owned");
}

TEST_F(SavedWrites, AFailedFlagWriteTakesNoCoins) {
    prefs().setInt(fw::keys::TotalCash, 4000);
    breakWritesOf(fw::keys::vehicle(2));
    auto& vs = showroomOnVehicle(2);
    fw::process().log.clear();
    ASSERT_TRUE(press(*vs.buyButton));

    // Not shown as bought, and the coins are still there; the player is told.
    EXPECT_FALSE(vs.messagePanels[1]->activeSelf());
    EXPECT_TRUE(vs.messagePanels[2]->activeSelf());
    EXPECT_EQ(fw::notices().showing(),
              std::vector<std::string>{"Your progress could not be saved: the save file refused "
                                       "the write"});
    EXPECT_NE(vs.priceLabel->text, "Owned");
    EXPECT_EQ(vs.coinLabel->text, "4000");
    EXPECT_EQ(prefs().getInt(fw::keys::TotalCash), 4000);
    ASSERT_FALSE(fw::process().log.empty());
    EXPECT_NE(fw::process().log.back().find("purchase could not be saved"), std::string::npos);

    restart();
    EXPECT_EQ(prefs().getInt(fw::keys::TotalCash), 4000);
    EXPECT_NE(prefs().getInt(fw::keys::vehicle(2)), 1);
}

TEST_F(SavedWrites, AVolumeThatCannotBeSavedStillPlaysForThisRun) {
    enter("Mainmenu");
    pastWait(3.0);
    breakWritesOf(fw::keys::VolumeValue);
    fw::process().log.clear();
    script<VolumeSaveController>().Volumeslider->setValue(0.4f);
    EXPECT_FLOAT_EQ(fw::masterVolume(), 0.4f);
    EXPECT_FLOAT_EQ(script<VolumeSaveController>().Volumeslider->value(), 0.4f);
    ASSERT_EQ(fw::process().log.size(), 1u);
    EXPECT_NE(fw::process().log[0].find("volume could not be saved"), std::string::npos);
    EXPECT_EQ(fw::notices().showing().size(), 1u);
    // A notice does not stay: a few seconds later it is gone.
    pastWait(fw::Notices::kDefaultSeconds + 1.0 / 60.0);
    EXPECT_TRUE(fw::notices().showing().empty());
}

TEST_F(SavedWrites, ALevelRewardThatCannotBeSavedIsToldAndPaysNothing) {
    prefs().setInt(fw::keys::TotalCash, 500);
    breakWritesOf(fw::keys::level(3));
    fw::chosenFarmingLevel = 3;
    enter("Gameplay");
    pastWait(3.0);
    auto& gm = *Gameplay::running(modes::farming);
    gm.startSequence(gm.complete());
    pastWait(3.1);
    EXPECT_TRUE(gm.completePanel->activeSelf());
    EXPECT_EQ(prefs().getInt(fw::keys::TotalCash), 500);
    EXPECT_EQ(gm.totalCoinsLabel->text, "500");
    ASSERT_EQ(fw::notices().showing().size(), 1u);
    EXPECT_EQ(fw::notices().showing()[0].rfind("Your progress could not be saved", 0), 0u);
}

// The best time is written with the reward and the run's ghost: whichever of them is refused,
// the coins, the level flag, the best time and the ghost all stay as they were, and the win
// panel claims no new best.
class BestTimeWrites : public SavedWrites {
  protected:
    void winLevel3WithWritesOf(const std::string& broken) {
        winLevel3After([&] { breakWritesOf(broken); });
    }
    void winLevel3After(const std::function<void()>& breakSomething) {
        prefs().setInt(fw::keys::TotalCash, 500);
        breakSomething();
        fw::chosenFarmingLevel = 3;
        enter("Gameplay");
        pastWait(3.0);
        ASSERT_TRUE(fw::pressKey(fw::engine().scene(), "Enter"));  // the panel's OK
        pastWait(4.0);
        auto& gm = *Gameplay::running(modes::farming);
        gm.startSequence(gm.complete());
        pastWait(3.1);
        ASSERT_TRUE(gm.completePanel->activeSelf());
        EXPECT_TRUE(fw::runClock().finished());
        EXPECT_EQ(prefs().getInt(fw::keys::TotalCash), 500);
        EXPECT_EQ(prefs().getInt(fw::keys::level(3)), 0);
        EXPECT_EQ(prefs().getFloat(fw::keys::bestTime(3)), 0.0f);
        EXPECT_FALSE(fw::runClock().newBest());
        EXPECT_EQ(prefs().ghost("farming", 3), nullptr);
        restart();
        EXPECT_EQ(prefs().getInt(fw::keys::TotalCash), 500);
        EXPECT_EQ(prefs().getInt(fw::keys::level(3)), 0);
        EXPECT_EQ(prefs().getFloat(fw::keys::bestTime(3)), 0.0f);
        EXPECT_EQ(prefs().ghost("farming", 3), nullptr);
    }
};

TEST_F(BestTimeWrites, ARefusedBestTimeTakesTheRewardWithIt) {
    winLevel3WithWritesOf(fw::keys::bestTime(3));
}
TEST_F(BestTimeWrites, ARefusedLevelFlagTakesTheBestTimeWithIt) {
    winLevel3WithWritesOf(fw::keys::level(3));
}
TEST_F(BestTimeWrites, ARefusedGhostTakesTheRewardAndTheBestTimeWithIt) {
    winLevel3After([&] { breakGhostWrites(); });
}

// The cause in a player's words, from the cause the store gives.
TEST(SaveFailureNotice, NamesTheCause) {
    using Cause = fw::StoreError::Cause;
    const struct {
        Cause cause;
        const char* notice;
    } cases[] = {
        {Cause::DiskFull, "Your progress could not be saved: disk full"},
        {Cause::ReadOnly, "Your progress could not be saved: read-only folder"},
        {Cause::Other, "Your progress could not be saved: the save file refused the write"},
        {Cause::Busy, "Your progress could not be saved: the save file refused the write"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fw::saveFailureNotice(fw::StoreError("cannot write saves.db", c.cause)),
                  c.notice);
}

TEST_F(SavedWrites, AShowroomThatCannotSaveTheFirstVehicleStillOpens) {
    breakWritesOf(fw::keys::vehicle(0));
    fw::process().log.clear();
    enter("Vehicale Selection");
    pastWait(3.0);
    EXPECT_TRUE(script<VehicleSelection>().browsePanel->activeSelf());
    ASSERT_EQ(fw::process().log.size(), 1u);
    EXPECT_NE(fw::process().log[0].find("could not be saved"), std::string::npos);
    EXPECT_EQ(fw::notices().showing().size(), 1u);
}

}  // namespace
