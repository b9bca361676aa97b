// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the game's assets are when no --asset-dir is given.
#include <filesystem>

namespace fw {

// An installed game keeps its assets in PREFIX/share/fieldwork/assets beside PREFIX/bin,
// wherever PREFIX is; a game run from its build folder uses the source tree's assets
// (FW_ASSET_DIR).
std::filesystem::path defaultAssetDir();

}  // namespace fw
