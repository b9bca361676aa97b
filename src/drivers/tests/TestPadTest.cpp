// SPDX-License-Identifier: GPL-3.0-or-later
// The test pad that tests driving the window from outside use: the lines appended to its
// file reach SDL as a game controller's buttons and axes; a line it cannot use is named
// with its file and line and skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "drivers/window/TestPad.hpp"

namespace {

TEST(TestPad, LinesAppendedToItsFileWorkAController) {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    const auto dir =
        std::filesystem::temp_directory_path() / ("fw-testpad-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "pad";
    std::ofstream(file).close();
    {
        fw::drivers::TestPad pad(file);
        ASSERT_GT(SDL_NumJoysticks(), 0);
        SDL_GameController* c = SDL_GameControllerOpen(SDL_NumJoysticks() - 1);
        ASSERT_NE(c, nullptr) << SDL_GetError();
        auto append = [&](const std::string& text) {
            std::ofstream(file, std::ios::app) << text;
            pad.feed();
            SDL_GameControllerUpdate();
        };
        auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b); };
        auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(c, a); };

        ::testing::internal::CaptureStderr();
        append("button start 1\naxis leftx -1\nbutton nosuch 1\njump a 1\naxis lefty");
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_START), 1);
        EXPECT_LT(axis(SDL_CONTROLLER_AXIS_LEFTX), -30000);
        EXPECT_NE(said.find(file.string() + ":3: button nosuch 1: no such button"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find(file.string() + ":4: jump a 1: not a button or an axis line"),
                  std::string::npos)
            << said;
        // A line is used only once it is whole.
        EXPECT_EQ(axis(SDL_CONTROLLER_AXIS_LEFTY), 0);
        append(" 0.5\nbutton start 0\n");
        EXPECT_GT(axis(SDL_CONTROLLER_AXIS_LEFTY), 16000);
        EXPECT_LT(axis(SDL_CONTROLLER_AXIS_LEFTY), 17000);
        EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_START), 0);
        SDL_GameControllerClose(c);
    }
    std::filesystem::remove_all(dir);
    SDL_Quit();
}

}  // namespace
