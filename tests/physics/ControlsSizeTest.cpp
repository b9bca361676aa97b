// The player's on-screen controls size: a control takes presses on the area it is drawn
// at, grown or shrunk about its centre.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.hpp"
#include "platform/core/GameSettings.hpp"

namespace fw::test {
namespace {

class ControlsSizeTest : public GameFixture {
  protected:
    Vehicle v;
    void SetUp() override {
        GameFixture::SetUp();
        auto tractor = object("Tractor");
        v = vehicle(*tractor);
        v.rb->setKinematic(true);
        auto c = object("DRV_Canvas");
        c->add<DrivingControls>();
        install(roots(std::move(tractor), std::move(c)));
        setControlScheme(ControlScheme::TouchButtons);
    }
    float brakeAt(float x, float y) {
        Input& in = engine().input;
        in.pointerWentDown = true;
        in.pointerHeld = true;
        in.pointerX = x;
        in.pointerY = y;
        step();
        const float b = v.car->brake;
        in.pointerHeld = false;
        in.pointerWentUp = true;
        step();
        return b;
    }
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

}  // namespace
}  // namespace fw::test
