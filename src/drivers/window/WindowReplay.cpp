// SPDX-License-Identifier: GPL-3.0-or-later
// The window's --replay: the replay's frames as the headless game plays them, shown at 1x,
// 2x or 4x of the times they were recorded with (frames run until they catch up with the
// clock, then one is drawn), paused on Space or P, ended on Escape or by closing the window.
// The keys are shown at the bottom of the picture.
#include <SDL.h>

#include <algorithm>
#include <iostream>

#include "app/AssetDir.hpp"
#include "app/Autopilot.hpp"
#include "app/Replay.hpp"
#include "app/ReplayCommand.hpp"
#include "drivers/hud/UiRenderer.hpp"
#include "drivers/render/Gl.hpp"
#include "drivers/window/WindowApp.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"

namespace fw::drivers {

namespace {
double now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string replayCaption(int speed, bool paused) {
    return std::string(paused ? "Replay paused" : "Replay " + std::to_string(speed) + "\u00d7") +
           "   1 / 2 / 4: speed   Space or P: " + (paused ? "go on" : "pause") + "   Esc: end";
}
}  // namespace

void WindowApp::drawReplayCaption(int w, int h) {
    if (replayCaption_.empty()) return;
    const float s = std::min(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f);
    const float px = 20 * s, bh = 38 * s;
    const float bw = std::min(static_cast<float>(w) - 20 * s,
                              uiRenderer_->textWidth(replayCaption_, px) + 40 * s);
    const UiRect r{(static_cast<float>(w) - bw) * 0.5f, static_cast<float>(h) - bh - 10 * s, bw,
                   bh};
    uiRenderer_->rect(r, {0.0f, 0.0f, 0.0f, 0.65f}, bh * 0.5f);
    uiRenderer_->text(replayCaption_, r, px, {1.0f, 1.0f, 1.0f, 0.95f}, "center");
}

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
    const bool capturing = !opt_.screenshot.empty();
    // A capture draws the last moments before its frame, unshown, so that what builds up
    // over frames (the dust behind a vehicle, the drawn motion of the animators) is there
    // as a player would see it.
    constexpr double kCaptureLeadSeconds = 1.5;
    // The replay's frames are the engine's; the window only draws between them.
    engine().drawHook = nullptr;
    auto present = [this, &speed, &paused] {
        replayCaption_ = replayCaption(speed, paused);
        draw();
        SDL_GL_SwapWindow(window_);
        if (!opt_.vsync) SDL_Delay(10);
    };
    auto events = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) stop = true;
            if (e.type != SDL_KEYDOWN || e.key.repeat) continue;
            switch (e.key.keysym.sym) {
                case SDLK_1:
                case SDLK_KP_1:
                    speed = 1;
                    break;
                case SDLK_2:
                case SDLK_KP_2:
                    speed = 2;
                    break;
                case SDLK_4:
                case SDLK_KP_4:
                    speed = 4;
                    break;
                case SDLK_SPACE:
                case SDLK_p:
                    paused = !paused;
                    break;
                case SDLK_ESCAPE:
                    stop = true;
                    break;
                case SDLK_F11:
                    toggleFullscreen();
                    break;
                default:
                    break;
            }
        }
    };
    // The replay's own time (the sum of its frames' times) runs after the clock times the
    // speed; a frame runs once the clock has reached its start.
    double played = 0.0;  // replay seconds of the frames run
    double clock = 0.0;   // replay seconds the clock has come to
    double lastTick = now();
    double lastDrawn = lastTick;
    auto tick = [&] {
        const double t = now();
        // A long stall (the window dragged, the machine busy) is not caught up on.
        if (!paused) clock += std::min(t - lastTick, 0.25) * speed;
        lastTick = t;
    };
    AutoplayOptions options;
    options.play = &replay;
    options.beforeFrame = [&](long long frame) {
        if (capturing) {
            // A capture shows the first frame at or after --after seconds of the replay.
            if (played < opt_.after - 1e-9) {
                if (played >= opt_.after - kCaptureLeadSeconds) draw();
                played += Replay::seconds(replay.ticks[static_cast<std::size_t>(frame)]);
                return true;
            }
            replayCaption_ = replayCaption(speed, paused);
            captureNextFrame();
            draw();
            shot = saveScreenshot(opt_.screenshot);
            return false;
        }
        events();
        tick();
        while (!stop && (paused || clock < played)) {
            present();
            lastDrawn = now();
            events();
            tick();
        }
        // Frames that cost more than the clock gives are still seen now and then.
        if (now() - lastDrawn > 0.1) {
            present();
            lastDrawn = now();
        }
        played += Replay::seconds(replay.ticks[static_cast<std::size_t>(frame)]);
        return !stop;
    };
    AutoplayResult r;
    try {
        r = autoplay(replay.mode, replay.level, options);
    } catch (const std::exception& e) {
        std::cerr << "fieldwork-window: " << file << ": " << e.what() << "\n";
        return 2;
    }
    if (capturing) {
        if (!shot) {
            std::cerr << "fieldwork-window: cannot write the screenshot "
                      << opt_.screenshot.string() << "\n";
            return 1;
        }
        std::cout << "screenshot written to " << opt_.screenshot.string() << " at frame "
                  << r.frames << " of the replay\n";
        return 0;
    }
    if (stop) {
        std::cout << file << ": stopped at frame " << r.frames << "\n";
        return 0;
    }
    return reportReplay(replay, file, r, std::cout);
}

}  // namespace fw::drivers
