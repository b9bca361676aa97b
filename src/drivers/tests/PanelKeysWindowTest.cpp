// SPDX-License-Identifier: GPL-3.0-or-later
// Keys in the window against panels that come up: a key that went down while the frame
// showing a panel was being made is not an answer to it; one pressed once it shows is.
#include <functional>

#include "WindowTestSupport.hpp"
#include "state/LevelChoice.hpp"
#include "play/Gameplay.hpp"

namespace fw::drivers::test {
namespace {

class PanelKeys : public WindowFixture {
  protected:
    static void pushKey(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = k;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    static bool failShown() {
        return Gameplay::running(modes::farming) &&
               Gameplay::running(modes::farming)->failPanel->activeInHierarchy();
    }
};

TEST_F(PanelKeys, EnterPressedAsTheFailPanelComesUpDoesNotRestart) {
    fw::chosenFarmingLevel = 3;
    open("Gameplay");
    ASSERT_TRUE(stepUntil(
        [] {
            return Gameplay::running(modes::farming) && Gameplay::running(modes::farming)->spawned;
        },
        5.0));
    Gameplay::running(modes::farming)->fail();
    // Enter goes down while the frame that brings the fail panel up is being drawn.
    const std::function<void()> draw = engine().drawHook;
    bool pushed = false;
    engine().drawHook = [&] {
        draw();
        if (!pushed && failShown()) {
            pushKey(SDLK_RETURN);
            pushed = true;
        }
    };
    ASSERT_TRUE(stepUntil([&] { return pushed; }, 4.0));
    engine().drawHook = draw;
    seconds(0.5);
    EXPECT_TRUE(failShown()) << "the early Enter restarted the level";
    EXPECT_EQ(timeScale(), 0.0f);
    // Pressed now, it is the panel's default: Restart.
    pushKey(SDLK_RETURN);
    seconds(0.2);
    EXPECT_FALSE(failShown());
    EXPECT_EQ(timeScale(), 1.0f);
}

}  // namespace
}  // namespace fw::drivers::test
