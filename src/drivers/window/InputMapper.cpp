// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/window/InputMapper.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameSettings.hpp"
#include "platform/core/Input.hpp"

namespace fw::drivers {

// Gathers SDL events and polled key, stick and mouse state into Input. The handle and pointer
// methods take events as they arrive and keep the pad list and the mouse's place up to date; poll
// then reads the held state from SDL and combines it with what those events left behind. Pointer
// positions are scaled to the reference screen on the way in, so the tilt sum in poll does not
// depend on the window's size.
InputMapper::InputMapper() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (auto* c = SDL_GameControllerOpen(i)) pads_.push_back(c);
}

InputMapper::~InputMapper() {
    for (auto* c : pads_) SDL_GameControllerClose(c);
}

void InputMapper::handle(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_ENTER) mouseInside_ = true;
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside_ = false;
    } else if (e.type == SDL_CONTROLLERDEVICEADDED) {
        if (auto* c = SDL_GameControllerOpen(e.cdevice.which)) {
            // SDL hands back the same pointer for a controller that is already open, so the search
            // keeps each pad in the list once.
            if (std::find(pads_.begin(), pads_.end(), c) == pads_.end()) pads_.push_back(c);
        }
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        for (auto it = pads_.begin(); it != pads_.end(); ++it) {
            // In a removal event, which is the joystick's instance id, not the device index that
            // an added event carries.
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                // erase invalidates the iterator, so the loop must end here.
                break;
            }
        }
    }
}

namespace {
float refX(float x, int w) {
    // In a window 1920 wide, x = 960 becomes 640. A width of zero leaves x unscaled instead of
    // dividing by it.
    return w > 0 ? x * 1280.0f / static_cast<float>(w) : x;
}
float refY(float y, int h) {
    return h > 0 ? y * 720.0f / static_cast<float>(h) : y;
}
float axisValue(SDL_GameController* c, SDL_GameControllerAxis a) {
    return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
}
float deadZone(float v, float dz) {
    float a = std::fabs(v);
    if (a < dz) return 0.0f;
    // Rescales what lies beyond the dead zone so that the output starts from 0 at its edge: with
    // dz 0.15, 0.575 gives 0.425 / 0.85 = 0.5. The min also absorbs the axis minimum of -32768,
    // which axisValue turns into slightly less than -1.
    return std::copysign(std::min(1.0f, (a - dz) / (1.0f - dz)), v);
}
}  // namespace

void InputMapper::pointerDown(Input& in, float x, float y, int w, int h) {
    in.pointerHeld = true;
    in.pointerWentDown = true;
    in.pointerX = refX(x, w);
    in.pointerY = refY(y, h);
}

void InputMapper::pointerUp(Input& in, float x, float y, int w, int h) {
    in.pointerHeld = false;
    in.pointerWentUp = true;
    in.pointerX = refX(x, w);
    in.pointerY = refY(y, h);
}

void InputMapper::pointerMoved(Input& in, float x, float y, float dx, int w, int h) {
    mouseInside_ = true;  // a motion event means the mouse is over the window
    // Kept apart from pointerX, which pointerDown and pointerUp also move; only motion changes the
    // tilt position.
    mouseRefX_ = refX(x, w);
    in.pointerX = refX(x, w);
    in.pointerY = refY(y, h);
    // Added up, not assigned, because several motion events can arrive before one frame.
    in.mouseX += refX(dx, w) * kMouseXPerPixel;
}

void InputMapper::poll(Input& in) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    const GameSettings& g = gameSettings();
    // The player's bindings, and beside them W/A/S/D and the down arrow (reverse), which
    // are not rebound.
    const DriveKeys bound = driveKeys(g, [&](const std::string& name) {
        const SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
        return sc != SDL_SCANCODE_UNKNOWN && k[sc] != 0;
    });
    auto freeKey = [&](SDL_Scancode sc, const char* name) {
        // A fixed key that the player has bound to an action works only through that binding.
        return k[sc] != 0 && g.keyOwner(name) < 0;
    };
    float throttle = bound.throttle, steer = bound.steer;
    // W counts only when the bindings give no throttle. Were they to give 1, adding W would make
    // 2, and S would then leave 1 instead of cancelling to 0.
    if (throttle == 0.0f && freeKey(SDL_SCANCODE_W, "W")) throttle += 1.0f;
    if (freeKey(SDL_SCANCODE_DOWN, "Down") || freeKey(SDL_SCANCODE_S, "S")) throttle -= 1.0f;
    if (steer == 0.0f && freeKey(SDL_SCANCODE_D, "D")) steer += 1.0f;
    if (steer == 0.0f && freeKey(SDL_SCANCODE_A, "A")) steer -= 1.0f;
    // Sensitivity below 1 softens the keys' full lock; above 1 it cannot go past it.
    const float sens = g.steeringSensitivity;
    // Held keys are read here every frame; a key press routed as a tap is not one.
    in.keysTapped = false;
    in.keyThrottle = std::clamp(throttle, -1.0f, 1.0f);
    in.keySteer = std::clamp(steer * std::min(sens, 1.0f), -1.0f, 1.0f);
    bool brake = bound.brake;
    const auto padBrake = SDL_GameControllerGetButtonFromString(
        g.pads[static_cast<std::size_t>(Action::Brake)].c_str());

    float padSteer = 0.0f, padThrottle = 0.0f;
    for (auto* c : pads_) {
        float sx = deadZone(axisValue(c, SDL_CONTROLLER_AXIS_LEFTX), kStickDeadZone);
        float sy = deadZone(axisValue(c, SDL_CONTROLLER_AXIS_LEFTY), kStickDeadZone);
        float rt = axisValue(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        float lt = axisValue(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        float trig = deadZone(rt, 0.05f) - deadZone(lt, 0.05f);
        // SDL's stick y is negative when pushed up, so the sign is turned to make forward
        // positive. Equal triggers cancel to 0 and leave the stick in charge.
        float thr = std::fabs(trig) > 0.0f ? trig : -sy;
        sx = std::clamp(sx * sens, -1.0f, 1.0f);
        // Pads are not summed: the largest deflection among them wins.
        if (std::fabs(sx) > std::fabs(padSteer)) padSteer = sx;
        if (std::fabs(thr) > std::fabs(padThrottle)) padThrottle = thr;
        if (padBrake != SDL_CONTROLLER_BUTTON_INVALID && SDL_GameControllerGetButton(c, padBrake))
            brake = true;
    }
    in.padSteer = padSteer;
    in.padThrottle = padThrottle;
    in.keyBrake = brake;
    if (deviceTilt_) {
        in.hasTilt = true;
        in.tilt = *deviceTilt_;
    } else {
        in.hasTilt = mouseInside_;
        // Reference x 0 gives -1, 320 gives -0.5, 640 gives 0 and 1280 gives 1.
        in.tilt = mouseInside_ ? std::clamp(mouseRefX_ / 640.0f - 1.0f, -1.0f, 1.0f) : 0.0f;
    }
}

void InputMapper::releaseAll(Input& in) {
    mouseInside_ = false;
    in.keyThrottle = in.keySteer = in.padThrottle = in.padSteer = 0.0f;
    in.keyBrake = false;
    // The release is reported only if the pointer was down, so losing focus does not produce a
    // release without a press.
    if (in.pointerHeld) {
        in.pointerHeld = false;
        in.pointerWentUp = true;
    }
}

}  // namespace fw::drivers
