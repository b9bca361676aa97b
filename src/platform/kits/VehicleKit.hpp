// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The vehicle kit: the drivable car controller, the chase camera, the driving-controls
// canvas and the process-wide choice of on-screen control scheme (docs/physics.md).
//
// Frames and units: one scene unit is one metre; a vehicle faces its local +z axis and
// its right is its local +x axis; speeds are in km/h, forces in newtons.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Input.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/ui/Widgets.hpp"

namespace fw {

enum class ControlScheme { TouchButtons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };
// The scheme chosen in the main menu; kept for the rest of the process, never saved.
ControlScheme controlScheme();
void setControlScheme(ControlScheme s);

// The car controller of a vehicle: it drives the rigid body on its own object.
//
// Inputs (each clamped on use):
//   throttle  -1..1  forward drive; below 0 it brakes while the vehicle still rolls
//                    forward, then drives in reverse
//   steer     -1..1  +1 is full lock to the right (towards local +x)
//   brake      0..1  service brake down to a standstill (values below 0 count as 0)
// The driving controls write them from the player's input, the autopilot and scenario
// "drive" steps write them directly; the controls leave them alone while the player
// touches nothing (see DrivingControls).
//
// Handling: the drive force tapers off near the maximum speed, so the vehicle settles
// at it; above it (the maximum was lowered) the vehicle eases down to it, never with a
// jump. Sideways sliding dies out at the rate `grip`. The turning circle is
// `turningRadius` at walking pace and widens with speed (twice as wide at
// `steerFadeSpeed`). With the throttle released the vehicle rolls to a stop. A kinematic
// rigid body is left alone: the vehicle neither moves nor reports a speed.
class CarController final : public Component {
    FW_COMPONENT(CarController)
  public:
    // Handling, per vehicle template (one scene unit is one metre).
    float maxSpeed = 40.0f;          // km/h forward; written by the speed presets
    float reverseSpeed = 12.0f;      // km/h
    float engineForce = 9000.0f;     // N at full throttle
    float brakeForce = 8000.0f;      // N at full brake
    float turningRadius = 6.0f;      // m, full lock at walking pace
    float wheelBase = 2.6f;          // m, where the window draws the axles
    float grip = 20.0f;              // 1/s: how fast sideways sliding dies out
    float steerFadeSpeed = 25.0f;    // km/h at which the turning circle is twice as wide
    float rollingResistance = 0.4f;  // m/s² of slowing while rolling
    float engineBraking = 1.2f;      // m/s² more with the throttle released

    // Inputs, set by the driving controls or the autopilot.
    float throttle = 0.0f;
    float steer = 0.0f;
    float brake = 0.0f;

    // The current speed in km/h along the vehicle's facing (reverse is negative), measured
    // after each physics step.
    float speed() const { return hasOverride_ ? speedOverride_ : speedKmh_; }
    void setMeasuredSpeed(float kmh) { speedKmh_ = kmh; }
    // A scenario fixes the speed that the controller reports (the vehicle itself is not
    // moved by it); clearSpeedOverride() goes back to the measured speed.
    void overrideSpeed(float kmh) {
        speedOverride_ = kmh;
        hasOverride_ = true;
    }
    void clearSpeedOverride() { hasOverride_ = false; }

    void onActivated() override;
    void onDeactivated() override;

  private:
    float speedKmh_ = 0.0f;
    float speedOverride_ = 0.0f;
    bool hasOverride_ = false;
};

// What a car does in play, worked out by driving it with the kit's own step on flat ground:
// seconds from a standstill to 30 km/h at full throttle (0 when it never gets there), the
// speed it settles at under a maximum (its own, or a level's preset), and the turning
// circle at walking pace.
struct Handling {
    float secondsTo30 = 0.0f;
    float turningCircle = 0.0f;  // m across
};
Handling handlingOf(const CarController& car, float mass);
float settledSpeedKmh(const CarController& car, float mass, float maxSpeedKmh);

// The chase camera on the driving camera object: it follows the player's vehicle (the
// object tagged "Player"), or `target` when set, from behind. It stands `distance`
// behind and `height` above the vehicle (a new distance or height is eased into over
// about a second, starting in the next frame); its heading swings after the vehicle's with the rate
// `smoothing`. It never goes below `minHeight` above the ground plane (y = 0). A camera object
// looks along its local +z axis with +y up.
//
// It looks a little ahead of the vehicle, along the way it moves (kLookAheadTime seconds
// of it, at most kLookAheadShare of the camera's own distance from the vehicle, eased in
// over kLookAheadEase), so that in a bend the player sees where the bend goes before the
// heading has swung round, and the vehicle sits below the middle of the picture. Backing
// up it looks at the vehicle itself. Where it stands stays what `distance` and `height`
// ask, less what scenery takes (CameraClearance.hpp).
class ChaseCamera : public Component {
    FW_COMPONENT(ChaseCamera)
  public:
    float distance = 8.0f;          // m behind the target
    float height = 3.0f;            // m above the target
    float smoothing = 6.0f;         // 1/s: how fast the heading catches up
    float lookHeight = 1.0f;        // m above the target's origin that the camera looks at
    float minHeight = 0.5f;         // m above the ground
    SceneObject* target = nullptr;  // empty: the vehicle tagged "Player"

    void onActivated() override;
    void onDeactivated() override;

