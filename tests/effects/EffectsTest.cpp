// SPDX-License-Identifier: GPL-3.0-or-later
// Moving scenery and menu widgets, driven frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/AutoTypeText.hpp"
#include "effects/ScrollTextures.hpp"
#include "effects/ScrollUV.hpp"
#include "effects/SliderFillBar.hpp"
#include "effects/belnarotat.hpp"
#include "effects/camround.hpp"
#include "platform/core/Components.hpp"
#include "platform/ui/Widgets.hpp"
#include "support/GameFixture.hpp"

using namespace fw;

namespace {

// Runs scenery and menu components through whole engine frames and compares the rotation, texture
// offset or label they leave with values worked out by hand. Each test starts from an empty scene,
// adds objects with spawn(), sets up their components and then advances time, mostly with frames()
// at 60 frames a second. The numbers separate effects that follow game time, which stop at time
// scale 0, from those that count frames, which do not. The derived fixture further down adds
// pointer input for the stand that is turned by dragging.
class EffectsTest : public fw::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine().setScene(std::make_unique<Scene>());
    }
    // The scene owns the object, so the reference is good only while that scene is installed.
    static SceneObject& spawn(const std::string& name) {
        return engine().scene()->addRoot(std::make_unique<SceneObject>(name));
    }
    // Angle of the object's rotation about an axis, in degrees, from identity.
    static float angleAbout(const SceneObject& o, const glm::vec3& axis) {
        // A turn by t about a unit axis stores axis * sin(t/2) and cos(t/2), so atan2 gives back
        // the signed half angle. For 100 degrees: atan2(0.766, 0.643) is 50 degrees, doubled to
        // 100. The axis must have length 1, and the result is not folded into -180 to 180.
        glm::quat q = o.local().rotation;
        float sinHalf = glm::dot(glm::vec3(q.x, q.y, q.z), axis);
        return glm::degrees(2.0f * std::atan2(sinHalf, q.w));
    }
};

// Both spins as scene files name them, made from their class tables as the loader makes
// them: half a second turns each by half its rate about its own axis, at any frame rate.
TEST_F(EffectsTest, SpinnersTurnTheSameAnglePerSecondAtAnyFrameRate) {
    const struct {
        const char* script;
        glm::vec3 axis;
        float halfSecondTurn;
    } spins[] = {
        {"belnarotat", {0, 0, 1}, 100.0f},
        {"belnarotat1", {0, 1, 0}, -100.0f},
    };
    for (const auto& spin : spins) {
        const ClassInfo* info = ClassRegistry::instance().find(spin.script);
        ASSERT_NE(info, nullptr) << spin.script;
        for (double fps : {30.0, 60.0, 144.0}) {
            SCOPED_TRACE(std::string(spin.script) + " at " + std::to_string(fps));
            resetProcess();
            engine().setScene(std::make_unique<Scene>());
            SceneObject& o = spawn("Rotor");
            EXPECT_EQ(&o.addComponent(info->make()).info(), info);
            engine().frame(1.0 / fps);  // start-up frame
            const float before = angleAbout(o, spin.axis);
            const int n = static_cast<int>(std::lround(fps * 0.5));
            for (int i = 0; i < n; ++i) engine().frame(1.0 / fps);
            EXPECT_NEAR(angleAbout(o, spin.axis) - before, spin.halfSecondTurn, 0.05f);
        }
    }
}

TEST_F(EffectsTest, TimeScaleZeroFreezesGameTimeEffectsButNotFrameCountedOnes) {
    SceneObject& fan = spawn("Fan");
    fan.add<belnarotat>();
    SceneObject& water = spawn("Water");
    water.add<Renderer>();
    water.add<ScrollUV>();
    SceneObject& bar = spawn("Bar");
    auto& img = bar.add<Image>();
    auto& label = bar.add<TextLabel>();
    auto& fill = bar.add<SliderFillBar>();
    fill.slider = &img;
    fill.displayText = &label;
    frames(10);
    setTimeScale(0.0f);
    const glm::quat rot = fan.local().rotation;
    const glm::vec2 off = water.get<Renderer>()->material().textureOffset;
    const float value = fill.CurrentValue();
    frames(30);
    EXPECT_EQ(fan.local().rotation, rot);
    EXPECT_EQ(water.get<Renderer>()->material().textureOffset, off);
    // The bar adds 0.01 a frame whatever the time scale, so 30 frames add 0.30.
    EXPECT_NEAR(fill.CurrentValue(), value + 0.30f, 1e-4);
    // Back at scale 1 the clock-driven scroller carries on from where it stood.
    setTimeScale(1.0f);
    frames(1);
    EXPECT_NEAR(water.get<Renderer>()->material().textureOffset.x, off.x + 0.5f / 60.0f, 1e-5);
}

