// SPDX-License-Identifier: GPL-3.0-or-later
// The best run's ghost on screen: drawn where its run was, see-through (the level shows
// through it), and not at all with the ghost setting off.
#include <cmath>

#include "WindowTestSupport.hpp"
#include "platform/core/GameSettings.hpp"
#include "services/GhostRun.hpp"
#include "services/RunClock.hpp"
#include "play/Gameplay.hpp"
#include "state/LevelChoice.hpp"

namespace fw::drivers::test {
namespace {

class GhostWindow : public WindowFixture {
  protected:
    // Pixels of the middle of the screen whose colour differs by more than a little.
    static int changed(const Picture& a, const Picture& b) {
        int n = 0;
        for (int y = 150; y < 500; y += 2)
            for (int x = 340; x < 940; x += 2)
                if (colourDistance(a.at(x, y), b.at(x, y)) > 30) ++n;
        return n;
    }
};

TEST_F(GhostWindow, TheGhostStandsWhereItsRunWasAndLetsTheLevelShowThrough) {
    open("Mainmenu");
    fw::chosenFarmingLevel = 3;  // control comes with the set-up
    engine().requestLoad("Gameplay");
    ASSERT_TRUE(stepUntil(
        [] {
            return Gameplay::running(modes::farming) && Gameplay::running(modes::farming)->spawned;
        },
        8.0));
    SceneObject* car = Gameplay::running(modes::farming)->spawned;
    // The instruction panel goes with OK (Enter), and the run clock starts.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_RETURN;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        SDL_PushEvent(&e);
        seconds(0.1);
    }
    // A run that stood ahead and to the right of the vehicle for a minute, turned across.
    ASSERT_TRUE(runClock().running());
    const glm::vec3 ahead = car->worldRotation() * glm::vec3(-3.5f, 0, 9);
    GhostTrack track;
    const GhostPose pose{car->worldPosition() + ahead, std::atan2(ahead.x, ahead.z) + 1.5f};
    track.samples.assign(60 * GhostTrack::kRate, pose);
    GhostRun::instance().race(track, Gameplay::running(modes::farming)->vehicles[0].source);
    ASSERT_TRUE(GhostRun::instance().shown().has_value());

    capture(data.path() / "with.png");
    gameSettings().ghost = false;
    capture(data.path() / "without.png");
    capture(data.path() / "still.png");
    const Picture with(data.path() / "with.png"), without(data.path() / "without.png"),
        still(data.path() / "still.png");
    // The ghost covers a good part of the middle; two frames without it hardly differ.
    EXPECT_GT(changed(with, without), 800);
    EXPECT_LT(changed(without, still), 200);
    // See-through: no pixel of the ghost is the vehicle's own opaque red; the level's
    // colours come through everywhere it is drawn.
    int solidRed = 0;
    for (int y = 150; y < 500; y += 2)
        for (int x = 340; x < 940; x += 2) {
            const Rgb a = with.at(x, y), b = without.at(x, y);
            if (colourDistance(a, b) > 30 && a.r > 150 && a.g < 60 && a.b < 60) ++solidRed;
        }
    EXPECT_LT(solidRed, 20);
}

}  // namespace
}  // namespace fw::drivers::test
