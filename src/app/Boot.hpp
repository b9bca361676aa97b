// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting the game, the same way for the headless game, the window and the tests.
#include <filesystem>
#include <string>
#include <vector>

#include "app/AssetDir.hpp"

namespace fw {

struct BootOptions {
    std::filesystem::path assetDir = defaultAssetDir();
    std::filesystem::path dataDir;  // empty: the default data folder
    bool inMemoryStore = false;     // tests: no file at all
    int memoryMB = -1;              // < 0: the machine's memory size
};

// Registers every class, puts the process state back to its start, opens the saved
// store, reads the scene list and installs the platform systems. Returns messages for
// the player (a damaged store set aside ...). Throws std::runtime_error with a message
// that names the file or value at fault.
std::vector<std::string> bootGame(const BootOptions& options);

// Loads the start-up scene (position 0 of the scene list) at once.
void startGame();

}  // namespace fw