TEST_F(EffectsTest, ScrollUVMadeLaterShowsTheSameOffsetAndOwnsItsMaterial) {
    Material shared;
    SceneObject& first = spawn("First");
    first.add<Renderer>().sharedMaterial = &shared;
    first.add<ScrollUV>();
    frames(90);
    SceneObject& second = spawn("Second");
    second.add<Renderer>().sharedMaterial = &shared;
    second.add<ScrollUV>();
    frames(30);
    const glm::vec2 a = first.get<Renderer>()->material().textureOffset;
    EXPECT_EQ(a, second.get<Renderer>()->material().textureOffset);
    // The offset comes from the game clock at 0.5 a second, not from each component's own age;
    // that is why the one added 90 frames later matches exactly.
    EXPECT_NEAR(a.x, static_cast<float>(gameTime()) * 0.5f, 1e-5);
    // Both renderers show a moved offset through material(), yet the material they were given must
    // stay as it was.
    EXPECT_EQ(shared.textureOffset, glm::vec2(0.0f));
}

TEST_F(EffectsTest, ScrollTexturesAccumulatesTenthsAndKeepsVerticalAtZero) {
    for (float speed : {1.0f, -2.0f}) {
        SceneObject& belt = spawn("Belt");
        belt.add<Renderer>();
        auto& s = belt.add<ScrollTextures>();
        s.scrollSpeed = speed;
        s.offset = 0.25f;
        frames(1);  // start-up frame also moves
        frames(60);
        // A tenth of the speed per second over 61 frames: speed 1 goes from 0.25 to about 0.3517,
        // speed -2 down to about 0.0467.
        EXPECT_NEAR(s.offset, 0.25f + speed * 0.1f * 61.0f / 60.0f, 1e-4) << speed;
        EXPECT_EQ(belt.get<Renderer>()->material().textureOffset, glm::vec2(s.offset, 0.0f));
        // Disabled and enabled again: it carries on from the same offset.
        belt.setActive(false);
        frames(30);
        const float held = s.offset;
        belt.setActive(true);
        EXPECT_EQ(s.offset, held);
    }
}

TEST_F(EffectsTest, TypewriterTypesOneCharacterPerPauseAndClearsOnDisable) {
    SceneObject& o = spawn("Title");
    auto& label = o.add<TextLabel>();
    label.text = "abc";
    o.add<AutoTypeText>();
    // The first letter appears on the start-up frame; each further one takes 0.2 s, which is 12
    // frames.
    frames(1);
    EXPECT_EQ(label.text, "a");
    frames(11);  // 0.1833 s after the start
    EXPECT_EQ(label.text, "a");
    frames(1);   // 0.2 s
    EXPECT_EQ(label.text, "ab");
    frames(12);  // 0.4 s
    EXPECT_EQ(label.text, "abc");
    EXPECT_EQ(engine().scheduler.runningCount(), 1u);  // the wait after the last letter
    frames(12);  // 0.6 s
    EXPECT_EQ(engine().scheduler.runningCount(), 0u);

    // Disabling mid-typing clears the label at once; a later enable types nothing new.
    SceneObject& o2 = spawn("Help");
    auto& l2 = o2.add<TextLabel>();
    l2.text = "hello";
    o2.add<AutoTypeText>();
    // One frame for the first letter and 12 for the second.
    frames(13);
    EXPECT_EQ(l2.text, "he");
    o2.setActive(false);
    EXPECT_EQ(l2.text, "");
    o2.setActive(true);
    frames(60);
    EXPECT_EQ(l2.text, "");
}

