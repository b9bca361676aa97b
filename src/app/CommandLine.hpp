#pragma once
// The fieldwork command line.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AssetDir.hpp"

namespace fw {

// A command line that cannot be used; the message names the option and the value.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    bool help = false;
    bool headless = false;
    bool showSaves = false;
    std::filesystem::path scenario;  // empty: none
    std::filesystem::path dataDir;   // empty: the default (a scenario: a temporary folder)
    std::filesystem::path assetDir = defaultAssetDir();
    std::optional<int> memoryMB;
    std::optional<int> frames;
    std::string autoplay;          // "farming:3", "wheat:10" or "all"; empty: none
    bool fail = false;             // with autoplay: drive into the first failure zone instead
    std::filesystem::path record;  // with autoplay: the replay file (a folder for several levels)
    std::filesystem::path replay;  // a replay to play back; empty: none
    std::string autoplayNovice;    // like autoplay, with a novice at the wheel; empty: none
    std::optional<int> runs;       // with autoplayNovice: plays of each level
    std::optional<int> seed;       // with autoplayNovice: the seed of the novice's hands
    std::filesystem::path recordAudio;  // with a scenario: its sound as a WAV file
};

// Throws UsageError for an unknown option, a missing value, a number that is not one or
// out of range, an option given twice, or options that cannot go together.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText();

}  // namespace fw
