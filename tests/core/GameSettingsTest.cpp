// SPDX-License-Identifier: GPL-3.0-or-later
// The settings the screen edits: bindings refuse a key another action holds, the driving
// keys follow the bindings, and the Graphics choice never moves the engine's quality.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/GameSettings.hpp"
#include "platform/core/Process.hpp"

namespace fw::test {
namespace {

class GameSettingsTest : public ::testing::Test {
  protected:
    // Bindings and the quality level are reached through free functions and outlive a fixture, so
    // the reset runs on both sides of each test.
    void SetUp() override { resetProcess(); }
    void TearDown() override { resetProcess(); }
};

TEST_F(GameSettingsTest, ABindingIsTakenOnceAndAConflictIsRefusedAndSaid) {
    // Compared only as "greater" later, so the test does not depend on how many steps one binding
    // adds.
    const int before = settingsRevision();
    listenForBinding(Action::Brake);
    EXPECT_TRUE(offerKeyForBinding("B"));
    EXPECT_EQ(gameSettings().keys[static_cast<int>(Action::Brake)], "B");
    EXPECT_EQ(bindingMessage(), "Brake: B");
    EXPECT_GT(settingsRevision(), before);
    // Nobody listens now: the next key is the game's.
    EXPECT_FALSE(offerKeyForBinding("N"));

    listenForBinding(Action::Throttle);
    // The result tells that the key was consumed by the listening, not that it was bound: this
    // offer returns true, yet Throttle keeps "Up".
    EXPECT_TRUE(offerKeyForBinding("b"));  // names compare without case
    EXPECT_EQ(gameSettings().keys[static_cast<int>(Action::Throttle)], "Up");
    EXPECT_EQ(bindingMessage(), "b is already Brake; not changed");

    listenForBinding(Action::Pause);
    EXPECT_TRUE(offerPadForBinding("a"));  // the brake's pad button
    EXPECT_EQ(gameSettings().pads[static_cast<int>(Action::Pause)], "start");

    gameSettings().resetBindings();
    EXPECT_TRUE(gameSettings() == GameSettings::defaults());
}

// A name the settings file would not give back as it is would change the binding at the next
// start; it is refused at once, and said.
TEST_F(GameSettingsTest, AKeyTheSettingsFileCannotKeepIsRefused) {
    const std::string longName(41, 'k');
    const struct {
        std::string name;
        std::string shown;  // as the message names it
    } cases[] = {
        {"#", "\"#\""},
        {"", "That key"},
        {"\xc3\xa4", "\"\xc3\xa4\""},
        {longName, "\"" + longName + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const int before = settingsRevision();
        listenForBinding(Action::Brake);
        EXPECT_TRUE(offerKeyForBinding(c.name));
        EXPECT_EQ(gameSettings().keys[static_cast<int>(Action::Brake)], "Space");
        EXPECT_EQ(bindingMessage(), c.shown + " cannot be kept in the settings file; not changed");
        EXPECT_EQ(settingsRevision(), before);
        EXPECT_FALSE(listeningForBinding());
    }
    // The parser's other comment sign is written where it stays a value, so it is taken.
    listenForBinding(Action::Brake);
    EXPECT_TRUE(offerKeyForBinding(";"));
    EXPECT_EQ(gameSettings().keys[static_cast<int>(Action::Brake)], ";");
}

TEST_F(GameSettingsTest, TheDefaultBindingsShareNoKeyOrButton) {
    const GameSettings& d = GameSettings::defaults();
    // A set drops duplicates, so two actions sharing one key would leave it one short of
    // kActionCount.
    EXPECT_EQ(std::set<std::string>(d.keys.begin(), d.keys.end()).size(),
              std::size_t(kActionCount));
    EXPECT_EQ(std::set<std::string>(d.pads.begin(), d.pads.end()).size(),
              std::size_t(kActionCount));
}

TEST_F(GameSettingsTest, DrivingKeysFollowTheBindings) {
    GameSettings s;
    s.keys[static_cast<int>(Action::Brake)] = "B";
    auto held = [](std::set<std::string> keys) {
        // Captured by value because the returned lambda outlives the parameter.
        return [keys](const std::string& k) { return keys.count(k) > 0; };
    };
    EXPECT_TRUE(driveKeys(s, held({"B"})).brake);
    EXPECT_FALSE(driveKeys(s, held({"Space"})).brake);
    DriveKeys d = driveKeys(s, held({"Up", "Left"}));
    EXPECT_EQ(d.throttle, 1.0f);
    EXPECT_EQ(d.steer, -1.0f);
    // Left alone gives -1; with Right held too the result is 0, so neither key wins.
    EXPECT_EQ(driveKeys(s, held({"Left", "Right"})).steer, 0.0f);
}

TEST_F(GameSettingsTest, GraphicsChangesOnlyWhatIsDrawn) {
    struct Case {
        Graphics g;
        int engine, drawn;
    } cases[] = {
        {Graphics::Auto, 0, 0},   {Graphics::Auto, 2, 2}, {Graphics::Low, 2, 0},
        {Graphics::Medium, 0, 1}, {Graphics::High, 0, 2}, {Graphics::High, 1, 2},
    };
    // Auto draws at the engine's level (0 gives 0, 2 gives 2), while the other choices ignore it:
    // High draws 2 with the engine at 0 or 1.
    for (const Case& c : cases) {
        setQualityLevel(c.engine, true);
        EXPECT_EQ(drawQuality(c.g, qualityLevel()), c.drawn) << graphicsName(c.g);
        // Read back after the drawing choice was applied, to show that the engine's level stayed
        // as set.
        EXPECT_EQ(qualityLevel(), c.engine);
    }
}

}  // namespace
}  // namespace fw::test
