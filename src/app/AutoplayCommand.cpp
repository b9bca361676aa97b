// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AutoplayCommand.hpp"

#include <memory>
#include <ostream>
#include <stdexcept>

#include "app/Autopilot.hpp"
#include "app/Boot.hpp"
#include "app/Replay.hpp"
#include "app/SoundTap.hpp"
#include "platform/core/Process.hpp"

namespace fw {

// Boots the game once, then plays the parsed levels one after another in the same process.
// startAutoplay() has to boot before it parses, because the target is checked against the levels
// in the booted scenes. runAutoplayCommand() then shares one AutoplayOptions between the levels
// and changes only its recording fields from level to level. An exception while a level is played
// or saved ends the run with 2, so the levels after it are not tried.
bool startAutoplay(const CommandLine& cl, const std::string& target,
                   std::vector<std::pair<std::string, int>>* targets, std::ostream& err) {
    BootOptions boot;
    boot.assetDir = cl.assetDir;
    boot.inMemoryStore = true;  // a fresh store: nothing of the player's progress is touched
    // Without a size on the command line a fixed one is used, so the device tier does not follow
    // the host's memory.
    boot.memoryMB = cl.memoryMB ? *cl.memoryMB : 4096;
    try {
        bootGame(boot);
        // "all" is every level the booted scenes have.
        *targets = parseAutoplayTarget(target);
    } catch (const std::exception& e) {
        err << "fieldwork: " << e.what() << "\n";
        return false;
    }
    return true;
}

int runAutoplayCommand(const CommandLine& cl, std::ostream& out, std::ostream& err) {
    std::vector<std::pair<std::string, int>> targets;
    if (!startAutoplay(cl, cl.autoplay, &targets, err)) return 2;
    AutoplayOptions options;
    options.fail = cl.fail;
    // With several targets the record path is a folder with one file per level, such as
    // farming_3.fwr; with a single target it is the file itself.
    const bool recordFolder = !cl.record.empty() && targets.size() > 1;
    if (recordFolder) {
        std::error_code ec;
        std::filesystem::create_directories(cl.record, ec);
        if (ec) {
            err << "fieldwork: cannot make the folder " << cl.record.string() << ": "
                << ec.message() << "\n";
            return 2;
        }
    }
    std::unique_ptr<SoundTap> sound;
    if (!cl.recordAudio.empty()) {
        if (targets.size() != 1) {
            err << "fieldwork: --record-audio with --autoplay records one level, not \""
                << cl.autoplay << "\"\n";
            return 2;
        }
        sound = std::make_unique<SoundTap>(cl.assetDir, cl.recordAudio, err);
        if (!sound->recorder.ok()) {
            err << "fieldwork: " << sound->recorder.error() << "\n";
            return 2;
        }
        // The autopilot's frames are of 1/60 s.
        options.afterFrame = [&sound](long long) { sound->frame(1.0 / 60.0); };
    }
    // Only a recording keeps the scene files' hash, and they are the same for every level.
    const std::uint64_t sceneHash = cl.record.empty() ? 0 : contentHash(cl.assetDir);
    bool allAsAimed = true;
    for (auto& [mode, level] : targets) {
        AutoplayResult r;
        Replay replay;
        replay.gameVersion = gameVersion();
        replay.contentHash = sceneHash;
        // The replay lives for one pass of the loop, so the pointer must be set anew for each
        // level.
        options.record = cl.record.empty() ? nullptr : &replay;
        options.endHash = options.record != nullptr;
        try {
            r = autoplay(mode, level, options);
            if (options.record)
                replay.save(recordFolder ? cl.record / (mode + "_" + std::to_string(level) + ".fwr")
                                         : cl.record);
        } catch (const std::exception& e) {
            err << "fieldwork: " << mode << " " << level << ": " << e.what() << "\n";
            return 2;
        }
        printResult(out, r);
        // With --fail a lost level counts only when its note is empty: one that ran out of time is
        // not won either, but its note turns the exit code to 1.
        allAsAimed = allAsAimed && (cl.fail ? !r.won && r.note.empty() : r.won);
    }
    resetProcess();
    if (sound) {
        sound->recorder.finish();
        // A sound file that could not be finished gives 2, even when every level ended as aimed.
        if (!sound->recorder.ok()) {
            err << "fieldwork: " << sound->recorder.error() << "\n";
            return 2;
        }
    }
    return allAsAimed ? 0 : 1;
}

}  // namespace fw
