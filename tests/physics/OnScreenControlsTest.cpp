// SPDX-License-Identifier: GPL-3.0-or-later
// The player's on-screen controls setting: Auto puts the controls away while the keys or a
// pad drive and brings them back with a press on the driving area; Never leaves them out;
// Always keeps them. Left out, a control is neither drawn nor pressed, while the canvas
// stays shown as the level's script set it and the keys still drive.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.hpp"
#include "platform/core/GameSettings.hpp"

namespace fw::test {
namespace {

class OnScreenControlsTest : public DrivingControlsFixture {
  protected:
    // One frame with the throttle key down, then one with it up.
    void tapThrottleKey() {
        engine().input.keyThrottle = 1.0f;
        step();
        engine().input.keyThrottle = 0.0f;
        step();
    }
    void padSteer() {
        engine().input.padSteer = 0.8f;
        step();
        engine().input.padSteer = 0.0f;
        step();
    }
    float pressBrake() {
        const UiRect r = DrivingControls::kBrake;
        return brakeFromPressAt(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    }
};

TEST_F(OnScreenControlsTest, AutoPutsThemAwayForTheKeysAndAPressOnTheDrivingAreaBringsThemBack) {
    gameSettings().onScreenControls = OnScreenControls::Auto;
    step();
    // A fresh game shows them: nobody has driven yet.
    EXPECT_TRUE(dc->onScreen());
    EXPECT_FALSE(dc->widgets().empty());
    tapThrottleKey();
    EXPECT_FALSE(dc->onScreen());
    EXPECT_TRUE(dc->widgets().empty());
    // Still shown as the script set it; the keys still drive.
    EXPECT_TRUE(dc->shown());
    engine().input.keyThrottle = 1.0f;
    step();
    EXPECT_FLOAT_EQ(v.car->throttle, 1.0f);
    engine().input.keyThrottle = 0.0f;
    step();
    // A press on a button of the interface (the pause button) does not bring them back.
    EXPECT_EQ(brakeFromPressAt(1230.0f, 40.0f, true), 0.0f);
    EXPECT_FALSE(dc->onScreen());
    // The press that brings them back lands where the brake pedal is, but the pedal could not
    // be seen: it does not brake. The next one does.
    EXPECT_EQ(pressBrake(), 0.0f);
    EXPECT_TRUE(dc->onScreen());
    EXPECT_EQ(pressBrake(), 1.0f);
    // A game controller puts them away as the keys do.
    padSteer();
    EXPECT_FALSE(dc->onScreen());
}

TEST_F(OnScreenControlsTest, NeverAndAlwaysHoldWhateverDrives) {
    struct Case {
        OnScreenControls setting;
        bool onScreenAfterKeys;
        float brakeFromPedal;  // after the keys, a second press on the pedal
    } cases[] = {
        {OnScreenControls::Never, false, 0.0f},
        {OnScreenControls::Always, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(onScreenControlsName(c.setting)));
        gameSettings().onScreenControls = c.setting;
        tapThrottleKey();
        EXPECT_EQ(dc->onScreen(), c.onScreenAfterKeys);
        EXPECT_EQ(dc->widgets().empty(), !c.onScreenAfterKeys);
        pressBrake();
        EXPECT_EQ(pressBrake(), c.brakeFromPedal);
        EXPECT_EQ(dc->onScreen(), c.onScreenAfterKeys);
        EXPECT_TRUE(dc->shown());
    }
}

// Hidden by the level's script (a finish view), the controls are off whatever the setting.
TEST_F(OnScreenControlsTest, AHiddenCanvasIsOffScreenUnderEverySetting) {
    for (OnScreenControls s :
         {OnScreenControls::Auto, OnScreenControls::Always, OnScreenControls::Never}) {
        gameSettings().onScreenControls = s;
        dc->object()->setActive(false);
        step();
        EXPECT_FALSE(dc->onScreen()) << onScreenControlsName(s);
        dc->object()->setActive(true);
    }
}

}  // namespace
}  // namespace fw::test
