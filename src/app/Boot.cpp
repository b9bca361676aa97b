// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Boot.hpp"

#include "app/Registry.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "services/Systems.hpp"

namespace fw {

// Brings the process to a state in which scenes can be loaded, then loads the first one on
// request. bootGame() must run before startGame(), which takes entry 0 of the scene list set here.
std::vector<std::string> bootGame(const BootOptions& options) {
    registerEverything();
    resetProcess();
    // Set after resetProcess(), which puts the process state back to its start; a negative size
    // sets no override.
    if (options.memoryMB >= 0) process().memoryOverrideMB = options.memoryMB;
    auto& prefs = SavedPrefs::instance();
    if (options.inMemoryStore)
        prefs.openInMemory();
    else
        prefs.open(options.dataDir.empty() ? defaultDataDir() : options.dataDir);
    engine().assetDir = options.assetDir;
    engine().setSceneList(loadSceneList(options.assetDir / "scenes" / "scenes.yaml"),
                          loadSceneFile);
    installPlatformSystems();
    return prefs.takeWarnings();
}

void startGame() {
    engine().loadNow(0);
}

}  // namespace fw
