// The window's --level and --record: a level started as a replay starts it, and its run
// kept as a replay (each frame's car inputs, each press of a button) that the headless
// game plays back to the same end state.
#include <iostream>

#include "app/AssetDir.hpp"
#include "app/Autopilot.hpp"
#include "app/Replay.hpp"
#include "drivers/WindowApp.hpp"
#include "menus/Mainmenu.hpp"
#include "menus/VehicleSelection.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"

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
    if (!opt_.record.empty()) {
        recording_ = std::make_shared<Replay>();
        Replay& r = *recording_;
        r.gameVersion = gameVersion();
        r.contentHash = contentHash(defaultAssetDir());
        r.mode = mode;
        r.level = level;
        r.vehicle = VehicleSelection::_index;
        r.controlScheme = static_cast<int>(controlScheme());
        r.store = SavedPrefs::instance().all();
        // A replay steps 1/60 s frames; so does the recorded run.
        opt_.frameDt = 1.0 / 60.0;
        Button::pressWatcher = [this](const Button& b) {
            if (!recording_ || !b.object()) return;
            recording_->presses.push_back(
                {static_cast<std::uint32_t>(recording_->inputs.size()), b.object()->path()});
        };
    }
    startPlayedLevel(mode, level);
    if (recording_) {
        recording_->deviceTier = Mainmenu::camfar;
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

void WindowApp::recordFrameInputs() {
    CarController* car = playedCar();
    recording_->inputs.push_back(car ? Replay::take(*car) : CarInput{});
}

void WindowApp::saveRecording(bool won, bool failed) {
    Button::pressWatcher = nullptr;
    std::shared_ptr<Replay> rec = std::move(recording_);
    if (!rec) return;
    // Presses after the last frame (the window was closing) belong to no frame.
    std::erase_if(rec->presses,
                  [&](const Replay::Press& p) { return p.frame >= rec->inputs.size(); });
    rec->outcome = won ? Replay::Won : failed ? Replay::Failed : Replay::Neither;
    rec->endHash = recordHash_;
    try {
        rec->save(opt_.record);
        std::cout << "replay written to " << opt_.record.string() << ": " << rec->mode << " "
                  << rec->level << ", " << rec->inputs.size() << " frames\n";
    } catch (const ReplayError& e) {
        std::cerr << "fieldwork-window: " << e.what() << "\n";
    }
}

}  // namespace fw::drivers
