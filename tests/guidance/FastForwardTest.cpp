// SPDX-License-Identifier: GPL-3.0-or-later
// Speeding through the waits: while the player has no control in a level already won
// once, a held fast-forward runs four game frames for each drawn one. The game's own
// frames, their number and what happens in them stay as they are; only fewer pictures
// (and so less wall time) pass. A level not yet won is seen whole.
#include <gtest/gtest.h>

#include "platform/core/Components.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "play/Gameplay.hpp"
#include "state/LevelChoice.hpp"
#include "services/CourseGuidance.hpp"
#include "support/GameFixture.hpp"

namespace fw {
namespace {

class FastForward : public test::GameFixture {
  protected:
    struct Run {
        long long frames = 0;       // game frames until the player has the vehicle
        long long drawn = 0;        // pictures drawn meanwhile
        long long cutInFrames = 0;  // of those, while the driving camera was off
        long long cutInDrawn = 0;
        double handoverTime = 0.0;  // game seconds at the handover
    };

    // Farming level 1 from its scene's load until the player may drive, stepped as the
    // window steps it, with the fast-forward input held throughout or never, won before
    // or not.
    Run play(bool held, bool wonBefore = true) {
        resetProcess();
        SetUp();
        fw::chosenFarmingLevel = 0;
        if (wonBefore) SavedPrefs::instance().setInt("Level0", 1);
        engine().loadNow("Gameplay");
        Run r;
        long long draws = 0;
        engine().drawHook = [&] { ++draws; };
        const double t0 = engine().clock.gameTime;
        constexpr double dt = 1.0 / 60.0;
        // The scene's first frame has the level manager's start: then it waits.
        engine().frame(dt);
        r.frames = 1;
        r.drawn = draws;
        while (CourseSystem::instance().playerWaits() && r.frames < 60 * 120) {
            const bool cutIn = cameraOff();
            const long long before = draws;
            const int n = runFramesForOneDraw(dt, held);
            r.frames += n;
            r.drawn += draws - before;
            if (cutIn) {
                r.cutInFrames += n;
                r.cutInDrawn += draws - before;
            }
            EXPECT_EQ(draws - before, 1) << "one picture for each step of the window";
        }
        r.handoverTime = engine().clock.gameTime - t0;
        engine().drawHook = nullptr;
        return r;
    }
    static bool cameraOff() {
        const Camera* cam =
            Gameplay::running(modes::farming) && Gameplay::running(modes::farming)->drivingCam
                ? Gameplay::running(modes::farming)->drivingCam->get<Camera>()
                : nullptr;
        return cam && !cam->enabled();
    }
};

TEST_F(FastForward, HoldingItThroughTheFirstCutInHandsOverAtTheSameFrameInAQuarterOfThePictures) {
    const Run plain = play(false), fast = play(true);
    // The loading panel (3 s) and the 26 s cut-in, frame for frame alike.
    EXPECT_EQ(fast.frames, plain.frames);
    EXPECT_DOUBLE_EQ(fast.handoverTime, plain.handoverTime);
    EXPECT_NEAR(plain.cutInFrames / 60.0, 26.0, 0.2) << "the cut-in's own length";
    EXPECT_EQ(plain.drawn, plain.frames);
    // At 60 pictures a second: the cut-in passes in about 6.5 s of wall time, not 26 s.
    const double cutInWall = fast.cutInDrawn / 60.0;
    EXPECT_NEAR(cutInWall, 6.5, 0.1);
    EXPECT_NEAR(static_cast<double>(fast.drawn), plain.drawn / 4.0, 2.0);
    std::printf(
        "handover after %lld frames (%.2f game s); wall at 60 pictures/s: %.2f s plain, "
        "%.2f s held; the cut-in %.2f s plain, %.2f s held\n",
        plain.frames, plain.handoverTime, plain.drawn / 60.0, fast.drawn / 60.0,
        plain.cutInDrawn / 60.0, cutInWall);
}

TEST_F(FastForward, ALevelNotYetWonShowsItsLoadingAndCutInWholeUnderAHeldInput) {
    const Run plain = play(false, false), held = play(true, false);
    EXPECT_EQ(held.frames, plain.frames);
    EXPECT_EQ(held.drawn, held.frames) << "every frame drawn";
    EXPECT_EQ(held.cutInDrawn, plain.cutInDrawn);
    EXPECT_NEAR(held.cutInDrawn / 60.0, 26.0, 0.2);
}

TEST_F(FastForward, ItIsOfferedOnlyWhileThePlayerWaitsInALevelWonBefore) {
    for (const bool won : {false, true}) {
        play(false, won);
        // Handed over: the player drives, nothing is offered either way.
        EXPECT_FALSE(CourseSystem::instance().fastForwardOffered()) << "won " << won;
        // The same level loaded again: its loading wait.
        engine().loadNow("Gameplay");
        engine().frame(1.0 / 60.0);
        ASSERT_TRUE(CourseSystem::instance().playerWaits());
        EXPECT_EQ(CourseSystem::instance().fastForwardOffered(), won) << "won " << won;
        EXPECT_EQ(CourseSystem::instance().framesPerDraw(true), won ? kFastForward : 1);
    }
}

TEST_F(FastForward, ItDoesNothingWhileThePlayerDrives) {
    play(false);
    ASSERT_FALSE(CourseSystem::instance().playerWaits());
    EXPECT_EQ(CourseSystem::instance().framesPerDraw(true), 1);
    long long draws = 0;
    engine().drawHook = [&] { ++draws; };
    EXPECT_EQ(runFramesForOneDraw(1.0 / 60.0, true), 1);
    EXPECT_EQ(draws, 1);
    engine().drawHook = nullptr;
}

}  // namespace
}  // namespace fw