TEST_F(EffectsTest, FillBarReachesDoneOnThe101stFrameAfterEachEnable) {
    SceneObject& o = spawn("Loading");
    auto& img = o.add<Image>();
    auto& label = o.add<TextLabel>();
    auto& bar = o.add<SliderFillBar>();
    bar.slider = &img;
    bar.displayText = &label;
    for (int round = 0; round < 2; ++round) {
        // Set by hand in each round, so that the later check shows the bar clearing it on the done
        // frame and not before.
        process().masterPause = true;
        frames(100);
        // A hundred float additions of 0.01 end just short of 1. The label already rounds to 100%,
        // but done needs the full 1, which takes one more frame.
        EXPECT_NEAR(bar.CurrentValue(), 0.9999993f, 1e-7) << round;
        EXPECT_EQ(label.text, "100%");
        EXPECT_TRUE(process().masterPause);
        frames(1);
        EXPECT_EQ(label.text, "Done!");
        EXPECT_EQ(img.fillAmount(), 1.0f);
        EXPECT_FALSE(process().masterPause);
        o.setActive(false);
        o.setActive(true);
        // Read without running a frame: switching the object off and on has already reset value
        // and label.
        EXPECT_EQ(bar.CurrentValue(), 0.0f);
        EXPECT_EQ(label.text, "0%");
    }
    // Values outside 0 to 1 are clamped for the fill, and anything from 1 up reads as done.
    bar.setCurrentValue(-0.5f);
    EXPECT_EQ(img.fillAmount(), 0.0f);
    EXPECT_EQ(label.text, "0%");
    bar.setCurrentValue(5.0f);
    EXPECT_EQ(img.fillAmount(), 1.0f);
    EXPECT_EQ(label.text, "Done!");
    bar.setCurrentValue(0.5f);
    EXPECT_EQ(label.text, "50%");
}

// Adds a stand with the drag component and plays pointer input into the engine, one frame per
// step. The turn of a held frame is the size of the difference between the last movement and this
// one, so tests must follow the order press, drag, release.
class CamroundTest : public EffectsTest {
protected:
    SceneObject* stand = nullptr;
    camround* turn = nullptr;
    void SetUp() override {
        EffectsTest::SetUp();
        stand = &spawn("Stand");
        turn = &stand->add<camround>();
        frames(1);
    }
    float yaw() const { return angleAbout(*stand, {0, 1, 0}); }
    void press() {
        engine().input.pointerWentDown = true;
        engine().input.pointerHeld = true;
        frames(1);
    }
    void drag(float dx) {
        engine().input.mouseX = dx;
        frames(1);
    }
    // Runs no frame itself: the release is seen by the first of the frames the caller runs next.
    void release() {
        engine().input.pointerHeld = false;
        engine().input.pointerWentUp = true;
    }
};

TEST_F(CamroundTest, ADragThatEndsStillLeavesTheStandAtRest) {
    press();
    drag(2.0f);  // turns |0 - 2| = 2
    EXPECT_NEAR(yaw(), 2.0f, 1e-3);
    drag(0.0f);  // |-2 - 0| = 2 more: a held frame turns by this and the last movement
    EXPECT_NEAR(yaw(), 4.0f, 1e-3);
    drag(0.0f);  // still: the frame's turn is 0
    // With a last turn of 0 there is nothing to drift on, so the 30 frames after the release leave
    // the yaw at 4.
    EXPECT_EQ(turn->f_difX, 0.0f);
    release();
    frames(30);
    EXPECT_NEAR(yaw(), 4.0f, 1e-3);
    // The next press holding still turns nothing: the last drag ended at rest.
    press();
    drag(0.0f);
    EXPECT_NEAR(yaw(), 4.0f, 1e-3);
}

TEST_F(CamroundTest, ADragThatEndsInMotionDriftsAndTheNextPressTurnsOnce) {
    press();
    drag(3.0f);
    EXPECT_NEAR(yaw(), 3.0f, 1e-3);
    release();
    // Ten frames at 0.1 add one whole degree, 3 to 4, so the frame that sees the release already
    // drifts.
    frames(10);  // drift 0.1 degree a frame in the sense of the last turn
    EXPECT_NEAR(yaw(), 4.0f, 1e-3);
    // Drift counts frames, not game time.
    setTimeScale(0.0f);
    frames(10);
    EXPECT_NEAR(yaw(), 5.0f, 1e-3);
    setTimeScale(1.0f);
    press();  // the press frame stops the drift and turns nothing
    EXPECT_NEAR(yaw(), 5.0f, 1e-3);
    // |-3 - 0| = 3, which takes the yaw from 5 to 8.
    drag(0.0f);  // the first held frame still compares with the old drag's -3
    EXPECT_NEAR(yaw(), 8.0f, 1e-3);
    EXPECT_EQ(turn->i_direction, 1);
}

}  // namespace
