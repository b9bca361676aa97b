// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <iosfwd>

#include "app/CommandLine.hpp"

namespace fw {

// `fieldwork --headless --autoplay-novice TARGET [--runs K] [--seed S]`: plays each level
// of TARGET K times with a novice at the wheel (NoviceHands, one seed a run, made from S)
// and prints a line a level: runs, wins, fails by the zone they ended in, runs given up,
// stuck episodes and their time, stops the vehicle came free of, wrong turns and the time
// to win. Returns 0 when no run was stuck, 1 otherwise, 2 when the target is not one or a
// level cannot be played.
int runNoviceCommand(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace fw
