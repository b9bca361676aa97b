// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Input state, fed by the window (or by scenario steps) before each frame.
#include <array>

namespace fw {

struct Input {
    // Primary pointer button (first mouse button or a touch).
    bool pointerHeld = false;
    bool pointerWentDown = false;  // in this frame
    bool pointerWentUp = false;
    float pointerX = 0.0f, pointerY = 0.0f;  // pixels in the reference 1280x720 screen
    // The press landed on the interface (a button, a panel, an advert), not on the driving
    // area beneath it: the window says so, for the on-screen controls' Auto setting.
    bool pointerOnInterface = false;
    // The "Mouse X" axis: horizontal pointer movement of this frame, in axis units.
    float mouseX = 0.0f;

    // Driving keys and controller, as -1..1 values (the vehicle kit reads them).
    float keyThrottle = 0.0f;
    float keySteer = 0.0f;
    bool keyBrake = false;
    float padThrottle = 0.0f;
    float padSteer = 0.0f;
    // Device tilt: -1..1 left/right when an accelerometer reports one.
    float tilt = 0.0f;
    bool hasTilt = false;

    // The driving keys were set by one key press (a scenario's key step), not held: they
    // go back to rest after the frame, as the key's release would.
    bool keysTapped = false;

    float axis(const char* name) const;
    bool operator==(const Input&) const = default;
    // Per-frame values go back to rest after a frame has used them.
    void endFrame() {
        pointerWentDown = false;
        pointerWentUp = false;
        mouseX = 0.0f;
        if (keysTapped) {
            keyThrottle = keySteer = 0.0f;
            keyBrake = false;
            keysTapped = false;
        }
    }
};

}  // namespace fw
