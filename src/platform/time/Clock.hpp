// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace fw {

// The game clock. Game time moves by frame time times the time scale; at scale 0
// nothing timed moves, but frames are still counted.
struct Clock {
    double realDelta = 1.0 / 60.0;  // real seconds of the frame being run
    double gameDelta = 0.0;         // scaled seconds of the frame being run
    double gameTime = 0.0;          // scaled seconds since the process started
    double realTime = 0.0;
    float timeScale = 1.0f;
    std::uint64_t frameCount = 0;

    void advance(double realDt) {
        realDelta = realDt;
        gameDelta = realDt * static_cast<double>(timeScale);
        gameTime += gameDelta;
        realTime += realDt;
        ++frameCount;
    }
};

}  // namespace fw
