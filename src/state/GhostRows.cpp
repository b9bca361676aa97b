// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/GhostRows.hpp"

#include <cmath>

#include "platform/core/Process.hpp"
#include "services/GhostRun.hpp"

namespace fw {

namespace {

// Why the row cannot be raced, or "" when it can.
std::string rowProblem(const SavedGhost& row, const GhostTrack& track,
                       const std::vector<ObjectTemplate>& vehicles) {
    if (track.vehicle != row.vehicle)
        return "its frames were driven by vehicle " + std::to_string(track.vehicle) +
               ", its row says " + std::to_string(row.vehicle);
    // The range is tested before the indexing. raceSavedGhost relies on both tests when it indexes
    // vehicles by the same number.
    if (row.vehicle < 0 || static_cast<std::size_t>(row.vehicle) >= vehicles.size() ||
        !vehicles[static_cast<std::size_t>(row.vehicle)])
        return "its vehicle " + std::to_string(row.vehicle) + " is not one of the level's";
    // NaN would pass the <= test and both comparisons below, so finiteness is asked first.
    if (!std::isfinite(row.time) || row.time <= 0.0)
        return "its time " + std::to_string(row.time) + " is no time";
    // The last sample is at most one step before the run's end.
    const double slack = 1.0 / track.rate + 1e-6;
    // At a rate of 10, slack is about 0.1 s: a time of 60 s takes tracks from about 59.8 s to 60.1
    // s long.
    if (track.duration() > row.time + slack || track.duration() < row.time - 2.0 * slack)
        return "its " + std::to_string(track.samples.size()) + " samples do not cover its time " +
               std::to_string(row.time) + " s";
    return {};
}

}  // namespace

void raceSavedGhost(const SavedPrefs& prefs, const std::string& mode, int level,
                    const std::vector<ObjectTemplate>& vehicles) {
    GhostRun& ghosts = GhostRun::instance();
    // Hands over an empty track first, so that the early returns below do not leave an earlier
    // level's ghost in the race.
    ghosts.race({}, nullptr);
    const SavedGhost* row = prefs.ghost(mode, level);
    if (!row) return;
    std::string problem;
    GhostTrack track;
    try {
        // A GhostError from decoding ends up in problem like a failed check, so a bad row costs
        // only the ghost and a log line.
        track = GhostTrack::decode(row->frames);
        problem = rowProblem(*row, track, vehicles);
    } catch (const GhostError& e) {
        problem = e.what();
    }
    if (!problem.empty()) {
        debugLog("The ghost of " + mode + " level " + std::to_string(level) +
                 " was dropped: " + problem);
        return;
    }
    const SceneObject* look = vehicles[static_cast<std::size_t>(row->vehicle)].source;
    ghosts.race(std::move(track), look);
}

void saveRecordedGhost(SavedPrefs& prefs, const std::string& mode, int level, double time) {
    GhostRun::instance().seal();
    const GhostTrack& run = GhostRun::instance().recording();
    // With no samples the row already saved for this level is left as it is.
    if (run.samples.empty()) return;
    // The row's vehicle comes from the same recording as its frames, because rowProblem turns down
    // a row where the two differ.
    prefs.setGhost({mode, level, run.vehicle, time, run.encode()});
}

}  // namespace fw
