#pragma once
// The autopilot: plays levels headless through the car controller's inputs only, the
// way a player would, to prove that every level can be won (or, with fail, lost).
#include <iosfwd>
#include <string>
#include <vector>

namespace fw {

struct AutoplayResult {
    std::string mode;  // farming or wheat
    int level = 0;     // as the player sees it, from 1
    bool won = false;
    double gameSeconds = 0.0;
    long long frames = 0;
    int coins = 0;
    bool levelFlag = false;  // the completion flag of the level is saved
    std::string note;        // why it ended when it did not end in the panel it aimed for
};

struct AutoplayOptions {
    bool fail = false;          // drive into the level's first failure zone instead
    double timeLimit = 900.0;   // game seconds before the attempt is given up
};

// Parses "farming:3", "wheat:10" or "all" into (mode, level) pairs; throws
// std::invalid_argument naming the value.
std::vector<std::pair<std::string, int>> parseAutoplayTarget(const std::string& text);

// Plays one level in the booted game, from a fresh store, with the showroom's first
// vehicle.
AutoplayResult autoplay(const std::string& mode, int level, const AutoplayOptions& options);

// One line: mode, level, outcome, game seconds, coins after.
void printResult(std::ostream& out, const AutoplayResult& r);

}  // namespace fw
