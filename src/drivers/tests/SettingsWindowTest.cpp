// SPDX-License-Identifier: GPL-3.0-or-later
// The window applies what the settings screen changes at once, and keeps only that in
// the file: a one-off command-line value of the run is not written over the player's.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "WindowTestSupport.hpp"
#include "drivers/window/Options.hpp"
#include "drivers/window/WindowApp.hpp"
#include "platform/core/GameSettings.hpp"

namespace fw::drivers::test {
namespace {

using SettingsWindow = WindowFixture;

TEST_F(SettingsWindow, AChangeIsAppliedAndKeptWithoutTheRunsOneOffValues) {
    const auto file = data.path() / "settings.ini";
    ASSERT_TRUE(writeSettingsFile(file, WindowOptions{}));  // 1280 x 720, vsync on
    WindowOptions o;
    o.dataDir = data.path();
    o.frameDt = kDt;
    o.vsync = false;
    o.startScene = "Settings";
    o.settingsFile = file;
    o.width = 800;  // as --width 800 would
    o.height = 600;
    app = std::make_unique<WindowApp>(o);
    app->open();
    seconds(0.1);
    EXPECT_EQ(gameSettings().width, 800);

    gameSettings().music = false;
    gameSettings().ghost = false;
    gameSettings().keys[static_cast<int>(Action::Brake)] = "B";
    settingsChanged();
    seconds(0.1);
    WindowOptions kept;
    EXPECT_TRUE(readSettingsFile(file, kept).empty());
    EXPECT_FALSE(kept.game.music);
    EXPECT_FALSE(kept.game.ghost);
    EXPECT_EQ(kept.game.keys[static_cast<int>(Action::Brake)], "B");
    EXPECT_EQ(kept.width, 1280);
    EXPECT_TRUE(kept.vsync);

    // A window size preset is applied to the window at once, and kept.
    gameSettings().width = 1024;
    gameSettings().height = 640;
    settingsChanged();
    seconds(0.1);
    int w = 0, h = 0;
    SDL_GetWindowSize(app->window(), &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 640);
    readSettingsFile(file, kept);
    EXPECT_EQ(kept.width, 1024);
    EXPECT_EQ(kept.height, 640);
}

}  // namespace
}  // namespace fw::drivers::test
