// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kits/VehicleKit.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameSettings.hpp"
#include "platform/core/Process.hpp"
#include "platform/kits/ControlSchemeChoice.hpp"
#include "platform/kits/KitSystem.hpp"
#include "platform/physics/Shapes.hpp"

namespace fw {

namespace {
// Turns the pointer, tilt, keys and game pad into one steer, throttle and brake value, and ties
// cars, chase cameras and driving controls to KitSystem while they are active.
// DrivingControls::read does the main work each frame: it decides whether the on-screen controls
// show, lays them out, adds up what every input asks, then lets mirrorKeysAndPad light the
// picture. The chosen scheme and the Auto state are shared by the whole process and go back to
// their defaults on a process reset. The wheel angle and knob position belong to each
// DrivingControls and carry over between frames.
ControlScheme& scheme() {
    static ControlScheme s = ControlScheme::TouchButtons;
    // The static initializer runs once, so the reset handler is registered a single time however
    // often this is called.
    static bool registered = [] {
        onProcessReset([] { s = ControlScheme::TouchButtons; });
        return true;
    }();
    (void)registered;
    return s;
}

// Under the Auto setting: whether the pointer drove last (a press on the driving area)
// rather than the keys or a pad; kept across scenes, so a restart does not bring back the
// controls a keyboard player had put away. `revealing`: the press that brought them back
// is still held; it must not work a control the player could not see.
struct AutoControls {
    // Starts true, so under Auto the controls are on screen until a key or the pad is used.
    bool pointerDrives = true;
    bool revealing = false;
};
AutoControls& autoControls() {
    static AutoControls a;
    static bool registered = [] {
        onProcessReset([] { a = AutoControls{}; });
        return true;
    }();
    (void)registered;
    return a;
}

// NaN and infinities become 0 instead of reaching the car: std::clamp would pass NaN through and
// turn infinity into full input.
float clampUnit(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

// Clockwise angle in degrees of a screen point around a centre, 0 straight up.
float screenAngle(float x, float y, float cx, float cy) {
    // Screen y grows downwards, hence the minus. A point to the right of the centre gives 90, one
    // to the left -90, one straight below 180.
    return std::atan2(x - cx, -(y - cy)) * 57.2957795f;
}

// Brings an angle into -180 up to but not including 180. 350 gives 530, then 170, then -10. fmod
// keeps the sign of its input, so a negative remainder needs the extra turn: -190 gives -10, then
// 350, then 170.
float wrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}

// A percentage outside 75 to 150 is pulled to the nearer end, so the factor stays between 0.75 and
// 1.5.
float controlsScale() {
    return static_cast<float>(std::clamp(gameSettings().controlsSizePercent, 75, 150)) / 100.0f;
}

UiRect square(float cx, float cy, float r) {
    return UiRect{cx - r, cy - r, 2.0f * r, 2.0f * r};
}

// The reference screen the controls are laid out in; a grown control is kept inside it.
constexpr float kScreenW = 1280.0f, kScreenH = 720.0f;
// std::clamp is undefined when hi is below lo, which happens if a control is larger than the room
// for it; it is then centred between the two.
float keepIn(float v, float lo, float hi) {
    return hi < lo ? (lo + hi) * 0.5f : std::clamp(v, lo, hi);
}
}  // namespace

ControlScheme controlScheme() {
    return scheme();
}
void setControlScheme(ControlScheme s) {
    scheme() = s;
}

// ---- driving controls ------------------------------------------------------------------

DrivingControls::Placement DrivingControls::placement() {
    // The player's on-screen controls size: each control grows or shrinks about its centre,
    // what it takes presses on as well as what is drawn.
    const float sizeK = controlsScale();
    Placement p;
    p.wheelRadius = kWheelRadius * sizeK;
    p.stickRadius = kStickRadius * sizeK;
    // The centre stays a full radius from every edge, so the whole circle can be reached.
    p.wheel = {keepIn(kWheelX, p.wheelRadius, kScreenW - p.wheelRadius),
               keepIn(kWheelY, p.wheelRadius, kScreenH - p.wheelRadius)};
    p.stick = {keepIn(kStickX, p.stickRadius, kScreenW - p.stickRadius),
               keepIn(kStickY, p.stickRadius, kScreenH - p.stickRadius)};
    auto grown = [&](const UiRect& r0) {
        // Moves the corner by half of the change in size, which holds the centre still: at 1.5 a
        // control 100 wide shifts 25 to the left and becomes 150 wide.
        UiRect r{r0.x + r0.w * 0.5f * (1.0f - sizeK), r0.y + r0.h * 0.5f * (1.0f - sizeK),
                 r0.w * sizeK, r0.h * sizeK};
        r.x = keepIn(r.x, 0.0f, kScreenW - r.w);
        r.y = keepIn(r.y, 0.0f, kScreenH - r.h);
        return r;
    };
    // Grown, the two arrows and the two pedals would lie over each other, and a press
    // between them would take both (steer nowhere, drive and brake at once): the inner
    // one of each pair moves off its neighbour.
    constexpr float kGap = 8.0f;
    p.left = grown(kLeft);
    p.accelerate = grown(kAccelerate);
    p.right = grown(kRight);
    p.brake = grown(kBrake);
    // Right gives way to left, and below brake gives way to accelerate. Keeping in the screen
    // comes last, so the edge wins over the gap if there is no room for both.
    p.right.x = keepIn(std::max(p.right.x, p.left.x + p.left.w + kGap), 0.0f, kScreenW - p.right.w);
    p.brake.x =
        keepIn(std::min(p.brake.x, p.accelerate.x - kGap - p.brake.w), 0.0f, kScreenW - p.brake.w);
    return p;
}

// Each input adds to the same output and the sums are clamped at the end. The Auto state has to be
// settled before `held` is worked out, and the widgets have to exist before mirrorKeysAndPad
// lights them.
ControlOutput DrivingControls::read(const Input& in, ControlScheme sc, double realDt) {
    ControlOutput out;
    widgets_.clear();
    const OnScreenControls mode = gameSettings().onScreenControls;
    AutoControls& autoC = autoControls();
    // The pad counts only beyond its dead zone, so a stick that rests slightly off centre does not
    // put the on-screen controls away.
    const bool keysOrPad = in.keyThrottle != 0.0f || in.keySteer != 0.0f || in.keyBrake ||
                           std::fabs(clampUnit(in.padThrottle)) > kPadDeadZone ||
                           std::fabs(clampUnit(in.padSteer)) > kPadDeadZone;
    if (keysOrPad) autoC.pointerDrives = false;
    // Comes after the key test, so a new press wins in a frame that has both. A press on the
    // interface does not bring the controls back.
    if (in.pointerWentDown && !in.pointerOnInterface && !autoC.pointerDrives) {
        autoC.pointerDrives = true;
        autoC.revealing = true;
    }
    // Once the pointer is up, the next press works the controls. Coming after the test above, this
    // also clears a press that was already released within the same frame.
    if (!in.pointerHeld) autoC.revealing = false;
    onScreen_ =
        mode == OnScreenControls::Always || (mode == OnScreenControls::Auto && autoC.pointerDrives);
    // Controls left out of the picture take no press.
    const bool held = onScreen_ && !autoC.revealing && in.pointerHeld &&
                      std::isfinite(in.pointerX) && std::isfinite(in.pointerY);
    const float px = in.pointerX, py = in.pointerY;
    const Placement at = placement();
    const UiRect &left = at.left, &right = at.right, &brake = at.brake, &accelerate = at.accelerate;
    const float wheelR = at.wheelRadius, stickR = at.stickRadius;
    const float wheelX = at.wheel.x, wheelY = at.wheel.y, stickX = at.stick.x, stickY = at.stick.y;
    // Adds the widget whether pressed or not, so the picture stays complete, and leaves the effect
    // of the press to the caller.
    auto button = [&](ControlWidgetKind kind, const UiRect& r) {
        bool pressed = held && r.contains(px, py);
        widgets_.push_back({kind, r, pressed});
        return pressed;
    };
    auto pedals = [&](bool pointerFree) {
        // button() must stand first in the condition: with pointerFree first, holding the wheel
        // would skip the call and the pedal would vanish from the picture.
        if (button(ControlWidgetKind::Brake, brake) && pointerFree) {
            out.brake = 1.0f;
            out.active = true;
        }
        if (button(ControlWidgetKind::Accelerate, accelerate) && pointerFree) {
            out.throttle += 1.0f;
            out.active = true;
        }
    };

    // State of a scheme not in use is dropped, so coming back to it does not steer with an old
    // angle or knob position.
    if (sc != ControlScheme::SteeringWheel) {
        wheelHeld_ = false;
        wheelAngle_ = 0.0f;
    }
    if (sc != ControlScheme::Joystick) {
        knobHeld_ = false;
        knob_ = glm::vec2(0.0f);
    }

    switch (sc) {
        case ControlScheme::TouchButtons:
            if (button(ControlWidgetKind::Left, left)) {
                out.steer -= 1.0f;
                out.active = true;
            }
            if (button(ControlWidgetKind::Right, right)) {
                out.steer += 1.0f;
                out.active = true;
            }
            pedals(true);
            break;
        case ControlScheme::Tilt:
            if (in.hasTilt && std::isfinite(in.tilt) && std::fabs(in.tilt) > kTiltDeadZone) {
                float t = std::clamp(in.tilt, -1.0f, 1.0f);
                // Rescales what lies beyond the dead zone so steering starts from 0 at its edge
                // and still reaches 1. With a dead zone of 0.1, a tilt of 0.55 steers 0.5;
                // copysign puts the side back.
                out.steer +=
                    std::copysign((std::fabs(t) - kTiltDeadZone) / (1.0f - kTiltDeadZone), t);
                out.active = true;
            }
            pedals(true);
            break;
        case ControlScheme::SteeringWheel: {
            float dx = px - wheelX, dy = py - wheelY;
            // Squared, so it is compared with squared radii. The 100 below means 10 units from the
            // centre: nearer than that a tiny move swings the angle widely, so the wheel is not
            // turned there.
            float dist2 = dx * dx + dy * dy;
            if (!held) {
                wheelHeld_ = false;
            } else if (!wheelHeld_ && dist2 <= wheelR * wheelR) {
                wheelHeld_ = true;
                // The grab only notes where the pointer is, so the wheel does not jump to it. Once
                // held, the wheel follows even when the pointer leaves the circle.
                wheelPointerAngle_ = screenAngle(px, py, wheelX, wheelY);
            } else if (wheelHeld_ && dist2 > 100.0f) {
                // Turned by how far the pointer went round the centre since last frame.
                float a = screenAngle(px, py, wheelX, wheelY);
                // Wrapping matters where the angle jumps at the bottom of the wheel: from 179 to
                // -179 the plain difference is -358, wrapped it is 2.
                wheelAngle_ = std::clamp(wheelAngle_ + wrapDegrees(a - wheelPointerAngle_),
                                         -kWheelLock, kWheelLock);
                // Updated even when the wheel is at its lock, so turning back takes effect at once
                // instead of first undoing the extra travel.
                wheelPointerAngle_ = a;
            }
            if (!wheelHeld_ && wheelAngle_ != 0.0f) {
                // A negative time step counts as 0, so it cannot push the wheel further out. With
                // a step of 8, an angle of -20 becomes -12, and one of 5 becomes exactly 0 without
                // overshooting.
                float back = kWheelReturn * static_cast<float>(std::max(realDt, 0.0));
                wheelAngle_ = std::fabs(wheelAngle_) <= back
                                  ? 0.0f
                                  : wheelAngle_ - std::copysign(back, wheelAngle_);
            }
            widgets_.push_back(
                {ControlWidgetKind::Wheel, square(wheelX, wheelY, wheelR), wheelHeld_});
            if (wheelHeld_ || wheelAngle_ != 0.0f) {
                // A released wheel goes on steering while it turns back, so the car straightens
                // gradually. Dividing by the lock gives -1 to 1.
                out.steer += wheelAngle_ / kWheelLock;
                out.active = true;
            }
            // The pointer that holds the wheel may wander over a pedal without working it; pedals
            // answer again on release, even while the wheel is still returning.
            pedals(!wheelHeld_);
            break;
        }
        case ControlScheme::Joystick: {
            glm::vec2 d(px - stickX, py - stickY);
            if (!held)
                knobHeld_ = false;
            else if (!knobHeld_ && glm::dot(d, d) <= stickR * stickR)
                knobHeld_ = true;
            if (knobHeld_) {
                float len = glm::length(d);
                // Beyond the rim the knob keeps its direction but stops at the radius: with radius
                // 90, a pull of 180 to the right gives 90, which is full steering.
                knob_ = len > stickR ? d * (stickR / len) : d;
            } else {
                knob_ = glm::vec2(0.0f);
            }
            widgets_.push_back(
                {ControlWidgetKind::Joystick, square(stickX, stickY, stickR), knobHeld_});
            if (knobHeld_) {
                out.steer += knob_.x / stickR;
                out.throttle += -knob_.y / stickR;  // up the screen drives forward
                out.active = true;
            }
            // No pedals here: the stick's up and down movement gives throttle in both directions.
            break;
        }
    }

    // The keyboard and a game controller work with every scheme.
    if (in.keyThrottle != 0.0f || in.keySteer != 0.0f || in.keyBrake) {
        out.throttle += clampUnit(in.keyThrottle);
        out.steer += clampUnit(in.keySteer);
        if (in.keyBrake) out.brake = 1.0f;
        // Active means that something is being asked, not that the sum differs from zero: a left
        // arrow press and a right key cancel to 0 and still count.
        out.active = true;
    }
    if (std::fabs(clampUnit(in.padThrottle)) > kPadDeadZone) {
        out.throttle += clampUnit(in.padThrottle);
        out.active = true;
    }
    if (std::fabs(clampUnit(in.padSteer)) > kPadDeadZone) {
        out.steer += clampUnit(in.padSteer);
        out.active = true;
    }
    // Clamped only after everything is added. Pedal 1, key 1 and pad -1 make 1; clamping after
    // each step would make 0.
    out.throttle = clampUnit(out.throttle);
    out.steer = clampUnit(out.steer);
    out.brake = std::clamp(out.brake, 0.0f, 1.0f);
    mirrorKeysAndPad(in);
    // The widgets are built even when hidden and dropped last, so every scheme runs through the
    // same steps.
    if (!onScreen_) widgets_.clear();
    return out;
}

// The on-screen controls show what the keyboard and a game controller do, so a player
// at a desk sees the same controls move as one at a touch screen: the arrow buttons and
// pedals light while their key or stick is down, the wheel and the stick turn with the
// steering input. Only the picture follows; the input was counted above.
void DrivingControls::mirrorKeysAndPad(const Input& in) {
    // For the picture a key takes precedence over the pad, whereas read adds the two: key -1 with
    // pad 1 shows a left turn while the steering sum is 0.
    const float steer = in.keySteer != 0.0f                                ? clampUnit(in.keySteer)
                        : std::fabs(clampUnit(in.padSteer)) > kPadDeadZone ? clampUnit(in.padSteer)
                                                                           : 0.0f;
    const float throttle = in.keyThrottle != 0.0f ? clampUnit(in.keyThrottle)
                           : std::fabs(clampUnit(in.padThrottle)) > kPadDeadZone
                               ? clampUnit(in.padThrottle)
                               : 0.0f;
    for (ControlWidget& w : widgets_) {
        switch (w.kind) {
            case ControlWidgetKind::Left:
                w.lit = w.pressed || steer < 0.0f;
                break;
            case ControlWidgetKind::Right:
                w.lit = w.pressed || steer > 0.0f;
                break;
            case ControlWidgetKind::Accelerate:
                w.lit = w.pressed || throttle > 0.0f;
                break;
            case ControlWidgetKind::Brake:
                // Throttle below zero lights the brake pedal, as there is no separate control for
                // reverse.
                w.lit = w.pressed || in.keyBrake || throttle < 0.0f;
                break;
            case ControlWidgetKind::Wheel:
            case ControlWidgetKind::Joystick:
                w.lit = w.pressed || steer != 0.0f || throttle != 0.0f;
                break;
        }
    }
    // The real angle shows while the wheel is held or returning. Otherwise full key steering turns
    // the picture half way to the lock.
    shownWheelAngle_ = wheelHeld_ || wheelAngle_ != 0.0f ? wheelAngle_ : steer * kWheelLock * 0.5f;
    // The same scaled radius as in placement(), so the knob fits the drawn stick; one axis at full
    // reaches 0.8 of it. Throttle is negated because up the screen is negative y.
    shownKnob_ =
        knobHeld_ ? knob_ : glm::vec2(steer, -throttle) * (kStickRadius * controlsScale() * 0.8f);
}

void DrivingControls::onActivated() {
    if (KitSystem::alive()) KitSystem::instance().join(this);
}

void DrivingControls::onDeactivated() {
    // The control state is cleared before the kit is checked, so it happens even when there is no
    // KitSystem to leave.
    widgets_.clear();
    wheelHeld_ = knobHeld_ = false;
    wheelAngle_ = shownWheelAngle_ = 0.0f;
    knob_ = shownKnob_ = glm::vec2(0.0f);
    if (!KitSystem::alive()) return;
    KitSystem& kit = KitSystem::instance();
    // Hidden while the player held a control: the car must not keep going on its own.
    if (wrote && lastCar && kit.hasCar(lastCar)) {
        // hasCar is asked before anything is written through lastCar, so a car the kit no longer
        // holds is left untouched.
        lastCar->throttle = lastCar->steer = lastCar->brake = 0.0f;
    }
    wrote = false;
    lastCar = nullptr;
    kit.leave(this);
}

// ---- components ------------------------------------------------------------------------

void CarController::onActivated() {
    if (KitSystem::alive()) KitSystem::instance().join(this);
}
void CarController::onDeactivated() {
    // A car that is switched off must not keep the last speed it had.
    speedKmh_ = 0.0f;
    if (KitSystem::alive()) KitSystem::instance().leave(this);
}

void ChaseCamera::onActivated() {
    // Cleared on activation as well as deactivation, so the camera never starts out with something
    // it followed before.
    following = nullptr;
    if (KitSystem::alive()) KitSystem::instance().join(this);
}
void ChaseCamera::onDeactivated() {
    following = nullptr;
    if (KitSystem::alive()) KitSystem::instance().leave(this);
}

const ClassInfo& CarController::classInfo() {
    static const ClassInfo info = ClassBuilder<CarController>("CarController")
                                      .field("maxSpeed", &CarController::maxSpeed)
                                      .nonNegative()
                                      .field("reverseSpeed", &CarController::reverseSpeed)
                                      .nonNegative()
                                      .field("engineForce", &CarController::engineForce)
                                      .nonNegative()
                                      .field("brakeForce", &CarController::brakeForce)
                                      .nonNegative()
                                      .field("turningRadius", &CarController::turningRadius)
                                      .nonNegative()
                                      .field("wheelBase", &CarController::wheelBase)
                                      .nonNegative()
                                      .field("grip", &CarController::grip)
                                      .nonNegative()
                                      .field("steerFadeSpeed", &CarController::steerFadeSpeed)
                                      .nonNegative()
                                      .field("rollingResistance", &CarController::rollingResistance)
                                      .nonNegative()
                                      .field("engineBraking", &CarController::engineBraking)
                                      .nonNegative()
                                      // what the controls ask this frame (scenarios read it)
                                      .field("brake", &CarController::brake)
                                      .nonNegative()
                                      .build();
    return info;
}

// Only smoothing is held to zero or more; the distance and the heights carry no such limit.
const ClassInfo& ChaseCamera::classInfo() {
    static const ClassInfo info = ClassBuilder<ChaseCamera>("ChaseCamera")
                                      .field("distance", &ChaseCamera::distance)
                                      .field("height", &ChaseCamera::height)
                                      .field("smoothing", &ChaseCamera::smoothing)
                                      .nonNegative()
                                      .field("lookHeight", &ChaseCamera::lookHeight)
                                      .field("minHeight", &ChaseCamera::minHeight)
                                      .field("target", &ChaseCamera::target)
                                      .build();
    return info;
}

const ClassInfo& DrivingControls::classInfo() {
    static const ClassInfo info = ClassBuilder<DrivingControls>("DrivingControls")
                                      .field("vehicle", &DrivingControls::vehicle)
                                      .build();
    return info;
}

// ControlSchemeChoice is registered here as well, although it is declared in its own header.
void registerVehicleKit() {
    auto& r = ClassRegistry::instance();
    r.add(CarController::classInfo());
    r.add(ChaseCamera::classInfo());
    r.add(DrivingControls::classInfo());
    r.add(ControlSchemeChoice::classInfo());
}

}  // namespace fw
