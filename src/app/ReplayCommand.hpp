// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>

#include "app/CommandLine.hpp"

namespace fw {

// `fieldwork --headless --replay FILE`: plays the replay and prints "won|failed|neither,
// N frames, end state HASH" and whether that is what the recording saw. Exit 0 as
// recorded, 1 otherwise, 2 when the file cannot be read or was made by another game
// version or from other scene files.
int runReplayCommand(const CommandLine& cl, std::ostream& out, std::ostream& err);

struct Replay;
struct AutoplayResult;
// "" when the replay was made by this game version from these scene files; else why not.
std::string replayMismatch(const Replay& replay, const std::string& file,
                           const std::filesystem::path& assetDir);
// Prints the outcome line and whether it is the recorded one; returns 0 when it is, else 1.
int reportReplay(const Replay& replay, const std::string& file, const AutoplayResult& r,
                 std::ostream& out);

}  // namespace fw
