// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/SceneSource.hpp"

#include <map>
#include <mutex>

namespace fw::sceneload {

// Turns a path into a parsed YAML tree and words the errors about it. readSource reads the text on
// every call, but parses only when the text differs from the copy kept under the same path. The
// cache is shared by the whole process behind a mutex, while the trees are held by shared pointers
// and outlive their cache entry.
void fail(const SourceFile& f, int line, std::string_view field, const std::string& message) {
    throw SceneError(f.name, line, std::string(field), message);
}

std::string inQuotes(std::string_view s) {
    std::string out = "\"";
    // 60 characters still fit whole; 61 become the first 57 and three dots, so the quoted part
    // never exceeds 60. The count is in bytes.
    if (s.size() > 60) {
        out.append(s.substr(0, 57));
        out += "...";
    } else {
        out.append(s);
    }
    return out + "\"";
}

std::string describeNode(const Node& n) {
    switch (n.type) {
        case NodeType::Null:
            return "nothing";
        case NodeType::Scalar:
            // Quoted scalars are marked as text, so "expected an integer, got the text "5"" shows
            // that the quotes are the problem.
            return (n.plain ? "" : "the text ") + inQuotes(n.text);
        case NodeType::Sequence:
            return "a list";
        case NodeType::Map:
            return "a mapping";
    }
    return "?";
}

namespace {

// A restart or the next level reads the same files again: each file's parsed tree is kept
// and reused while its text is unchanged.
struct Parsed {
    std::string text;
    std::shared_ptr<const yaml::Tree> tree;
};
std::mutex cacheMutex;
// Never destroyed: taking the trees apart at exit would only delay the process's end.
std::map<std::string, Parsed>& cache() {
    static auto* parsed = new std::map<std::string, Parsed>;
    return *parsed;
}

}  // namespace

void readSource(SourceFile& src, const SourceFile* includer, int includeLine,
                const fs::path& within) {
    auto cannot = [&](const std::string& why) {
        if (includer)
            fail(*includer, includeLine, "include",
                 "cannot read " + inQuotes(src.name) + ": " + why);
        throw SceneError(src.name, 0, "", "cannot read the file: " + why);
    };
    std::string content;
    try {
        content = readWholeFile(src.path, FileKind::Scene, within);
    } catch (const FileReadError& e) {
        cannot(e.reason);
    }
    {
        // The lock covers only the lookup. Parsing runs unlocked, so two threads may parse the
        // same file at once; the later one replaces the entry and both keep a valid tree.
        std::lock_guard lock(cacheMutex);
        auto cached = cache().find(src.path.string());
        if (cached != cache().end() && cached->second.text == content)
            src.parsed = cached->second.tree;
    }
    if (!src.parsed) {
        try {
            src.parsed = std::make_shared<const yaml::Tree>(yaml::parse(content));
        } catch (const yaml::YamlError& e) {
            // Thrown before the store below, so a file that fails to parse is never kept.
            throw SceneError(src.name, e.line, e.field, e.what());
        }
        std::lock_guard lock(cacheMutex);
        cache()[src.path.string()] = Parsed{std::move(content), src.parsed};
    }
    // Checked after both paths, because an empty tree is cached too and must be refused again when
    // reused.
    if (src.tree().empty) fail(src, 0, "", "the file is empty");
}

void forgetParsedFiles() {
    std::lock_guard lock(cacheMutex);
    cache().clear();
}

}  // namespace fw::sceneload
