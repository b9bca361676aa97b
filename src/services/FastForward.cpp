// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>

#include "services/CourseGuidance.hpp"

namespace fw {

int runFramesForOneDraw(double dt, bool fastForwardHeld,
                        const std::function<bool()>& beforeEachFrame) {
    Engine& e = engine();
    const int n =
        CourseSystem::alive() ? CourseSystem::instance().framesPerDraw(fastForwardHeld) : 1;
    if (n == 1) {
        if (beforeEachFrame && !beforeEachFrame()) return 0;
        e.frame(dt);
        return 1;
    }
    // Only the last frame draws; the ones before are the engine's ordinary frames.
    const std::function<void()> hook = e.drawHook;
    int frames = 0;
    for (int i = 0; i < n; ++i) {
        if (beforeEachFrame && !beforeEachFrame()) {
            // The frames that ran are shown, the ones not run are not.
            if (frames > 0 && hook) hook();
            break;
        }
        const bool last = i + 1 == n;
        e.drawHook = last ? hook : nullptr;
        e.frame(dt);
        ++frames;
        // The player has the vehicle again: show it now, not some frames on.
        if (!last && !CourseSystem::instance().playerWaits()) {
            e.drawHook = hook;
            if (hook) hook();
            break;
        }
    }
    e.drawHook = hook;
    return frames;
}

}  // namespace fw
