// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headless modes of fieldwork that are not scenarios.
#include <filesystem>
#include <iosfwd>

#include "app/AssetDir.hpp"

namespace fw {

struct HeadlessOptions {
    std::filesystem::path assetDir = defaultAssetDir();
    std::filesystem::path dataDir;  // empty: the player's data folder
    int memoryMB = -1;              // < 0: the machine's
    int frames = 600;
};

// Boots, starts the game and runs the frames, printing each scene as it takes effect.
// Returns 0, or 1 when the game could not boot or start (the message goes to err).
int runFrames(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

// Prints every saved value of the data folder as "key = value", sorted by key, after a
// line that names the folder. Creates nothing when the folder has no store. Returns 0,
// or 2 when the store cannot be opened.
int showSaves(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);

}  // namespace fw
