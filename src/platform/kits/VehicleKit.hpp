#pragma once
// The vehicle kit: the drivable car controller, the chase camera, the driving-controls
// canvas and the process-wide choice of on-screen control scheme.
#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

enum class ControlScheme { TouchButtons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };
// The scheme chosen in the main menu; kept for the rest of the process, never saved.
ControlScheme controlScheme();
void setControlScheme(ControlScheme s);

class CarController : public Component {
    FW_COMPONENT(CarController)
public:
    // Handling, per vehicle template (one scene unit is one metre).
    float maxSpeed = 40.0f;       // km/h
    float reverseSpeed = 12.0f;   // km/h
    float engineForce = 9000.0f;  // N
    float brakeForce = 15000.0f;  // N
    float turningRadius = 6.0f;   // m, at low speed
    float wheelBase = 2.6f;       // m

    // Inputs, -1..1, set by the driving controls or the autopilot each frame.
    float throttle = 0.0f;
    float steer = 0.0f;
    float brake = 0.0f;

    // The current speed in km/h (forward positive), kept by the kit.
    float speed() const { return speedOverride_ >= 0.0f ? speedOverride_ : speedKmh_; }
    void setMeasuredSpeed(float kmh) { speedKmh_ = kmh; }
    // A scenario fixes the speed that the controller reports.
    void overrideSpeed(float kmh) { speedOverride_ = kmh; }

private:
    float speedKmh_ = 0.0f;
    float speedOverride_ = -1.0f;
};

class ChaseCamera : public Component {
    FW_COMPONENT(ChaseCamera)
public:
    float distance = 8.0f;  // behind the target
    float height = 3.0f;    // above the target
    float smoothing = 6.0f; // how fast it catches up (1/s)
    SceneObject* target = nullptr;  // the vehicle; the kit finds the player's vehicle if empty
};

// The driving-controls canvas: the on-screen controls of the chosen scheme. Hiding its
// object hides the controls and stops their input.
class DrivingControls : public Component {
    FW_COMPONENT(DrivingControls)
public:
    SceneObject* vehicle = nullptr;  // empty: the object tagged "Player" in the scene
};

void registerVehicleKit();

}  // namespace fw
