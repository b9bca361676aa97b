/*
 * Translates SDL events and device state into the game's Input. Window and controller events keep
 * track of the open pads and of whether the mouse is inside; pointer calls write positions scaled
 * to a 1280 by 720 screen. poll then samples keys and pads and derives the tilt from the last
 * mouse position, so events should be handled before it.
 */
#include "drivers/InputMapper.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Input.hpp"

namespace fw::drivers {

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
        // In an added event which is a device index; in a removed event it is an instance id,
        // hence the different lookup below.
        if (auto* c = SDL_GameControllerOpen(e.cdevice.which)) {
            // SDL gives the same handle for a pad that is already open, so one opened by the
            // constructor is not listed twice.
            if (std::find(pads_.begin(), pads_.end(), c) == pads_.end()) pads_.push_back(c);
        }
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        for (auto it = pads_.begin(); it != pads_.end(); ++it) {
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
// In a window 1920 wide, x 960 becomes 640. A width of 0 leaves x as it is and avoids a division
// by zero.
float refX(float x, int w) {
    return w > 0 ? x * 1280.0f / static_cast<float>(w) : x;
}
float refY(float y, int h) {
    return h > 0 ? y * 720.0f / static_cast<float>(h) : y;
}
float axisValue(SDL_GameController* c, SDL_GameControllerAxis a) {
    return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
}
// Rescales what lies beyond the dead zone so the value starts from 0 without a jump: with dz 0.2,
// 0.6 becomes 0.5. The cap also catches -32768, which axisValue turns into slightly less than -1.
float deadZone(float v, float dz) {
    float a = std::fabs(v);
    if (a < dz) return 0.0f;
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
    mouseRefX_ = refX(x, w);
    in.pointerX = refX(x, w);
    in.pointerY = refY(y, h);
    // Added up, so several motion events before the next read all count, while the position keeps
    // only the last.
    in.mouseX += refX(dx, w) * kMouseXPerPixel;
}

void InputMapper::poll(Input& in) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    float throttle = 0.0f, steer = 0.0f;
    if (k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W]) throttle += 1.0f;
    if (k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S]) throttle -= 1.0f;
    if (k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D]) steer += 1.0f;
    if (k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A]) steer -= 1.0f;
    in.keyThrottle = throttle;
    in.keySteer = steer;
    bool brake = k[SDL_SCANCODE_SPACE] != 0;

    float padSteer = 0.0f, padThrottle = 0.0f;
    for (auto* c : pads_) {
        float sx = deadZone(axisValue(c, SDL_CONTROLLER_AXIS_LEFTX), kStickDeadZone);
        float sy = deadZone(axisValue(c, SDL_CONTROLLER_AXIS_LEFTY), kStickDeadZone);
        float rt = axisValue(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        float lt = axisValue(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        float trig = deadZone(rt, 0.05f) - deadZone(lt, 0.05f);
        // Triggers take priority over the stick. SDL's stick axis is negative upwards, so the sign
        // is flipped to make up mean forward.
        float thr = std::fabs(trig) > 0.0f ? trig : -sy;
        // The pad pushed furthest wins, so an idle one cannot cancel it.
        if (std::fabs(sx) > std::fabs(padSteer)) padSteer = sx;
        if (std::fabs(thr) > std::fabs(padThrottle)) padThrottle = thr;
        // B is Back and pause (as Escape), so only A brakes.
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A)) brake = true;
    }
    in.padSteer = padSteer;
    in.padThrottle = padThrottle;
    in.keyBrake = brake;
    in.hasTilt = mouseInside_;
    // The middle, 640, gives 0 and 960 gives 0.5.
    in.tilt = mouseInside_ ? std::clamp(mouseRefX_ / 640.0f - 1.0f, -1.0f, 1.0f) : 0.0f;
}

// Reports a pointer release only if one was held, so no stray click appears. Tilt stays off from
// the next poll until the mouse enters or moves again.
void InputMapper::releaseAll(Input& in) {
    mouseInside_ = false;
    in.keyThrottle = in.keySteer = in.padThrottle = in.padSteer = 0.0f;
    in.keyBrake = false;
    if (in.pointerHeld) {
        in.pointerHeld = false;
        in.pointerWentUp = true;
    }
}

}  // namespace fw::drivers
