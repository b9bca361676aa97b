// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyboard, game controller and pointer into fw::Input, before each frame.
//   keys: the player's bindings (settings.ini [keys]; arrows and space out of the box),
//   and W/S (throttle), A/D (steer), the down arrow (reverse) while not bound to
//   something else; the steering sensitivity scales key and stick steering
//   controller: left stick x (steer), right trigger minus left trigger, or the left
//   stick's y when no trigger is held (throttle), the brake button (A); Start and B are
//   Escape and A is Enter on the interface (WindowApp)
//   pointer: the first mouse button or a touch; positions in the 1280x720 reference
//   screen; "Mouse X" = horizontal motion of the frame in reference pixels x 0.1
//   tilt: a desktop has no accelerometer, so the mouse's horizontal position over the
//   window stands in for it (left edge -1, middle 0, right edge +1); the "Tilt" control
//   scheme steers with it while the mouse is over the window
#include <SDL.h>

#include <optional>
#include <vector>

namespace fw {
struct Input;
}

namespace fw::drivers {

class InputMapper {
  public:
    static constexpr float kMouseXPerPixel = 0.1f;
    static constexpr float kStickDeadZone = 0.15f;

    InputMapper();
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    // Controllers coming and going.
    void handle(const SDL_Event& e);
    // Pointer events: window pixels and the window size.
    void pointerDown(Input& in, float x, float y, int w, int h);
    void pointerUp(Input& in, float x, float y, int w, int h);
    void pointerMoved(Input& in, float x, float y, float dx, int w, int h);
    // Held keys and sticks, once a frame before the engine runs it.
    void poll(Input& in);
    // Everything released (the window lost focus).
    void releaseAll(Input& in);
    // The device's own tilt (a phone's orientation, -1..1), which then steers the tilt scheme
    // in place of the mouse; nullopt where the device has none.
    void setDeviceTilt(std::optional<float> tilt) { deviceTilt_ = tilt; }

  private:
    std::vector<SDL_GameController*> pads_;
    bool mouseInside_ = false;
    float mouseRefX_ = 640.0f;
    std::optional<float> deviceTilt_;
};

}  // namespace fw::drivers
