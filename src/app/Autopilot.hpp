// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The autopilot: plays levels headless through the car controller's inputs only, the
// way a player would, to prove that every level can be won (or, with fail, lost). It
// follows the level's route from the scene file (AutopilotRoute on the level root) with
// pure-pursuit steering and speed control, stands still while the game holds the vehicle
// (cut-ins, task starts, finish views) and presses the instruction panel's button.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "app/NoviceHands.hpp"

namespace fw {

struct Replay;

struct AutoplayResult {
    std::string mode;  // farming or wheat
    int level = 0;     // as the player sees it, from 1
    bool won = false;
    bool failed = false;  // ended in the fail panel
    double gameSeconds = 0.0;
    long long frames = 0;
    int coins = 0;
    bool levelFlag = false;      // the completion flag of the level is saved
    std::size_t ghostBytes = 0;  // the size of the level's saved ghost run, 0 for none
    std::string note;            // why it ended when it ended in neither panel
    std::uint64_t endHash = 0;   // endStateHash() when the play ended
    // Wall-clock seconds of the whole play and of loading its scene (for benchmarks; they
    // are the only values that differ between two runs).
    double wallSeconds = 0.0;
    double loadWallSeconds = 0.0;
    // A novice's play: what its hands met, and for a fail, the failure zone it ended in.
    NoviceTally novice;
    std::string failCause;
};

struct AutoplayOptions {
    bool fail = false;         // drive into the level's first failure zone instead
    double timeLimit = 900.0;  // game seconds before the attempt is given up
    int vehicle = 0;           // the showroom's vehicle to play with (a new player's is 0)
    // A line every traceEvery game seconds: time, position, speed, leg (route design).
    std::ostream* trace = nullptr;
    double traceEvery = 1.0;
    // Writes the play into *record as it goes (its version and content hash are the
    // caller's to fill).
    Replay* record = nullptr;
    // Works out the end state's hash (AutoplayResult::endHash) when the play ends: a walk
    // over the whole scene, which a plain run that keeps no record has no use for.
    bool endHash = true;
    // Plays *play instead of driving: its start (store, vehicle, device tier) and its
    // inputs frame by frame; the play ends with its last frame (or a panel before it).
    const Replay* play = nullptr;
    // With play: called before each frame with its number; false stops the play there.
    std::function<bool(long long)> beforeFrame;
    // Driven or played: called after each frame with its number (tests that follow what
    // the frames did, such as the camera's path).
    std::function<void(long long)> afterFrame;
    // Drives as a novice does (NoviceHands) with this seed instead of as the autopilot.
    bool novice = false;
    std::uint64_t noviceSeed = 0;
};

// The number of levels of a mode ("farming" or "wheat"), as the booted game's gameplay
// scene of the mode has them.
int levelCount(const std::string& mode);

// Parses "farming:3", "wheat:10" or "all" (every level of both modes) into (mode, level)
// pairs, as many levels as the booted game's scenes have; throws std::invalid_argument
// naming the value.
std::vector<std::pair<std::string, int>> parseAutoplayTarget(const std::string& text);

// Plays one level (mode "farming" or "wheat", level counted from 1) of the booted game as a new
// player would: the process state back to its start, a fresh saved store in memory (the
// player's own store is never touched), the device tier of the booted memory size, the
// showroom's first vehicle (or options.vehicle). Throws std::invalid_argument for a mode or level
// that is none, std::runtime_error when the level's route cannot be driven (the message names it).
AutoplayResult autoplay(const std::string& mode, int level, const AutoplayOptions& options);

// One line: mode, level, outcome, game seconds, coins after.
void printResult(std::ostream& out, const AutoplayResult& r);

}  // namespace fw
