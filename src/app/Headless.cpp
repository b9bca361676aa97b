// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Headless.hpp"

#include <charconv>
#include <ostream>

#include "app/Boot.hpp"
#include "app/ScenarioValue.hpp"
#include "app/SceneWatch.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"
#include "platform/store/SavedPrefs.hpp"

namespace fw {

// Runs the game for a fixed number of frames without a window, or lists what a data folder has
// saved. Both modes write their results to one stream and their messages, prefixed "fieldwork: ",
// to another, and turn exceptions into an exit status. The first works on the process-wide engine
// and store, which it resets and closes at the end of a run; the second opens a store object of
// its own and never boots the game.
int runFrames(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
    try {
        BootOptions boot;
        boot.assetDir = options.assetDir;
        boot.dataDir = options.dataDir;
        boot.memoryMB = options.memoryMB;
        // These are messages for the player, not failures; the run goes on after them.
        for (const std::string& w : bootGame(boot)) err << "fieldwork: " << w << "\n";
    } catch (const std::exception& e) {
        err << "fieldwork: cannot start the game: " << e.what() << "\n";
        return 1;
    }
    int status = 0;
    {
        auto& e = engine();
        // Made before startGame(), which loads the first scene at once, so that this load can be
        // reported too.
        SceneWatch watch(
            [&](Scene& s) {
                out << "frame " << e.clock.frameCount << ": scene \"" << s.name << "\" ("
                    << std::filesystem::path(s.file).filename().string() << ")\n";
            },
            nullptr);
        try {
            startGame();
            for (int i = 0; i < options.frames; ++i) {
                // A fixed step, whatever the real time taken: 600 frames ask for 10 seconds of
                // game time.
                e.frame(1.0 / 60.0);
                // The game goes on in the old scene, as a player would see it.
                if (!e.lastLoadError.empty()) {
                    err << "fieldwork: " << e.lastLoadError << "\n";
                    // Cleared so that one failed load is printed once and not again after every
                    // later frame. It leaves the status at 0.
                    e.lastLoadError.clear();
                }
            }
        } catch (const std::exception& ex) {
            err << "fieldwork: " << ex.what() << "\n";
            status = 1;
        }
        if (status == 0) out << "ran " << options.frames << " frames\n";
        resetProcess();
    }
    // Reached after a failed run as well, and only once the process state has been reset and the
    // watch is gone.
    SavedPrefs::instance().close();
    return status;
}

namespace {
// "5" becomes "5.0", while "0.25" stays as it is. The "n" in the search keeps "nan" and "inf" from
// getting a ".0".
std::string floatText(float f) {
    std::string s = scenario::formatNumber(f, true);
    // A float that happens to be whole still reads as a float.
    if (s.find_first_of(".n") == std::string::npos) s += ".0";
    return s;
}
}  // namespace

int showSaves(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    // With an error code exists() does not throw, which matters outside the try below; a folder
    // that cannot be examined reads as one without a store.
    std::error_code ec;
    if (!std::filesystem::exists(dataDir / "saves.db", ec)) {
        out << "No saved values in " << dataDir.string() << " (it has no saves.db)\n";
        if (std::filesystem::exists(dataDir / "saves.db.bak", ec))
            out << "Its backup saves.db.bak is there; the next start of the game restores it.\n";
        return 0;
    }
    try {
        // Looking must not change the folder: no recovery, no backup, no new files.
        SavedPrefs prefs;
        prefs.openReadOnly(dataDir);
        for (const std::string& w : prefs.takeWarnings()) err << "fieldwork: " << w << "\n";
        auto entries = prefs.all();
        out << "Saved values in " << dataDir.string() << " (" << entries.size()
            << (entries.size() == 1 ? " value" : " values") << "):\n";
        // The decimal point tells the types apart: an integer 5 prints as "5", a float 5 as "5.0".
        for (const auto& e : entries)
            out << e.key << " = "
                << (e.isFloat ? floatText(e.floatValue) : std::to_string(e.intValue)) << "\n";
        const auto ghosts = prefs.ghosts();
        if (!ghosts.empty()) {
            out << "Ghost runs (" << ghosts.size() << "):\n";
            for (const auto& g : ghosts)
                out << g.mode << " level " << g.level << ": vehicle " << g.vehicle << ", time "
                    << floatText(static_cast<float>(g.time)) << " s, " << g.frames.size()
                    << " bytes\n";
        }
    } catch (const std::exception& e) {
        err << "fieldwork: " << e.what() << "\n";
        // Lines printed before the failure stay in the output, so the status is what tells a
        // complete listing from a broken one.
        return 2;
    }
    return 0;
}

}  // namespace fw
