// SPDX-License-Identifier: GPL-3.0-or-later
// The scene loader. fuzz_scene: the input is one scene file. fuzz_scene_includes: the
// input is a set of files, each after a line "#=== NAME" (the first is the scene file,
// the others files it may include). A file that cannot be used is a SceneError naming it;
// anything else escaping is a fault. And the quick YAML reader is held to libyaml's: a text
// it takes must read the same there, node for node.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "app/Registry.hpp"
#include "platform/core/Engine.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/scene/YamlTree.hpp"

namespace {

// Only plain names inside the scratch folder; anything else becomes part of the file before.
bool plainName(std::string_view name) {
    if (name.empty() || name.size() > 40 || name[0] == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
    });
}

std::filesystem::path writeSet(const std::filesystem::path& dir, std::string_view text) {
#ifdef FW_FUZZ_INCLUDES
    constexpr std::string_view mark = "#=== ";
    std::filesystem::path first;
    std::string name = "scene.yaml", body;
    auto flush = [&] {
        fw::fuzz::writeFile(dir / name, body);
        if (first.empty()) first = dir / name;
        body.clear();
    };
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl == std::string_view::npos ? text.size() : nl + 1);
        text.remove_prefix(line.size());
        std::string_view bare = line;
        while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.remove_suffix(1);
        if (bare.substr(0, mark.size()) == mark && plainName(bare.substr(mark.size()))) {
            if (!body.empty() || !first.empty()) flush();
            name = std::string(bare.substr(mark.size()));
            continue;
        }
        body.append(line);
    }
    flush();
    return first;
#else
    (void)plainName;
    fw::fuzz::writeFile(dir / "scene.yaml", text);
    return dir / "scene.yaml";
#endif
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fw::registerEverything();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Laid out as an asset folder, the committed models beside the scenes, so that the
    // shipped scenes' models are found and the loader goes on past them.
    const auto& root = fw::fuzz::freshScratch();
    const auto dir = root / "scenes";
    std::error_code ec;
    std::filesystem::create_directory(dir, ec);
    std::filesystem::create_directory_symlink(std::filesystem::path(FW_ASSET_DIR) / "models",
                                              root / "models", ec);
    fw::engine().assetDir = root;
    const std::string text(fw::fuzz::asText(data, size));
    if (fw::yaml::Tree quick; fw::yaml::parseQuick(text, quick)) {
        try {
            if (!(fw::yaml::parseFull(text) == quick)) __builtin_trap();
        } catch (const fw::yaml::YamlError&) {
            __builtin_trap();
        }
    }
    const auto file = writeSet(dir, text);
    try {
        auto scene = fw::loadSceneFile(file);
    } catch (const fw::SceneError& e) {
        if (e.file.empty() && e.line == 0 && std::string_view(e.what()).empty()) __builtin_trap();
    }
    return 0;
}
