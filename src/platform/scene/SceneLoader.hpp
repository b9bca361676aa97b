// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scene files: YAML text under assets/scenes/ (see docs/scene-files.md).
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/SceneError.hpp"

namespace fw {

// Reads and validates a whole scene file; nothing is live until the engine installs it.
// Throws SceneError on the first problem.
std::unique_ptr<Scene> loadSceneFile(const std::filesystem::path& file);

// The loader keeps each file's parsed tree and reuses it while the file's text is unchanged;
// this drops them all, so that the next load parses like the first one of the process.
void forgetParsedSceneFiles();

// Reads the scene list (assets/scenes/scenes.yaml): every scene file with its names,
// in build order. Throws SceneError.
std::vector<Engine::SceneEntry> loadSceneList(const std::filesystem::path& file);

}  // namespace fw
