// The window's --replay: the replay's frames as the headless game plays them, drawn at
// 1x, 2x or 4x (every frame, every second or every fourth frame drawn, one draw a display
// frame), paused on Space or P, ended on Escape or by closing the window.
#include <SDL.h>

#include <iostream>

#include "app/AssetDir.hpp"
#include "app/Autopilot.hpp"
#include "app/Replay.hpp"
#include "app/ReplayCommand.hpp"
#include "drivers/Gl.hpp"
#include "drivers/WindowApp.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"

namespace fw::drivers {

int WindowApp::runReplay() {
    Replay replay;
    try {
        replay = Replay::load(opt_.replay);
    } catch (const ReplayError& e) {
        std::cerr << "fieldwork-window: " << e.what() << "\n";
        return 2;
    }
    const std::string file = opt_.replay.string();
    if (std::string why = replayMismatch(replay, file, defaultAssetDir()); !why.empty()) {
        std::cerr << "fieldwork-window: " << why << "\n";
        return 2;
    }
    int speed = 1;
    bool paused = false;
    bool stop = false;
    bool shot = false;
    constexpr long long kCaptureLeadFrames = 90;
    const long long shotFrame =
        opt_.screenshot.empty() ? -1 : static_cast<long long>(opt_.after * 60.0 + 0.5);
    // The replay's frames are the engine's; the window only draws between them.
    engine().drawHook = nullptr;
    auto present = [this] {
        draw();
        SDL_GL_SwapWindow(window_);
        if (!opt_.vsync) SDL_Delay(16);
    };
    auto events = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) stop = true;
            if (e.type != SDL_KEYDOWN) continue;
            switch (e.key.keysym.sym) {
                case SDLK_1:
                    speed = 1;
                    break;
                case SDLK_2:
                    speed = 2;
                    break;
                case SDLK_4:
                    speed = 4;
                    break;
                case SDLK_SPACE:
                case SDLK_p:
                    paused = !paused;
                    break;
                case SDLK_ESCAPE:
                    stop = true;
                    break;
                default:
                    break;
            }
        }
    };
    AutoplayOptions options;
    options.play = &replay;
    options.beforeFrame = [&](long long frame) {
        if (frame == shotFrame) {
            captureNextFrame();
            draw();
            shot = saveScreenshot(opt_.screenshot);
            return false;
        }
        if (shotFrame >= 0) {
            // A capture draws only the last moments before its frame, unshown, so that
            // what builds up over frames (the dust behind a vehicle, the drawn motion of
            // the animators) is there as a player would see it.
            if (frame + kCaptureLeadFrames >= shotFrame) draw();
            return true;
        }
        events();
        while (paused && !stop) {
            present();
            events();
        }
        if (frame % speed == 0) present();
        return !stop;
    };
    AutoplayResult r;
    try {
        r = autoplay(replay.mode, replay.level, options);
    } catch (const std::exception& e) {
        std::cerr << "fieldwork-window: " << file << ": " << e.what() << "\n";
        return 2;
    }
    if (shotFrame >= 0) {
        if (!shot) {
            std::cerr << "fieldwork-window: cannot write the screenshot "
                      << opt_.screenshot.string() << "\n";
            return 1;
        }
        std::cout << "screenshot written to " << opt_.screenshot.string() << " at frame "
                  << shotFrame << " of the replay\n";
        return 0;
    }
    if (stop) {
        std::cout << file << ": stopped at frame " << r.frames << "\n";
        return 0;
    }
    return reportReplay(replay, file, r, std::cout);
}

}  // namespace fw::drivers
