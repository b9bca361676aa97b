// SPDX-License-Identifier: GPL-3.0-or-later
// The course HUD in the window: farming level 1, won before, played with the fast-forward
// key held through its opening cut-in, then driven; the pictures show the compass pointing
// to the next course point with its distance, and the vehicle on the minimap. Played for
// the first time, the same cut-in is seen whole under the held key.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "WindowTestSupport.hpp"
#include "drivers/hud/HudGuidance.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "play/Gameplay.hpp"
#include "services/CourseGuidance.hpp"

namespace fw::drivers::test {
namespace {

class Guidance : public WindowFixture {
  protected:
    static void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
        SDL_PushEvent(&e);
    }
    static bool cutInShows() {
        const Camera* cam = Gameplay::running(modes::farming)
                                ? Gameplay::running(modes::farming)->drivingCam->get<Camera>()
                                : nullptr;
        return cam && !cam->enabled();
    }
    // The angle (degrees, clockwise from up) from the compass's centre to the middle of
    // its arrow-coloured pixels, and how many there are.
    static double arrowAngle(const Picture& p, const CourseHudLayout& l, int& count) {
        double sx = 0, sy = 0;
        count = 0;
        const int r = static_cast<int>(l.compassRadius);
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x) {
                if (x * x + y * y > r * r) continue;
                const int px = static_cast<int>(l.compass.x) + x,
                          py = static_cast<int>(l.compass.y) + y;
                if (colourDistance(p.at(px, py), toRgb(kCompassArrow)) > 50) continue;
                sx += x;
                sy += y;
                ++count;
            }
        return std::atan2(sx, -sy) * 180.0 / 3.14159265358979;
    }
};

TEST_F(Guidance, AFirstPlaySeesTheCutInWholeUnderAHeldFastForwardKey) {
    open("Gameplay");  // farming level 1, as a new player starts it
    ASSERT_TRUE(stepUntil([] { return CourseSystem::instance().playerWaits(); }, 1.0));
    key(SDLK_TAB, true);
    ASSERT_TRUE(stepUntil([] { return cutInShows(); }, 5.0));
    const long long frames0 = app->gameFramesRun();
    app->captureNextFrame();
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(app->step());
        EXPECT_FALSE(app->fastForwarding()) << "step " << i;
        if (i == 0) {
            ASSERT_TRUE(app->saveScreenshot(data.path() / "first.png"));
        }
    }
    EXPECT_EQ(app->gameFramesRun() - frames0, 120) << "one game frame a drawn frame";
    EXPECT_TRUE(cutInShows());
    key(SDLK_TAB, false);
    // Neither the mark nor the hint: nothing offers what this play does not allow.
    const double firstPlay =
        Picture(data.path() / "first.png").contrast(courseHudLayout(1280, 720).fastForward);

    // The same moment of the same level once it has been won: the hint shows.
    app.reset();
    open("Gameplay");
    SavedPrefs::instance().setInt("Level0", 1);
    ASSERT_TRUE(stepUntil([] { return cutInShows(); }, 5.0));
    capture(data.path() / "won.png");
    const double won =
        Picture(data.path() / "won.png").contrast(courseHudLayout(1280, 720).fastForward);
    std::printf("contrast where the fast-forward hint goes: %.1f first play, %.1f won before\n",
                firstPlay, won);
    EXPECT_GT(won, firstPlay * 2.0);
}

