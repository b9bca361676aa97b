#pragma once
#include <iosfwd>

#include "app/CommandLine.hpp"

namespace fw {

// `fieldwork --headless --autoplay TARGET [--fail]`: boots the game with a fresh store in
// memory, plays the levels with the autopilot and prints a line each. Returns 0 when every
// level ended as aimed (won, or with --fail in its fail panel), 1 otherwise, 2 when the
// target is not one.
int runAutoplayCommand(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace fw
