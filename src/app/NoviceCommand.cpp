// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NoviceCommand.hpp"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "app/Autopilot.hpp"
#include "app/AutoplayCommand.hpp"
#include "platform/core/Process.hpp"

namespace fw {

namespace {

// Plays each level of a target many times with the novice driver and prints one table row a level.
// The target is first expanded into mode and level pairs; each pair then gets a fresh tally, which
// its runs add to and its row is printed from. Stuck episodes are also summed over the levels, and
// that sum alone decides between exit status 0 and 1.
struct LevelTally {
    int runs = 0, won = 0, gaveUp = 0, stuck = 0, stuckOnGauge = 0, freed = 0, wrongTurns = 0;
    double stuckSeconds = 0.0;
    std::map<std::string, int> fails;  // by failure zone
    std::vector<double> winTimes;
};

// The map keeps the zones in name order, so equal tallies give equal text: two fails in "a" and
// one in "b" give "a 2,b 1".
std::string failsText(const std::map<std::string, int>& fails) {
    if (fails.empty()) return "-";
    std::ostringstream s;
    for (auto it = fails.begin(); it != fails.end(); ++it)
        s << (it == fails.begin() ? "" : ",") << it->first << " " << it->second;
    return s.str();
}

// Takes a copy, as it sorts. An even count uses the upper of the two middle values: 40, 50, 60 and
// 70 give "60.0 (40.0-70.0)".
std::string winTimeText(std::vector<double> t) {
    if (t.empty()) return "-";
    std::sort(t.begin(), t.end());
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << t[t.size() / 2] << " (" << t.front() << "-"
      << t.back() << ")";
    return s.str();
}

}  // namespace

int runNoviceCommand(const CommandLine& cl, std::ostream& out, std::ostream& err) {
    std::vector<std::pair<std::string, int>> targets;
    if (!startAutoplay(cl, cl.autoplayNovice, &targets, err)) return 2;
    const int runs = cl.runs.value_or(10);
    // Widened to 64 bits before the multiplication below, which would overflow an int.
    const auto seed = static_cast<std::uint64_t>(cl.seed.value_or(1));
    const auto wall0 = std::chrono::steady_clock::now();
    AutoplayOptions options;
    options.novice = true;
    // A novice that has not won in ten minutes has given up.
    options.timeLimit = 600.0;
    out << "mode    level runs won fails(by zone) gave-up stuck stuck-s gauge freed wrong-turns "
           "win-s median (min-max)\n";
    int stuckTotal = 0;
    for (const auto& [mode, level] : targets) {
        LevelTally t;
        // The run number fills the low bits of the seed, the level starts at bit 32 and the mode
        // sits at bit 40. With at most 100000 runs, k stays below the level's bits. The number of
        // runs is not mixed in, so raising --runs keeps the seeds of the earlier runs and adds new
        // ones.
        for (int k = 0; k < runs; ++k) {
            // Each run its own hands, the same for the same seed, level and run.
            options.noviceSeed =
                seed * 0x100000001b3ull ^ (static_cast<std::uint64_t>(mode == "wheat") << 40) ^
                (static_cast<std::uint64_t>(level) << 32) ^ static_cast<std::uint64_t>(k);
            AutoplayResult r;
            try {
                r = autoplay(mode, level, options);
            } catch (const std::exception& e) {
                err << "fieldwork: " << mode << " " << level << ": " << e.what() << "\n";
                // One level that cannot be played ends the whole command; rows already printed
                // stay.
                return 2;
            }
            ++t.runs;
            // Each run lands in exactly one of won, fails or gave-up, so the three add up to the
            // runs. A run that neither won nor failed counts as given up.
            if (r.won) {
                ++t.won;
                t.winTimes.push_back(r.gameSeconds);
            } else if (r.failed) {
                ++t.fails[r.failCause.empty() ? "unknown" : r.failCause];
            } else {
                ++t.gaveUp;
            }
            // Added whatever the outcome, so a run that was won can still count as stuck.
            t.stuck += r.novice.stuckEpisodes;
            t.stuckSeconds += r.novice.stuckSeconds;
            t.stuckOnGauge += r.novice.stuckOnGauge;
            t.freed += r.novice.freedStops;
            t.wrongTurns += r.novice.wrongTurns;
        }
        stuckTotal += t.stuck;
        // The widths match the heading printed above. setw holds for one item only and is
        // repeated, while left and right last until changed. A longer fails text is not cut; it
        // pushes the rest of its row to the right.
        out << std::left << std::setw(8) << mode << std::right << std::setw(5) << level
            << std::setw(5) << t.runs << std::setw(4) << t.won << " " << std::left << std::setw(15)
            << failsText(t.fails) << std::right << std::setw(7) << t.gaveUp << std::setw(6)
            << t.stuck << std::setw(8) << std::fixed << std::setprecision(1) << t.stuckSeconds
            << std::setw(6) << t.stuckOnGauge << std::setw(6) << t.freed << std::setw(12)
            << t.wrongTurns << " " << winTimeText(t.winTimes) << "\n";
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    out << "stuck episodes in all: " << stuckTotal << " (" << std::fixed << std::setprecision(1)
        << wall << " s of wall time)\n";
    resetProcess();
    // Lost runs, and stops seen only by the gauge, do not change the status.
    return stuckTotal == 0 ? 0 : 1;
}

}  // namespace fw
