// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game controller for tests that drive the window from outside (--test-pad FILE): SDL's
// virtual controller, worked by the lines a test appends to FILE, read once a frame:
//   button NAME 1|0     press or release a button ("a", "start", "dpleft", ...)
//   axis NAME VALUE     move a stick or trigger ("leftx", "righttrigger", ...) to -1..1
// Its events reach the game as a real controller's do.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fw::drivers {

class TestPad {
  public:
    // Throws std::runtime_error when SDL cannot make the controller.
    explicit TestPad(std::filesystem::path file);
    ~TestPad();
    TestPad(const TestPad&) = delete;
    TestPad& operator=(const TestPad&) = delete;

    // Applies the lines appended since the last call. A line it cannot use is reported
    // (FILE:LINE: ...) on stderr and skipped.
    void feed();

  private:
    void apply(const std::string& line);
    std::filesystem::path file_;
    std::uintmax_t read_ = 0;
    int lineNo_ = 0;
    std::string partial_;
    int device_ = -1;
    SDL_Joystick* joy_ = nullptr;
};

}  // namespace fw::drivers