    // Kit internals: the heading the camera follows, and whom; the share of the wanted
    // offset the camera stands at, less than 1 while scenery pulls it in.
    float followYaw = 0.0f;
    float reach = 1.0f;
    SceneObject* following = nullptr;
    glm::vec3 lastTargetPos{0.0f};
    glm::vec3 lead{0.0f};  // how far ahead of the vehicle it looks now
    float drop = 0.0f;     // how far below its wanted place it dips (above: rises) for scenery
    // The distance and height it stands at: a new one of the scripts' is eased into.
    float shownDistance = 0.0f, shownHeight = 0.0f;

    static constexpr float kLookAheadTime = 0.6f;
    static constexpr float kLookAheadShare = 0.25f;
    static constexpr float kLookAheadEase = 0.4f;
    static constexpr float kSettingEase = 0.25f;  // s: a new distance or height
};

enum class ControlWidgetKind { Left, Right, Accelerate, Brake, Wheel, Joystick };

// One on-screen control, in the 1280x720 reference screen (y grows downwards).
struct ControlWidget {
    ControlWidgetKind kind;
    UiRect rect;
    bool pressed = false;  // held by the pointer
    bool lit = false;      // pressed, or its key or controller input is down
};

// What one frame of input asks of the car.
struct ControlOutput {
    float throttle = 0.0f;
    float steer = 0.0f;
    float brake = 0.0f;
    bool active = false;  // some control, key or pad input is in use this frame
};

// The driving-controls canvas: the on-screen controls of the chosen scheme, plus the
// keyboard and a game controller, which always work as well. Hiding its object hides the
// controls and stops their input.
//
// The rule for writing the car's inputs: in a frame in which some control, key or pad
// input is active (an on-screen control held, the wheel off centre, a key down, a stick
// or the device tilt past its dead zone), the controls write throttle, steer and brake.
// In the first frame after that in which nothing is active (and when the canvas is
// hidden) they write zeros once. Otherwise they write nothing, so the autopilot and
// scenario "drive" steps, which write the inputs themselves, keep what they wrote.
//
// Schemes: 0 buttons (left, right, brake, accelerate); 1 tilt (the device tilt steers,
// the arrow keys stand in without one; brake and accelerate buttons); 2 a steering wheel
// turned by dragging round it (plus brake and accelerate); 3 a joystick (sideways
// steers, up drives, down brakes and reverses).
class DrivingControls : public Component {
    FW_COMPONENT(DrivingControls)
  public:
    SceneObject* vehicle = nullptr;  // empty: the object tagged "Player" in the scene

    // What the window draws: the widgets of the current scheme, none while hidden.
    const std::vector<ControlWidget>& widgets() const { return widgets_; }
    float wheelAngle() const { return wheelAngle_; }  // degrees, + turned right
    glm::vec2 knobOffset() const { return knob_; }    // px from the stick's centre
    // What to draw: the wheel and the stick as the pointer holds them, else turned by the
    // keyboard's or controller's steering input.
    float shownWheelAngle() const { return shownWheelAngle_; }
    glm::vec2 shownKnobOffset() const { return shownKnob_; }
    bool shown() const { return live(); }
    // Whether the on-screen controls are in the picture and take presses: shown, and not
    // left out by the player's on-screen controls setting. The keyboard and a pad drive
    // either way.
    bool onScreen() const { return live() && onScreen_; }

    // One frame of input under a scheme (the kit calls it once a frame).
    ControlOutput read(const Input& in, ControlScheme scheme, double realDt);

    void onActivated() override;
    void onDeactivated() override;

    // Layout of the controls in the reference screen, at 100 %; grown, a control is kept
    // inside the screen (moved in from the edge it would pass).
    static constexpr UiRect kLeft{40.0f, 540.0f, 150.0f, 150.0f};
    static constexpr UiRect kRight{210.0f, 540.0f, 150.0f, 150.0f};
    static constexpr UiRect kBrake{900.0f, 560.0f, 150.0f, 130.0f};
    static constexpr UiRect kAccelerate{1090.0f, 520.0f, 150.0f, 170.0f};
    static constexpr float kWheelX = 200.0f, kWheelY = 560.0f, kWheelRadius = 140.0f;
    static constexpr float kWheelLock = 180.0f;    // degrees of wheel for full lock
    static constexpr float kWheelReturn = 540.0f;  // degrees per second back to centre
    static constexpr float kStickX = 200.0f, kStickY = 570.0f, kStickRadius = 110.0f;
    static constexpr float kTiltDeadZone = 0.05f;
    static constexpr float kPadDeadZone = 0.1f;

    // Where each control stands in the reference screen at the player's size setting; the
    // HUD keeps its own readouts off them.
    struct Placement {
        UiRect left, right, brake, accelerate;
        glm::vec2 wheel{0.0f}, stick{0.0f};
        float wheelRadius = 0.0f, stickRadius = 0.0f;
    };
    static Placement placement();

    // Kit internals: the car written to last, and whether it was written last frame.
    CarController* lastCar = nullptr;
    bool wrote = false;

  private:
    void mirrorKeysAndPad(const Input& in);

    std::vector<ControlWidget> widgets_;
    float wheelAngle_ = 0.0f;
    float shownWheelAngle_ = 0.0f;
    glm::vec2 shownKnob_{0.0f};
    bool wheelHeld_ = false;
    float wheelPointerAngle_ = 0.0f;
    glm::vec2 knob_{0.0f};
    bool knobHeld_ = false;
    bool onScreen_ = true;
};

void registerVehicleKit();

}  // namespace fw