TEST_F(Guidance, FastForwardThroughTheCutInThenTheCompassAndMapGuideTheDriver) {
    open("Gameplay");  // farming level 1, by a player who has won it before
    SavedPrefs::instance().setInt("Level0", 1);
    ASSERT_TRUE(stepUntil([] { return CourseSystem::instance().playerWaits(); }, 1.0));
    // Tab held from the loading panel on: until the level hands over, every drawn frame
    // runs four of the game's.
    key(SDLK_TAB, true);
    const auto wall0 = std::chrono::steady_clock::now();
    const long long frames0 = app->gameFramesRun();
    int drawn = 0, cutInDrawn = 0, fastSteps = 0;
    while (CourseSystem::instance().playerWaits() && drawn < 2000) {
        const Camera* cam = Gameplay::running(modes::farming)
                                ? Gameplay::running(modes::farming)->drivingCam->get<Camera>()
                                : nullptr;
        const bool cutIn = cam && !cam->enabled();
        const bool shoot = cutIn && cutInDrawn == 40;
        if (shoot) app->captureNextFrame();
        ASSERT_TRUE(app->step());
        if (shoot) {
            ASSERT_TRUE(app->saveScreenshot(data.path() / "cutin.png"));
        }
        ++drawn;
        if (cutIn) ++cutInDrawn;
        if (app->fastForwarding()) ++fastSteps;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const long long frames = app->gameFramesRun() - frames0;
    // The game's own frames to the handover: 3 s of loading and the 26 s cut-in.
    EXPECT_NEAR(frames * kDt, 29.0, 0.2);
    EXPECT_NEAR(cutInDrawn * kDt, 6.5, 0.2) << "the cut-in at a quarter of its length";
    EXPECT_NEAR(drawn, frames / 4.0, 2.0);
    EXPECT_GE(fastSteps, drawn - 2);
    std::printf(
        "handover after %lld game frames (%.2f game s) in %d drawn frames (%.2f s at "
        "the window's %g fps; %.2f s of it the cut-in); %.1f s on this machine's "
        "software renderer\n",
        frames, frames * kDt, drawn, drawn * kDt, 1.0 / kDt, cutInDrawn * kDt, wall);
    // The mark of the fast-forward over the cut-in.
    EXPECT_GT(Picture(data.path() / "cutin.png").contrast(courseHudLayout(1280, 720).fastForward),
              40.0);
    // Holding on while driving changes nothing.
    ASSERT_TRUE(app->step());
    EXPECT_FALSE(app->fastForwarding());
    key(SDLK_TAB, false);

    // The instruction panel's OK, then off along the lane with a little steering.
    SceneObject* panels = Gameplay::running(modes::farming)->instructionPanels;
    std::vector<Button*> buttons;
    panels->getAllInChildren(buttons);
    for (Button* b : buttons)
        if (b->object()->activeInHierarchy() && b->interactable) b->press();
    CarController* car = Gameplay::running(modes::farming)->spawned->get<CarController>();
    ASSERT_NE(car, nullptr);
    car->throttle = 0.7f;
    seconds(2.0);
    car->steer = -0.6f;  // turn off to the left: the next point comes round to the right
    seconds(1.2);
    car->steer = 0.0f;
    const CourseHudLayout l = courseHudLayout(1280, 720);
    capture(data.path() / "guidance.png");
    const CourseView v = CourseSystem::instance().view();
    ASSERT_TRUE(v.shown);
    ASSERT_TRUE(v.hasNext);
    const Picture p(data.path() / "guidance.png");
    int count = 0;
    const double seen = arrowAngle(p, l, count);
    const double want = v.bearing * 180.0 / 3.14159265358979;
    double off = std::fmod(seen - want + 540.0, 360.0) - 180.0;
    std::printf(
        "compass: the next point lies %.1f deg off the vehicle's facing, %.1f m away; "
        "the arrow points %.1f deg (%d pixels)\n",
        want, v.distance, seen, count);
    EXPECT_GT(count, 60);
    EXPECT_LT(std::fabs(off), 15.0);
    EXPECT_GT(std::fabs(want), 10.0) << "the drive turned the point off the straight ahead";
    EXPECT_GT(p.contrast(l.distance), 25.0) << "its distance in metres beside it";
    // The vehicle's arrow at the minimap's centre.
    int vehicle = 0;
    for (int y = -10; y <= 10; ++y)
        for (int x = -10; x <= 10; ++x)
            if (colourDistance(p.at(static_cast<int>(l.map.x) + x, static_cast<int>(l.map.y) + y),
                               toRgb(kMapVehicle)) < 50)
                ++vehicle;
    EXPECT_GT(vehicle, 40);
    // The speed above the pedals.
    EXPECT_GT(p.contrast(l.speed), 25.0);
}

}  // namespace
}  // namespace fw::drivers::test
