// SPDX-License-Identifier: GPL-3.0-or-later
// The driving controls: each scheme's pointer input, the keyboard and pad with every
// scheme, the rule that leaves the autopilot's inputs alone, and the hidden canvas.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/ui/Widgets.hpp"

namespace fw::test {
namespace {

class ControlsTest : public GameFixture {
  protected:
    Vehicle v;
    DrivingControls* controls = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* dialog = nullptr;  // a panel of the play screen, hidden until a test shows it
    void SetUp() override {
        GameFixture::SetUp();
        auto tractor = object("Tractor");
        v = vehicle(*tractor);
        v.rb->setKinematic(true);  // these tests look at the inputs only
        auto c = object("DRV_Canvas");
        controls = &c->add<DrivingControls>();
        canvas = c.get();
        auto screen = object("Screen");
        screen->add<Canvas>();
        auto d = object("Dialog");
        d->add<Panel>();
        d->setActive(false);
        dialog = d.get();
        screen->addChild(std::move(d));
        install(roots(std::move(tractor), std::move(c), std::move(screen)));
    }
    Input& in() { return engine().input; }
    void pointer(bool held, float x, float y) {
        in().pointerWentDown = held && !in().pointerHeld;
        in().pointerHeld = held;
        in().pointerX = x;
        in().pointerY = y;
        step();
    }
};

struct Sample {
    bool held;
    float x, y;
};

// One table case: the input to play, then the car values expected after its last frame. An empty
// pointer list means a single frame with no touch.
struct Row {
    const char* what;
    ControlScheme scheme;
    std::vector<Sample> pointer;  // one frame each
    float tilt = 0.0f;
    bool hasTilt = false;
    float keySteer = 0.0f;
    // Expected results, in this order at the end of each row.
    float throttle, steer, brake;
};

TEST_F(ControlsTest, EachSchemeMapsPointerInputToTheCar) {
    using S = ControlScheme;
    // Screen y grows downwards, so wy - 100 is the top of the wheel. Top to right is a quarter
    // turn of 90 degrees and gives 0.5, so full lock is at 180. The row that goes round turns 270
    // degrees and is held at 1.
    const float wx = DrivingControls::kWheelX, wy = DrivingControls::kWheelY;
    const float sx = DrivingControls::kStickX, sy = DrivingControls::kStickY;
    // Stick travel counts as a share of this radius, with up as positive throttle: r / 2 down
    // gives -0.5. A drag of 3r right and 3r up is about 4.24r long and is pulled back to the rim,
    // leaving 0.7071 on each axis.
    const float r = DrivingControls::kStickRadius;
    // For tilt, 0.05 is taken off and the rest stretched back to the full range: 0.5 becomes 0.45
    // / 0.95, about 0.474, while 0.04 gives no steering. A row expecting 0.7 and 0.2 is one where
    // no control was active, so the values written beforehand survive.
    const std::vector<Row> rows = {
        {"buttons: left", S::TouchButtons, {{true, 115, 615}}, 0, false, 0, 0, -1, 0},
        {"buttons: right", S::TouchButtons, {{true, 285, 615}}, 0, false, 0, 0, 1, 0},
        {"buttons: accelerate", S::TouchButtons, {{true, 1165, 605}}, 0, false, 0, 1, 0, 0},
        {"buttons: brake", S::TouchButtons, {{true, 975, 625}}, 0, false, 0, 0, 0, 1},
        {"tilt: device tilted right", S::Tilt, {}, 0.5f, true, 0, 0, 0.45f / 0.95f, 0},
        {"tilt: within the dead zone", S::Tilt, {{true, 1165, 605}}, 0.04f, true, 0, 1, 0, 0},
        {"tilt: arrow keys stand in", S::Tilt, {}, 0, false, -1, 0, -1, 0},
        {"tilt: no left button", S::Tilt, {{true, 115, 615}}, 0, false, 0, 0.7f, 0.2f, 0},
        {"wheel: top to right",
         S::SteeringWheel,
         {{true, wx, wy - 100}, {true, wx + 100, wy}},
         0,
         false,
         0,
         0,
         0.5f,
         0},
        {"wheel: top to left",
         S::SteeringWheel,
         {{true, wx, wy - 100}, {true, wx - 100, wy}},
         0,
         false,
         0,
         0,
         -0.5f,
         0},
        {"wheel: round past full lock",
         S::SteeringWheel,
         {{true, wx, wy - 100}, {true, wx + 100, wy}, {true, wx, wy + 100}, {true, wx - 100, wy}},
         0,
         false,
         0,
         0,
         1,
         0},
        {"wheel: pedal", S::SteeringWheel, {{true, 1165, 605}}, 0, false, 0, 1, 0, 0},
        {"joystick: right",
         S::Joystick,
         {{true, sx, sy}, {true, sx + r, sy}},
         0,
         false,
         0,
         0,
         1,
         0},
        {"joystick: up", S::Joystick, {{true, sx, sy}, {true, sx, sy - r}}, 0, false, 0, 1, 0, 0},
        {"joystick: half down",
         S::Joystick,
         {{true, sx, sy}, {true, sx, sy + r / 2}},
         0,
         false,
         0,
         -0.5f,
         0,
         0},
        {"joystick: beyond the rim",
         S::Joystick,
         {{true, sx, sy}, {true, sx + 3 * r, sy - 3 * r}},
         0,
         false,
         0,
         0.7071f,
         0.7071f,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        setControlScheme(row.scheme);
        // Lets go first, so the next row's first held sample counts as a new press. It also gets
        // the zeros of a release written before the autopilot's values go in.
        pointer(false, 0, 0);
        step(60);                // a wheel let go of in the previous row is back at the centre
        v.car->throttle = 0.7f;  // what the autopilot wrote; kept unless a control is active
        v.car->steer = 0.2f;
        v.car->brake = 0.0f;
        in().tilt = row.tilt;
        in().hasTilt = row.hasTilt;
        in().keySteer = row.keySteer;
        // Rows driven by tilt or keys alone still need a frame for the controls to read them.
        if (row.pointer.empty()) step();
        for (const Sample& s : row.pointer) pointer(s.held, s.x, s.y);
        EXPECT_NEAR(v.car->throttle, row.throttle, 1e-3f);
        EXPECT_NEAR(v.car->steer, row.steer, 1e-3f);
        EXPECT_NEAR(v.car->brake, row.brake, 1e-3f);
        // Clears tilt and keys too, which would otherwise stay active through the next row's
        // settling frames.
        in() = Input{};
    }
}

TEST_F(ControlsTest, KeyboardAndPadWorkWithEveryScheme) {
    // Goes through the schemes by number: buttons, tilt, wheel, joystick.
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        setControlScheme(static_cast<ControlScheme>(s));
        in() = Input{};
        in().keyThrottle = 1.0f;
        in().keyBrake = true;
        in().padSteer = 0.5f;
        step();
        // Throttle and brake do not cancel each other; both reach the car in full. Nor is the
        // pad's 0.5 rescaled for its dead zone, as tilt is.
        EXPECT_FLOAT_EQ(v.car->throttle, 1.0f);
        EXPECT_FLOAT_EQ(v.car->brake, 1.0f);
        EXPECT_FLOAT_EQ(v.car->steer, 0.5f);
        // A resting stick inside its dead zone is no input: released, zeros once.
        in() = Input{};
        in().padSteer = 0.05f;
        step();
        EXPECT_FLOAT_EQ(v.car->throttle, 0.0f);
        EXPECT_FLOAT_EQ(v.car->steer, 0.0f);
        // The stick still rests at 0.05, so a second round of zeros would wipe this value out.
        v.car->throttle = 0.4f;
        step();
        EXPECT_FLOAT_EQ(v.car->throttle, 0.4f);
    }
}

// The autopilot writes the inputs itself: the controls write only while something is
// active, and zeros once when it stops.
TEST_F(ControlsTest, ControlsLeaveInputsAloneUnlessSomethingIsActive) {
    setControlScheme(ControlScheme::TouchButtons);
    v.car->throttle = 0.6f;
    v.car->steer = -0.3f;
    step(10);
    EXPECT_FLOAT_EQ(v.car->throttle, 0.6f);
    EXPECT_FLOAT_EQ(v.car->steer, -0.3f);
    pointer(true, 1165, 605);  // accelerate held
    EXPECT_FLOAT_EQ(v.car->throttle, 1.0f);
    // A held pedal takes over all the inputs, not just its own, so the -0.3 is gone.
    EXPECT_FLOAT_EQ(v.car->steer, 0.0f);
    pointer(false, 1165, 605);
    EXPECT_FLOAT_EQ(v.car->throttle, 0.0f);
    v.car->throttle = 0.25f;
    step(5);
    EXPECT_FLOAT_EQ(v.car->throttle, 0.25f);
}

TEST_F(ControlsTest, WheelReturnsToCentreWhenLetGo) {
    setControlScheme(ControlScheme::SteeringWheel);
    const float wx = DrivingControls::kWheelX, wy = DrivingControls::kWheelY;
    pointer(true, wx, wy - 100);
    pointer(true, wx + 100, wy);
    EXPECT_NEAR(controls->wheelAngle(), 90.0f, 0.01f);
    pointer(false, wx + 100, wy);
    // The return starts in the very frame of letting go. kWheelReturn is in degrees per second,
    // and one frame is a sixtieth of that.
    EXPECT_NEAR(controls->wheelAngle(), 90.0f - DrivingControls::kWheelReturn / 60.0f, 0.01f);
    // A wheel on its way back still steers; the zeros come when it reaches the centre.
    EXPECT_GT(v.car->steer, 0.0f);
    step(30);
    // An exact comparison works because the return stops at 0 and does not swing past it.
    EXPECT_EQ(controls->wheelAngle(), 0.0f);
    EXPECT_EQ(v.car->steer, 0.0f);
}

TEST_F(ControlsTest, WidgetsFollowTheSchemeAndHidingTheCanvasStopsInput) {
    using K = ControlWidgetKind;
    // Indexed by scheme number. The order within a row matters as well, because whole lists are
    // compared.
    const std::vector<std::vector<K>> expected = {
        {K::Left, K::Right, K::Brake, K::Accelerate},
        {K::Brake, K::Accelerate},
        {K::Wheel, K::Brake, K::Accelerate},
        {K::Joystick},
    };
    for (int s = 0; s < 4; ++s) {
        setControlScheme(static_cast<ControlScheme>(s));
        step();
        std::vector<K> kinds;
        for (auto& w : controls->widgets()) kinds.push_back(w.kind);
        EXPECT_EQ(kinds, expected[s]) << "scheme " << s;
    }
    setControlScheme(ControlScheme::TouchButtons);
    pointer(true, 1165, 605);
    ASSERT_FLOAT_EQ(v.car->throttle, 1.0f);
    bool drawnPressed = false;
    for (auto& w : controls->widgets()) drawnPressed |= w.kind == K::Accelerate && w.pressed;
    EXPECT_TRUE(drawnPressed);

    canvas->setActive(false);  // the level is won: controls hidden while the pedal is held
    EXPECT_FALSE(controls->shown());
    EXPECT_TRUE(controls->widgets().empty());
    // No frame has run since the canvas was hidden, so hiding it must write the zeros itself.
    // Otherwise the car would keep the held pedal's full throttle.
    EXPECT_FLOAT_EQ(v.car->throttle, 0.0f);
    // Touching where the left button was and holding a key must both stay without effect while the
    // canvas is hidden.
    pointer(true, 115, 615);
    in().keyThrottle = 1.0f;
    step(3);
    EXPECT_FLOAT_EQ(v.car->throttle, 0.0f);
    EXPECT_FLOAT_EQ(v.car->steer, 0.0f);
}

// A pause advert, a pause menu or an outcome panel holds the screen: whatever the player
// still holds (a key, the pad's stick, the pedal under the pointer) does not drive on.
TEST_F(ControlsTest, BehindAModalPanelTheDrivingInputReadsAsReleased) {
    setControlScheme(ControlScheme::TouchButtons);
    struct Case {
        const char* what;
        bool shown, modal;
        float throttle, steer;
    };
    for (const Case& c :
         {Case{"no panel", false, true, 1.0f, 0.5f}, Case{"a modal panel", true, true, 0.0f, 0.0f},
          Case{"a panel that is not modal", true, false, 1.0f, 0.5f}}) {
        SCOPED_TRACE(c.what);
        dialog->get<Panel>()->modal = c.modal;
        dialog->setActive(c.shown);
        in() = Input{};
        in().keyThrottle = 1.0f;
        in().padSteer = 0.5f;
        pointer(true, 1165, 605);  // the accelerator held too
        step(2);
        EXPECT_FLOAT_EQ(v.car->throttle, c.throttle);
        EXPECT_FLOAT_EQ(v.car->steer, c.steer);
        EXPECT_FLOAT_EQ(v.car->brake, 0.0f);
        // The panel gone, what is still held drives again.
        dialog->setActive(false);
        step();
        EXPECT_FLOAT_EQ(v.car->throttle, 1.0f);
    }
}

// The picture follows the keyboard and a controller: what lights and how far the wheel
// and the stick turn, with no pointer on the screen.
TEST_F(ControlsTest, OnScreenControlsMirrorKeysAndPad) {
    using K = ControlWidgetKind;
    auto lit = [&](K kind) {
        for (auto& w : controls->widgets())
            if (w.kind == kind) return w.lit;
        ADD_FAILURE() << "no such control";
        return false;
    };
    // Under Auto the keys put the controls away; the player who keeps them sees them follow.
    gameSettings().onScreenControls = OnScreenControls::Always;
    setControlScheme(ControlScheme::TouchButtons);
    in().keySteer = -1.0f;
    in().keyThrottle = 1.0f;
    step();
    EXPECT_TRUE(lit(K::Left));
    EXPECT_FALSE(lit(K::Right));
    EXPECT_TRUE(lit(K::Accelerate));
    EXPECT_FALSE(lit(K::Brake));
    in().keySteer = 0.0f;
    in().keyThrottle = 0.0f;
    in().keyBrake = true;
    step();
    EXPECT_FALSE(lit(K::Left));
    EXPECT_FALSE(lit(K::Accelerate));
    EXPECT_TRUE(lit(K::Brake));
    in().keyBrake = false;

    setControlScheme(ControlScheme::SteeringWheel);
    in().padSteer = 1.0f;
    step();
    EXPECT_GT(controls->shownWheelAngle(), 45.0f);
    EXPECT_FLOAT_EQ(controls->wheelAngle(), 0.0f);  // the wheel's own state is the pointer's
    EXPECT_FLOAT_EQ(v.car->steer, 1.0f);            // and the input is counted once
    in().padSteer = 0.0f;
    step();
    EXPECT_FLOAT_EQ(controls->shownWheelAngle(), 0.0f);

    setControlScheme(ControlScheme::Joystick);
    in().keyThrottle = 1.0f;
    step();
    EXPECT_LT(controls->shownKnobOffset().y, -10.0f);  // pushed up the screen
    EXPECT_TRUE(lit(K::Joystick));
}

TEST_F(ControlsTest, ControlSchemeIsProcessWideUntilReset) {
    setControlScheme(ControlScheme::Joystick);
    // Replaces the whole scene, so v, controls and canvas must not be used after this. The scheme
    // is kept outside the scene and survives until the process state is reset to touch buttons.
    engine().setScene(std::make_unique<Scene>());
    EXPECT_EQ(controlScheme(), ControlScheme::Joystick);
    resetProcess();
    EXPECT_EQ(controlScheme(), ControlScheme::TouchButtons);
}

}  // namespace
}  // namespace fw::test
