// SPDX-License-Identifier: GPL-3.0-or-later
// Winning, losing and the in-play controls of both level managers.
#include <climits>

#include "PlayWorld.hpp"
#include "state/LevelChoice.hpp"

using namespace playtest;

namespace {

// Takes both level managers through winning, failing, pausing, resuming, restarting and leaving a
// level, and checks panels, coins, saved flags, sound and time scale. play() brings a level to the
// end of its set-up, and completeFromVehicle() starts the win with the vehicle as host. Timed
// checks stop on the frame before a wait ends, see that nothing has changed yet, then run one
// frame more. Saved values, volume and time scale outlive a scene, so tests set them to telltale
// values first. A View goes with one loaded scene: after a reload a new one is taken with view().
class Outcome : public PlayFixture {
  protected:
    // A level of the mode, set up and past its loading.
    View play(Mode m, int level) {
        View v = open(m, level);
        untilSetUp(v);
        return v;
    }
    // Starts complete as the task script does: hosted by the vehicle's task script.
    static void completeFromVehicle(const View& v) {
        v.spawned()->get<Player>()->startSequence(v.complete());
    }
    // A flag that was not written reads as 0, which the tests take as not won.
    static int flag(const std::string& key) { return fw::SavedPrefs::instance().getInt(key); }
};

TEST_F(Outcome, WinPaysOnceAndMarksTheLevelsOwnKey) {
    struct Case {
        Mode mode;
        int level;
        std::string key;
    };
    for (const Case& c : {Case{Mode::Farming, 3, "Level3"}, Case{Mode::Wheat, 0, "Level_Wheat0"}}) {
        SCOPED_TRACE(c.key);
        // A fresh store for each round; otherwise the first round's coins and flag would still be
        // there in the second.
        fw::SavedPrefs::instance().openInMemory();
        fw::SavedPrefs::instance().setInt(fw::keys::TotalCash, 250);
        View v = play(c.mode, c.level);
        // Moved away from full, so that the 1.0 checked after the win can only have been set by
        // the win.
        fw::setMasterVolume(0.3f);
        const double t = fw::gameTime();
        completeFromVehicle(v);
        EXPECT_FALSE(v.hud()->activeSelf());  // the first step runs inside the start
        EXPECT_FALSE(v.victoryBanner()->activeSelf());
        frames(1);  // the wait of 0.01 s ends in the next frame
        EXPECT_TRUE(v.victoryBanner()->activeSelf());
        // The 0.01 s wait ends one frame after t, and the 3 s start from there. The payment is due
        // in the very next frame.
        toFrameBefore(t + kFrame + 3.0);
        EXPECT_EQ(coins(), 250);
        EXPECT_EQ(flag(c.key), 0);
        EXPECT_FALSE(v.completePanel()->activeSelf());
        frames(1);
        // 250 from before and 1000 for the win.
        EXPECT_EQ(coins(), 1250);
        EXPECT_EQ(flag(c.key), 1);
        EXPECT_EQ(v.totalCoinsLabel()->text, "1250");
        EXPECT_FALSE(v.victoryBanner()->activeSelf());
        EXPECT_TRUE(v.completePanel()->activeSelf());
        EXPECT_FALSE(cameraOn(v.drivingCam()));
        EXPECT_FALSE(v.drivingCanvas()->activeSelf());
        EXPECT_EQ(fw::masterVolume(), 1.0f);
        EXPECT_EQ(fw::timeScale(), 1.0f);
        // No other level's key was written.
        for (int n = 0; n < 10; ++n) {
            if (fw::keys::level(n) != c.key) {
                EXPECT_EQ(flag(fw::keys::level(n)), 0) << n;
            }
            if (fw::keys::levelWheat(n) != c.key) {
                EXPECT_EQ(flag(fw::keys::levelWheat(n)), 0) << n;
            }
        }

        // A second win in the same play (a crop patch past the threshold) runs its steps
        // but pays nothing.
        v.totalCoinsLabel()->text = "stale";
        // Label and panel are put wrong by hand: if both are right again afterwards, the steps did
        // run, although the balance stays the same.
        v.completePanel()->setActive(false);
        completeFromVehicle(v);
        completeFromVehicle(v);
        // 3.2 s outlasts the 0.01 s wait, the frame it ends in and the 3 s after it.
        waitSeconds(3.2);
        EXPECT_EQ(coins(), 1250);
        EXPECT_EQ(v.totalCoinsLabel()->text, "1250");
        EXPECT_TRUE(v.completePanel()->activeSelf());
        EXPECT_FALSE(v.victoryBanner()->activeSelf());

        // Playing the level again after a reload pays again.
        v.restart();
        // The reload happens in these frames, so the view has to be taken again before it is used.
        frames(2);
        v = view();
        untilSetUp(v);
        completeFromVehicle(v);
        waitSeconds(3.2);
        // Paid once holds for one play of the level and not for its saved flag, which is already 1
        // here: 1250 + 1000.
        EXPECT_EQ(coins(), 2250);
        EXPECT_EQ(v.totalCoinsLabel()->text, "2250");
    }
}

TEST_F(Outcome, TwoWinsStartedTogetherPayOnce) {
    View v = play(Mode::Farming, 0);
    // The finish point and the crop threshold of the same level, in the same frame.
    completeFromVehicle(v);
    // This start is hosted by another script than the first, so two sequences with separate hosts
    // reach the payment.
    v.script().startSequence(v.complete());
    waitSeconds(3.2);
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(flag("Level0"), 1);
}

TEST_F(Outcome, RewardStopsAtTheLargestBalance) {
    // A reward of 1000 would pass INT_MAX by 600, and signed overflow is undefined in C++. The
    // balance has to stop at the limit, while the level still counts as won.
    fw::SavedPrefs::instance().setInt(fw::keys::TotalCash, INT_MAX - 400);
    View v = play(Mode::Wheat, 9);
    completeFromVehicle(v);
    waitSeconds(3.2);
    EXPECT_EQ(coins(), INT_MAX);
    EXPECT_EQ(v.totalCoinsLabel()->text, std::to_string(INT_MAX));
    EXPECT_EQ(flag("Level_Wheat9"), 1);
}

TEST_F(Outcome, WinEndsWithItsHostDuringTheFirstHundredthOfASecond) {
    View v = play(Mode::Farming, 6);
    completeFromVehicle(v);
    // Switched off in the frame of the start, the host takes the sequence with it while the 0.01 s
    // wait is still running. The 3.5 s would have been enough for the whole win.
    v.spawned()->setActive(false);
    waitSeconds(3.5);
    EXPECT_FALSE(v.victoryBanner()->activeSelf());
    EXPECT_FALSE(v.completePanel()->activeSelf());
    EXPECT_EQ(coins(), 0);

    // Past the 0.01 s the rest runs on the manager, whatever happens to the host.
    v.spawned()->setActive(true);
    // The broken-off win never got to the payment, so this one still pays in the same play.
    completeFromVehicle(v);
    waitSeconds(0.1);
    fw::destroy(v.spawned());
    waitSeconds(3.1);
    EXPECT_TRUE(v.completePanel()->activeSelf());
    EXPECT_EQ(coins(), 1000);
}

TEST_F(Outcome, FailShowsTheBannerThreeSecondsThenStopsTime) {
    for (Mode m : {Mode::Farming, Mode::Wheat}) {
        SCOPED_TRACE(modeName(m));
        View v = play(m, 5);
        const double t = fw::gameTime();
        v.fail();
        EXPECT_TRUE(v.lostBanner()->activeSelf());
        toFrameBefore(t + 3.0);
        EXPECT_TRUE(v.lostBanner()->activeSelf());
        EXPECT_FALSE(v.failPanel()->activeSelf());
        EXPECT_EQ(fw::timeScale(), 1.0f);
        frames(1);
        EXPECT_FALSE(v.lostBanner()->activeSelf());
        EXPECT_TRUE(v.failPanel()->activeSelf());
        EXPECT_EQ(fw::timeScale(), 0.0f);
        // The fail panel left the time scale at 0. Restarting sets it back to 1 before the next
        // mode has its turn.
        v.restart();
        frames(2);
    }
}

TEST_F(Outcome, FailDuringTheVictoryBannerRunsBesideTheWin) {
    View v = play(Mode::Farming, 8);
    const double t = fw::gameTime();
    completeFromVehicle(v);
    advanceTo(t + 1.0);
    // Read from the clock again and not taken as t + 1, since time moves in whole frames and the
    // fail's 3 s count from the frame it started in.
    const double failed = fw::gameTime();
    v.fail();
    toFrameBefore(t + kFrame + 3.0);  // the win's 0.01 s ends a frame later, then 3 s
    EXPECT_FALSE(v.completePanel()->activeSelf());
    frames(1);
    EXPECT_TRUE(v.completePanel()->activeSelf());
    EXPECT_EQ(coins(), 1000);
    EXPECT_TRUE(v.lostBanner()->activeSelf());
    toFrameBefore(failed + 3.0);
    EXPECT_FALSE(v.failPanel()->activeSelf());
    // The fail began about a second after the win, so its panel comes about a second later.
    // Neither sequence stops the other, and the fail has the last word on the time scale.
    frames(1);
    EXPECT_TRUE(v.failPanel()->activeSelf());
    EXPECT_EQ(fw::timeScale(), 0.0f);
}

TEST_F(Outcome, PauseMutesAtOnceAndStopsTimeThreeSecondsLater) {
    View v = play(Mode::Wheat, 1);
    const double t = fw::gameTime();
    v.pause();
    EXPECT_EQ(fw::masterVolume(), 0.0f);
    EXPECT_TRUE(v.advertPanel()->activeSelf());
    toFrameBefore(t + 3.0);
    EXPECT_EQ(fw::timeScale(), 1.0f);
    EXPECT_FALSE(v.pausePanel()->activeSelf());
    frames(1);
    EXPECT_FALSE(v.advertPanel()->activeSelf());
    EXPECT_TRUE(v.pausePanel()->activeSelf());
    EXPECT_EQ(fw::timeScale(), 0.0f);
    // Time stands still until resume.
    const double frozen = fw::gameTime();
    // Frames go on while game time stands still, so this wait does end; waiting for a later game
    // time here would not.
    waitSeconds(5.0);
    EXPECT_EQ(fw::gameTime(), frozen);
    // Taken away by hand, so that finding it shown below proves that resume() brought it back.
    fw::AdService::instance().removeTopLeftBanner();
    v.resume();
    EXPECT_EQ(fw::masterVolume(), 1.0f);
    EXPECT_EQ(fw::timeScale(), 1.0f);
    EXPECT_FALSE(v.pausePanel()->activeSelf());
    EXPECT_TRUE(fw::AdService::instance().topLeftShown());
}

TEST_F(Outcome, ResumeWithinThreeSecondsDoesNotCancelThePendingPause) {
    View v = play(Mode::Farming, 3);
    const double t = fw::gameTime();
    v.pause();
    advanceTo(t + 1.0);
    // Sound comes back at once, but the 3 s wait begun by pause() goes on. At t + 3 the panel
    // opens and time stops with the volume still at 1, because muting belongs to the first step of
    // the pause and is not repeated at its end.
    v.resume();
    EXPECT_EQ(fw::masterVolume(), 1.0f);
    toFrameBefore(t + 3.0);
    EXPECT_FALSE(v.pausePanel()->activeSelf());
    frames(1);
    EXPECT_TRUE(v.pausePanel()->activeSelf());
    EXPECT_EQ(fw::timeScale(), 0.0f);
    EXPECT_EQ(fw::masterVolume(), 1.0f);
}

TEST_F(Outcome, LevelButtonWhilePausedLeavesTimeAloneAndSelectionGivesVolumeBack) {
    for (auto [m, target] : {std::pair{Mode::Farming, "Level Selection"},
                             std::pair{Mode::Wheat, "Level Selection 1"}}) {
        SCOPED_TRACE(modeName(m));
        View v = play(m, 2);
        v.pause();
        waitSeconds(3.1);
        ASSERT_EQ(fw::timeScale(), 0.0f);
        // Neither time nor sound is touched by the button, and the scene still changes: loading
        // does not depend on the time scale.
        v.Levelbtn();
        EXPECT_EQ(fw::timeScale(), 0.0f);
        EXPECT_EQ(fw::masterVolume(), 0.0f);
        frames(2);
        EXPECT_EQ(fw::engine().sceneIndexOf(target), fw::activeSceneIndex());
        // The level selection's volume slider sets the player's volume (full on a fresh
        // install) when it starts.
        EXPECT_EQ(fw::masterVolume(), 1.0f);
        // The chosen level number outlives the gameplay scene.
        EXPECT_EQ(levelNo(m), 2);
    }
}

TEST_F(Outcome, HomeAndRestartRestoreSoundAndTime) {
    View v = play(Mode::Wheat, 6);
    v.pause();
    waitSeconds(3.1);
    // Unlike the level button, this restores volume and time scale itself, before the scene has
    // changed.
    v.Home();
    EXPECT_EQ(fw::masterVolume(), 1.0f);
    EXPECT_EQ(fw::timeScale(), 1.0f);
    frames(2);
    EXPECT_EQ(fw::activeSceneIndex(), fw::engine().sceneIndexOf("Mainmenu"));
    EXPECT_EQ(modes::wheat.levelNo(), 6);
}

TEST_F(Outcome, RestartReplaysTheSameLevelWithItsLoading) {
    for (Mode m : {Mode::Farming, Mode::Wheat}) {
        SCOPED_TRACE(modeName(m));
        // The other mode gets a number of its own, so that a restart writing to the wrong mode
        // would show.
        levelNo(m == Mode::Farming ? Mode::Wheat : Mode::Farming) = 5;
        View v = play(m, 4);
        const int index = fw::activeSceneIndex();
        v.fail();
        waitSeconds(3.1);
        ASSERT_EQ(fw::timeScale(), 0.0f);
        // Muted by hand, so that the full volume below has to come from restart().
        fw::setMasterVolume(0.0f);
        v.restart();
        EXPECT_EQ(fw::masterVolume(), 1.0f);
        EXPECT_EQ(fw::timeScale(), 1.0f);
        frames(2);
        EXPECT_EQ(fw::activeSceneIndex(), index);
        v = view();
        EXPECT_EQ(levelNo(m), 4);
        EXPECT_EQ(levelNo(m == Mode::Farming ? Mode::Wheat : Mode::Farming), 5);
        EXPECT_TRUE(v.loadingPanel()->activeSelf());
        // The reloaded level is back in its loading, before any vehicle has been spawned.
        EXPECT_EQ(v.spawned(), nullptr);
        untilSetUp(v);
        // The label counts from 1 and the level number from 0, so level 4 reads 5.
        EXPECT_EQ(v.levelLabel()->text, "5");
    }
}

TEST_F(Outcome, RestartDuringACutInPlaysItAgainFromTheStart) {
    View v = play(Mode::Farming, 0);
    // This level hands over 26 s after its set-up, so at 20 s the cut-in is still running.
    waitSeconds(20.0);
    v.restart();
    frames(2);
    v = view();
    const double t = fw::gameTime();
    untilSetUp(v);
    // Loading takes its full time again and is not skipped on a restart; the bound sits slightly
    // below 3 s.
    EXPECT_GE(fw::gameTime() - t, 2.95);
    const double t0 = fw::gameTime();
    // Counted from the new set-up. Had the first 20 s been kept, the driving camera would have
    // come on after about 6 s.
    toFrameBefore(t0 + 26.0);
    EXPECT_FALSE(cameraOn(v.drivingCam()));
    frames(1);
    EXPECT_TRUE(cameraOn(v.drivingCam()));
}

TEST_F(Outcome, PauseDuringACutInHoldsItUntilResume) {
    View v = play(Mode::Farming, 4);  // hand-over 24.5 s, instructions 26.5 s after set-up
    const double t0 = fw::gameTime();
    advanceTo(t0 + 10.0);
    v.pause();
    waitSeconds(3.1);  // the pause panel is up: 13 s of the cut-in have run
    ASSERT_EQ(fw::timeScale(), 0.0f);
    // 10 s before the pause and 3 s until its panel stops time. The last 0.1 s of the wait adds
    // nothing to game time.
    const double ran = fw::gameTime() - t0;
    EXPECT_NEAR(ran, 13.0, 0.02);
    // 11.5 s were left until the hand-over at 24.5 s, so a cut-in that ran on would have switched
    // the camera well within these 30 s.
    waitSeconds(30.0);
    EXPECT_FALSE(cameraOn(v.drivingCam()));
    v.resume();
    // Game time stood still while paused: the cut-in's waits end where they would have.
    toFrameBefore(t0 + 24.5);
    EXPECT_FALSE(cameraOn(v.drivingCam()));
    frames(1);
    EXPECT_TRUE(cameraOn(v.drivingCam()));
    toFrameBefore(t0 + 26.5);
    EXPECT_EQ(v.shownInstructionPanel(), -1);
    frames(1);
    EXPECT_EQ(v.shownInstructionPanel(), 4);
}

TEST_F(Outcome, NextGoesToTheFollowingLevelAfterOneSecondOfLoading) {
    for (Mode m : {Mode::Farming, Mode::Wheat}) {
        SCOPED_TRACE(modeName(m));
        View v = play(m, 8);
        completeFromVehicle(v);
        waitSeconds(3.2);
        // Set after the win, which puts the volume at full. From here on, 0.5 has to survive both
        // the loading and the new scene.
        fw::setMasterVolume(0.5f);
        const int index = fw::activeSceneIndex();
        const double t = fw::gameTime();
        v.next();
        EXPECT_TRUE(v.loadingPanel()->activeSelf());
        EXPECT_EQ(fw::masterVolume(), 0.5f);
        EXPECT_EQ(fw::timeScale(), 1.0f);
        toFrameBefore(t + 1.0);
        // The number is raised when the second of loading ends and not when the button is pressed,
        // so until then the old level is still the current one.
        EXPECT_EQ(levelNo(m), 8);
        frames(1);
        EXPECT_EQ(levelNo(m), 9);
        frames(2);
        // The following level is the same scene loaded again with a higher level number.
        EXPECT_EQ(fw::activeSceneIndex(), index);
        v = view();
        EXPECT_EQ(v.levelLabel()->text, "10");
        untilSetUp(v);
        // Level 9 of the wheat mode has its panel up as soon as it is set up, while level 9 of
        // farming shows none at that point.
        EXPECT_EQ(v.shownInstructionPanel(), m == Mode::Wheat ? 9 : -1);
        EXPECT_EQ(fw::masterVolume(), 0.5f);
    }
}

TEST_F(Outcome, NextOnTheLastLevelGoesToTheMainMenu) {
    for (Mode m : {Mode::Farming, Mode::Wheat}) {
        SCOPED_TRACE(modeName(m));
        View v = play(m, 9);
        completeFromVehicle(v);
        waitSeconds(3.2);
        v.next();
        // There is no loading second here: the main menu is there one frame later.
        EXPECT_FALSE(v.loadingPanel()->activeSelf());
        frames(1);
        EXPECT_EQ(fw::activeSceneIndex(), fw::engine().sceneIndexOf("Mainmenu"));
        // The number stays on the last level and does not move on to 10.
        EXPECT_EQ(levelNo(m), 9);
    }
}

TEST_F(Outcome, SkyAndSpeedPresetsBeforeAndAfterTheVehicle) {
    for (Mode m : {Mode::Farming, Mode::Wheat}) {
        SCOPED_TRACE(modeName(m));
        // Opened without waiting for the set-up, since the sky presets have to work while the
        // level is still loading.
        View v = open(m, 3, 1, 1);
        fw::Scene* s = fw::engine().scene();
        EXPECT_EQ(s->sky, v.skySunny());
        v.Evening();
        EXPECT_EQ(s->sky, v.skyEvening());
        v.Clouds();
        EXPECT_EQ(s->sky, v.skyClouds());
        v.Sunny();
        EXPECT_EQ(s->sky, v.skySunny());
        // If the skies looked alike, the checks above would prove little, so sunny must differ
        // from both others.
        EXPECT_NE(v.skySunny()->horizon, v.skyClouds()->horizon);
        EXPECT_NE(v.skySunny()->horizon, v.skyEvening()->horizon);

        // During loading there is no vehicle: nothing happens, and nothing is kept.
        v.one_speed();
        untilSetUp(v);
        auto* car = v.spawned()->get<fw::CarController>();
        ASSERT_NE(car, nullptr);
        const float fromTemplate = v.vehicles()[1].source->get<fw::CarController>()->maxSpeed;
        // A kept one_speed() would have given 40 here; the vehicle starts with its template's
        // speed instead.
        EXPECT_EQ(car->maxSpeed, fromTemplate);
        v.three_speed();
        EXPECT_EQ(car->maxSpeed, 60.0f);
        v.two_speed();
        EXPECT_EQ(car->maxSpeed, 50.0f);
        v.one_speed();
        EXPECT_EQ(car->maxSpeed, 40.0f);
        // The template itself is untouched; a reload starts from its speed and sky.
        EXPECT_EQ(v.vehicles()[1].source->get<fw::CarController>()->maxSpeed, fromTemplate);
        // Evening is chosen just before the reload, so that sunny afterwards shows the choice was
        // not carried over.
        v.Evening();
        v.restart();
        frames(2);
        v = view();
        EXPECT_EQ(fw::engine().scene()->sky, v.skySunny());
    }
}

}  // namespace
