// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/SceneLoader.hpp"

#include "platform/scene/Loader.hpp"

namespace fw {

namespace sceneload {

// Loads one scene in two steps: the constructor reads the main file, and run() takes it through a
// fixed order of stages and gives the scene away. The loader serves for a single run, since scene_
// is empty afterwards.
Loader::Loader(const fs::path& file) {
    scene_ = std::make_unique<Scene>();
    scene_->file = file.string();
    SourceFile& main = files_.emplace_back();
    main.name = file.string();
    main.path = file;
    main.key = canonicalKey(file);
    std::error_code ec;
    folder_ = canonicalKey(fs::absolute(file, ec).parent_path());
    readSource(main, nullptr, 0);
    // This is the address of an element of files_, so that container must not move its elements as
    // it grows.
    main_ = &main;
}

std::unique_ptr<Scene> Loader::run() {
    std::vector<fs::path> chain;
    gather(*main_, chain, true);
    readSky();
    for (auto& [name, def] : templates_) ensureTemplate(name, def.file, def.line, "templates", 0);
    buildRoots();
    checkPlacement();
    // References are resolved only once the templates and roots have been built.
    for (auto& [name, def] : templates_) resolveAll(def.refs);
    resolveAll(sceneRefs_);
    runClassChecks();
    return std::move(scene_);
}

}  // namespace sceneload

std::unique_ptr<Scene> loadSceneFile(const std::filesystem::path& file) {
    sceneload::Loader loader(file);
    return loader.run();
}

void forgetParsedSceneFiles() {
    sceneload::forgetParsedFiles();
}

}  // namespace fw
