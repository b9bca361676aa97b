// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ReplayCommand.hpp"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "app/Autopilot.hpp"
#include "app/Boot.hpp"
#include "app/Replay.hpp"
#include "platform/core/Process.hpp"

namespace fw {

namespace {
// Runs a replay from the command line and reports whether it ended as recorded. runReplayCommand
// loads the file, has replayMismatch compare version and scene files, then boots the game and
// hands the replay to autoplay; reportReplay turns the result into text and the exit code.
// Problems before or during play go to err with code 2, so code 1 is left for a run that finished
// but differs.
std::string hex(std::uint64_t h) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}
const char* outcomeText(Replay::Outcome o) {
    return o == Replay::Won ? "won" : o == Replay::Failed ? "failed" : "neither won nor failed";
}
}  // namespace

std::string replayMismatch(const Replay& replay, const std::string& file,
                           const std::filesystem::path& assetDir) {
    if (replay.gameVersion != gameVersion())
        return file + " was recorded by game version " + replay.gameVersion + ", this is " +
               gameVersion() + "; it cannot be replayed";
    // Reads every scene file, so it comes after the cheap version test.
    const std::uint64_t here = contentHash(assetDir);
    if (replay.contentHash != here)
        return file + " was recorded with other scene files (content hash " +
               hex(replay.contentHash) + ", these are " + hex(here) + "); it cannot be replayed";
    return {};
}

int reportReplay(const Replay& replay, const std::string& file, const AutoplayResult& r,
                 std::ostream& out) {
    // A win takes precedence if both flags are set.
    const Replay::Outcome outcome = r.won      ? Replay::Won
                                    : r.failed ? Replay::Failed
                                               : Replay::Neither;
    out << file << ": " << replay.mode << " " << replay.level << " " << outcomeText(outcome) << ", "
        << r.frames << " frames, end state " << hex(r.endHash) << "\n";
    // All three must agree: a run that is won with the right hash still differs if it took 899
    // frames where 900 inputs were recorded.
    const bool same = outcome == replay.outcome && r.endHash == replay.endHash &&
                      r.frames == static_cast<long long>(replay.inputs.size());
    if (same) {
        out << "as recorded\n";
        return 0;
    }
    out << "differs from the recording: " << outcomeText(replay.outcome) << ", "
        << replay.inputs.size() << " frames, end state " << hex(replay.endHash) << "\n";
    return 1;
}

int runReplayCommand(const CommandLine& cl, std::ostream& out, std::ostream& err) {
    Replay replay;
    try {
        replay = Replay::load(cl.replay);
    } catch (const ReplayError& e) {
        err << "fieldwork: " << e.what() << "\n";
        return 2;
    }
    const std::string file = cl.replay.string();
    if (std::string why = replayMismatch(replay, file, cl.assetDir); !why.empty()) {
        err << "fieldwork: " << why << "\n";
        return 2;
    }
    // The game is booted only after the replay has passed its checks, so a refused file costs no
    // start-up.
    BootOptions boot;
    boot.assetDir = cl.assetDir;
    boot.inMemoryStore = true;
    boot.memoryMB = cl.memoryMB ? *cl.memoryMB : 4096;
    AutoplayResult r;
    try {
        bootGame(boot);
        AutoplayOptions options;
        // Passed as a pointer, so replay must stay alive and in place until autoplay returns.
        options.play = &replay;
        r = autoplay(replay.mode, replay.level, options);
    } catch (const std::exception& e) {
        err << "fieldwork: " << file << ": " << e.what() << "\n";
        return 2;
    }
    resetProcess();
    return reportReplay(replay, file, r, out);
}

}  // namespace fw
