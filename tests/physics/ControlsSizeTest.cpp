// SPDX-License-Identifier: GPL-3.0-or-later
// The player's on-screen controls size: a control takes presses on the area it is drawn
// at, grown or shrunk about its centre.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.hpp"
#include "platform/core/GameSettings.hpp"

namespace fw::test {
namespace {

class ControlsSizeTest : public DrivingControlsFixture {
  protected:
    float brakeAt(float x, float y) { return brakeFromPressAt(x, y); }
};

TEST_F(ControlsSizeTest, APressCountsWhereTheControlIsDrawnAtItsSize) {
    const UiRect r = DrivingControls::kBrake;
    const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    // Just inside the default edge, and a fifth of the width outside it.
    const float inside = r.x + 4.0f, outside = r.x - r.w * 0.2f;
    struct Case {
        int percent;
        float x;
        float brake;
    } cases[] = {
        {100, inside, 1.0f}, {100, outside, 0.0f}, {150, outside, 1.0f},
        {75, inside, 0.0f},  {75, cx, 1.0f},
    };
    for (const Case& c : cases) {
        gameSettings().controlsSizePercent = c.percent;
        EXPECT_EQ(brakeAt(c.x, cy), c.brake) << c.percent << "% at x " << c.x;
    }
}

// Grown to the largest size, every control of every scheme stays on the screen, apart from
// the others, and takes presses where it is drawn; at 100 % none has moved.
TEST_F(ControlsSizeTest, GrownControlsStayOnTheScreen) {
    const ControlScheme schemes[] = {ControlScheme::TouchButtons, ControlScheme::Tilt,
                                     ControlScheme::SteeringWheel, ControlScheme::Joystick};
    for (ControlScheme sc : schemes) {
        setControlScheme(sc);
        for (int percent : {100, 150}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(sc)) + " at " + std::to_string(percent) +
                         "%");
            gameSettings().controlsSizePercent = percent;
            step();
            ASSERT_FALSE(dc->widgets().empty());
            const auto& ws = dc->widgets();
            for (std::size_t i = 0; i < ws.size(); ++i) {
                const UiRect& r = ws[i].rect;
                EXPECT_GE(r.x, 0.0f);
                EXPECT_GE(r.y, 0.0f);
                EXPECT_LE(r.x + r.w, 1280.0f);
                EXPECT_LE(r.y + r.h, 720.0f);
                // Nor do two lie over each other: a press takes one control.
                for (std::size_t j = i + 1; j < ws.size(); ++j) {
                    const UiRect& o = ws[j].rect;
                    EXPECT_TRUE(r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y ||
                                o.y + o.h <= r.y)
                        << "controls " << i << " and " << j << " overlap";
                }
            }
            if (percent == 100 && sc == ControlScheme::SteeringWheel) {
                const UiRect& wheel = dc->widgets()[0].rect;
                EXPECT_FLOAT_EQ(wheel.x + wheel.w * 0.5f, DrivingControls::kWheelX);
                EXPECT_FLOAT_EQ(wheel.y + wheel.h * 0.5f, DrivingControls::kWheelY);
            }
        }
    }
    // The grown brake pedal, moved up off the bottom edge, takes presses where it now is:
    // its top edge is 2.5 px higher than the grown pedal's would be.
    setControlScheme(ControlScheme::TouchButtons);
    gameSettings().controlsSizePercent = 150;
    EXPECT_EQ(brakeAt(DrivingControls::kBrake.x + 20.0f, 526.0f), 1.0f);
}

}  // namespace
}  // namespace fw::test
