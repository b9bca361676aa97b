// SPDX-License-Identifier: GPL-3.0-or-later
// When a level's run clock starts: not at the hand-over, while the instruction panel waits
// for its OK, but at the OK or at the first drive, whichever comes first.
#include "PlayWorld.hpp"
#include "services/RunClock.hpp"
#include "services/UiInput.hpp"

using namespace playtest;

namespace {

class RunClockStart : public PlayFixture {
  protected:
    // The level handed over to the player, its instruction panel up.
    View handedOver(Mode m, int level) {
        View v = open(m, level);
        untilSetUp(v);
        fw::SceneObject* panel = v.instructionPanels()->child(static_cast<std::size_t>(level));
        for (int i = 0; i < 60 * 40 && !panel->activeInHierarchy(); ++i) frames(1);
        EXPECT_TRUE(panel->activeInHierarchy()) << "the instruction panel never showed";
        return v;
    }
};

TEST_F(RunClockStart, ThePanelsOkOrTheFirstDriveStartsItWhicheverComesFirst) {
    const struct {
        Mode mode;
        int level;  // farming 1 hands over at the end of its cut-in
        bool okFirst;
    } cases[] = {
        {Mode::Farming, 3, true}, {Mode::Farming, 3, false}, {Mode::Wheat, 0, true},
        {Mode::Wheat, 0, false},  {Mode::Farming, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(modeName(c.mode) + " level " + std::to_string(c.level) +
                     (c.okFirst ? ", OK first" : ", driven first"));
        View v = handedOver(c.mode, c.level);
        frames(180);  // three seconds reading the panel
        EXPECT_FALSE(fw::runClock().running());
        EXPECT_EQ(fw::runClock().seconds(), 0.0);
        EXPECT_EQ(fw::formatRunTime(fw::runClock().seconds()), "0:00.0");
        auto* car = v.spawned()->get<fw::CarController>();
        if (c.okFirst) {
            ASSERT_TRUE(fw::pressKey(fw::engine().scene(), "Enter"));
        } else {
            car->throttle = 1.0f;
        }
        frames(1);
        ASSERT_TRUE(fw::runClock().running());
        const double startedAt = fw::gameTime() - fw::runClock().seconds();
        frames(120);
        EXPECT_NEAR(fw::runClock().seconds(), 2.0, 0.02);
        // The second of the two leaves the start where it was.
        if (c.okFirst) {
            car->throttle = 1.0f;
        } else {
            EXPECT_TRUE(fw::pressKey(fw::engine().scene(), "Enter"));
        }
        frames(60);
        EXPECT_NEAR(fw::gameTime() - fw::runClock().seconds(), startedAt, 1e-6);
        car->throttle = 0.0f;
    }
}

// A vehicle that is no longer where it was handed over has set off, whatever moved it.
TEST_F(RunClockStart, AVehicleThatHasMovedStartsIt) {
    View v = handedOver(Mode::Farming, 3);
    frames(30);
    v.spawned()->setWorldPosition(v.spawned()->worldPosition() + glm::vec3(0.0f, 0.0f, 1.0f));
    frames(1);
    EXPECT_TRUE(fw::runClock().running());
}

// A win with the panel still up and the vehicle never driven has no time: nothing to beat.
TEST_F(RunClockStart, AWinBeforeTheStartSavesNoBestTime) {
    View v = handedOver(Mode::Farming, 3);
    frames(120);
    v.spawned()->get<Player>()->startSequence(v.complete());
    frames(200);
    EXPECT_EQ(fw::SavedPrefs::instance().getInt(fw::keys::level(3)), 1);
    EXPECT_EQ(fw::SavedPrefs::instance().getFloat(fw::keys::bestTime(3)), 0.0f);
}

}  // namespace
