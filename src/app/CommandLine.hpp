// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fieldwork command line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/AssetDir.hpp"
#include "app/OptionParser.hpp"

namespace fw {

// dataDir empty: the default, a scenario's a temporary folder; record: with autoplay, the
// replay file (a folder for several levels); recordAudio: with a scenario.
struct CommandLine : SharedOptions {
    bool headless = false;
    bool showSaves = false;
    std::filesystem::path assetDir = defaultAssetDir();
    std::optional<int> frames;
    std::string autoplay;        // "farming:3", "wheat:10" or "all"; empty: none
    bool fail = false;           // with autoplay: drive into the first failure zone instead
    std::string autoplayNovice;  // like autoplay, with a novice at the wheel; empty: none
    std::optional<int> runs;     // with autoplayNovice: plays of each level
    std::optional<int> seed;     // with autoplayNovice: the seed of the novice's hands
};

// Throws UsageError for an unknown option, a missing value, a number that is not one or
// out of range, an option given twice, or options that cannot go together.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText();

}  // namespace fw
