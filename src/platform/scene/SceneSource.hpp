// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One YAML file that takes part in a load (the scene file, an included file, the scene
// list), and the helpers every part of the loader uses to report a problem in it.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/FileRead.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/scene/YamlTree.hpp"

namespace fw::sceneload {

namespace fs = std::filesystem;
using yaml::Node;
using yaml::NodeType;
using Index = yaml::Tree::Index;
constexpr Index kNoNode = UINT32_MAX;

struct SourceFile {
    std::string name;  // as errors show it
    fs::path path;
    fs::path key;  // canonical, to recognise the same file by another path
    // Shared with the cache of parsed files; never changed once read.
    std::shared_ptr<const yaml::Tree> parsed;
    const yaml::Tree& tree() const { return *parsed; }
};

[[noreturn]] void fail(const SourceFile& f, int line, std::string_view field,
                       const std::string& message);

// A value from a file, in quotes and cut short when long.
std::string inQuotes(std::string_view s);
// "nothing", "a list", "the text \"...\"" ...: what a node holds, for "expected X, got Y".
std::string describeNode(const Node& n);

using fw::canonicalKey;
using fw::insideFolder;

// Reads and parses one file; a missing or unreadable file names its path (at the include
// line of the including file when there is one), and so does one outside `within` when that
// is given. Throws SceneError.
void readSource(SourceFile& src, const SourceFile* includer, int includeLine,
                const fs::path& within = {});

// Drops every parsed tree kept for reuse, so that the next load reads like the first.
void forgetParsedFiles();

}  // namespace fw::sceneload
