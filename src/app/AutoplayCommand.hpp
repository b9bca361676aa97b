// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.hpp"

namespace fw {

// `fieldwork --headless --autoplay TARGET [--fail]`: boots the game with a fresh store in
// memory, plays the levels with the autopilot and prints a line each. Returns 0 when every
// level ended as aimed (won, or with --fail in its fail panel), 1 otherwise, 2 when the
// target is not one.
int runAutoplayCommand(const CommandLine& cl, std::ostream& out, std::ostream& err);

// What the autopilot's commands do first: parses the target (farming:N, wheat:N or all)
// into *targets and boots the game with a fresh store in memory. False, with the reason on
// err, when the target is not one or the game cannot boot.
bool startAutoplay(const CommandLine& cl, const std::string& target,
                   std::vector<std::pair<std::string, int>>* targets, std::ostream& err);

}  // namespace fw
