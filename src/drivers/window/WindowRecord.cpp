// SPDX-License-Identifier: GPL-3.0-or-later
// The window's --level and --record: a level started as a replay starts it, and its run
// kept as a replay (each frame's time and car inputs, each press of a button and move of a
// slider) that the headless game plays back to the same end state.
#include <algorithm>
#include <iostream>

#include "app/AssetDir.hpp"
#include "app/Autopilot.hpp"
#include "app/Replay.hpp"
#include "app/ReplayRecorder.hpp"
#include "drivers/window/WindowApp.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"
#include "state/DeviceTier.hpp"
#include "state/VehicleChoice.hpp"

namespace fw::drivers {

void WindowApp::startLevel() {
    std::vector<std::pair<std::string, int>> targets;
    try {
        targets = parseAutoplayTarget(opt_.level);
    } catch (const std::invalid_argument&) {
        targets.clear();
    }
    if (targets.size() != 1)
        throw OptionError("--level \"" + opt_.level + "\" is not one level (farming:N or wheat:N)");
    const auto& [mode, level] = targets[0];
    Replay start;
    if (!opt_.record.empty()) {
        start.gameVersion = gameVersion();
        start.contentHash = contentHash(defaultAssetDir());
        start.mode = mode;
        start.level = level;
        start.vehicle = fw::chosenVehicle;
        start.controlScheme = static_cast<int>(controlScheme());
        start.store = SavedPrefs::instance().all();
    }
    startPlayedLevel(mode, level);
    if (!opt_.record.empty()) {
        start.deviceTier = fw::currentDeviceTier;
        recording_ = std::make_unique<ReplayRecorder>(std::move(start));
        recordHash_ = endStateHash();
    }
}

// Before a step's events: whether the level is over.
bool WindowApp::recordBeforeEvents() {
    bool won = false;
    if (!playedLevelOver(&won)) return true;
    saveRecording(won, !won);
    return false;
}

bool WindowApp::recordFrame(double dt) {
    if (playedLevelOver(nullptr)) return false;
    recording_->beforeFrame(dt);
    return true;
}

void WindowApp::saveRecording(bool won, bool failed) {
    std::unique_ptr<ReplayRecorder> rec = std::move(recording_);
    if (!rec) return;
    const Replay r = rec->finish(won      ? Replay::Won
                                 : failed ? Replay::Failed
                                          : Replay::Neither,
                                 recordHash_);
    try {
        r.save(opt_.record);
        // What the run holds, so a look (or a test) can tell that the player's doing is in it.
        const auto count = [&](ReplayEvent::Kind k) {
            return std::count_if(r.events.begin(), r.events.end(),
                                 [&](const ReplayEvent& e) { return e.kind == k; });
        };
        const auto driven = std::count_if(r.inputs.begin(), r.inputs.end(), [](const CarInput& c) {
            return c.steer != 0 || c.throttle != 0 || c.brake != 0;
        });
        std::cout << "replay written to " << opt_.record.string() << ": " << r.mode << " "
                  << r.level << " "
                  << (won      ? "won"
                      : failed ? "failed"
                               : "neither won nor failed")
                  << ", " << r.inputs.size() << " frames, " << count(ReplayEvent::Press)
                  << " presses, " << count(ReplayEvent::Slide) << " slider moves, " << driven
                  << " frames driven\n";
    } catch (const ReplayError& e) {
        std::cerr << "fieldwork-window: " << e.what() << "\n";
    }
}

}  // namespace fw::drivers
