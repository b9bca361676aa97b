// SPDX-License-Identifier: GPL-3.0-or-later
// The on-screen controls setting in the picture: with Never the level's driving controls,
// though shown by its script, are not drawn and a click on the gas pedal's place drives
// nothing; with Always they are drawn as before.
#include "WindowTestSupport.hpp"
#include "drivers/hud/HudGuidance.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/kits/VehicleKit.hpp"

namespace fw::drivers::test {
namespace {

class OnScreenControlsWindow : public WindowFixture {
  protected:
    // The brightest pixel over the gas pedal's white symbol.
    static int brightestOverGas(const Picture& pic) {
        const UiRect r = controlOnScreen(DrivingControls::placement().accelerate, 1280, 720);
        int best = 0;
        for (int y = static_cast<int>(r.y + r.h * 0.12f); y < r.y + r.h * 0.62f; ++y)
            for (int x = static_cast<int>(r.x + r.w * 0.25f); x < r.x + r.w * 0.75f; ++x) {
                const Rgb c = pic.at(x, y);
                best = std::max(best, std::min({c.r, c.g, c.b}));
            }
        return best;
    }
};

TEST_F(OnScreenControlsWindow, NeverLeavesThePedalsOutOfThePictureAndTheirPlaceDrivesNothing) {
    open("Gameplay");
    DrivingControls* dc = nullptr;
    engine().scene()->forEachObject([&](SceneObject& o) {
        if (auto* c = o.get<DrivingControls>()) dc = c;
    });
    ASSERT_NE(dc, nullptr);
    // Past the loading panel, which covers everything for the level's first 3 s.
    seconds(3.5);
    ASSERT_TRUE(dc->shown());
    gameSettings().onScreenControls = OnScreenControls::Always;
    seconds(0.1);
    capture(data.path() / "always.png");
    gameSettings().onScreenControls = OnScreenControls::Never;
    seconds(0.1);
    capture(data.path() / "never.png");
    EXPECT_TRUE(dc->shown());
    EXPECT_FALSE(dc->onScreen());
    const Picture always(data.path() / "always.png"), never(data.path() / "never.png");
    EXPECT_GT(brightestOverGas(always), 200);
    EXPECT_LT(brightestOverGas(never), 200);
    // A click on the gas pedal's place: no control takes it.
    const UiRect gas = controlOnScreen(DrivingControls::placement().accelerate, 1280, 720);
    SDL_Event d{};
    d.type = SDL_MOUSEBUTTONDOWN;
    d.button.button = SDL_BUTTON_LEFT;
    d.button.state = SDL_PRESSED;
    d.button.x = static_cast<int>(gas.x + gas.w * 0.5f);
    d.button.y = static_cast<int>(gas.y + gas.h * 0.5f);
    SDL_PushEvent(&d);
    seconds(0.1);
    EXPECT_TRUE(engine().input.pointerHeld);
    for (const ControlWidget& w : dc->widgets()) EXPECT_FALSE(w.pressed);
    EXPECT_TRUE(dc->widgets().empty());
}

}  // namespace
}  // namespace fw::drivers::test
