// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scenario runner: plays a scenario file in the headless game (docs/scenarios.md).
#include <filesystem>
#include <iosfwd>
#include <string>

#include "app/AssetDir.hpp"

namespace fw {

struct ScenarioOptions {
    std::filesystem::path assetDir = defaultAssetDir();
    // Saved values go here; empty: a new temporary folder, removed after the run.
    std::filesystem::path dataDir;
    int memoryMB = 4096;  // what the device reports until a `memory` step changes it
    // false: run against the game as the caller has set it up (tests that build their
    // scene in code); nothing is booted, reset or closed.
    bool boot = true;
    // Not empty: what the run plays is written here as a WAV file (the scenario's frames
    // are its clock).
    std::filesystem::path recordAudio;
    std::ostream* warnings =
        nullptr;  // messages from booting (a damaged save set aside); null: stderr
};

// Runs the steps in order and writes the failures, an error that stops the run, and the
// closing "N passed, M failed" line to out. Returns 0 when nothing failed, 1 when an
// expect failed, 2 when the file could not be run.
int runScenario(const std::filesystem::path& file, std::ostream& out,
                const ScenarioOptions& options = {});
// The same for scenario text; name stands for the file in messages.
int runScenarioText(std::istream& text, const std::string& name, std::ostream& out,
                    const ScenarioOptions& options = {});

}  // namespace fw
