#pragma once
#include <iosfwd>

#include "app/CommandLine.hpp"

namespace fw {

// `fieldwork --headless --replay FILE`: plays the replay and prints "won|failed|neither,
// N frames, end state HASH" and whether that is what the recording saw. Exit 0 as
// recorded, 1 otherwise, 2 when the file cannot be read or was made by another game
// version or from other scene files.
int runReplayCommand(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace fw
