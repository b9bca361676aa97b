// SPDX-License-Identifier: GPL-3.0-or-later
// The scene list (assets/scenes/scenes.yaml): every scene file with its names.
#include <unordered_map>

#include "platform/scene/SceneLoader.hpp"
#include "platform/scene/SceneValues.hpp"

namespace fw {

using namespace sceneload;

// Reads the scene list through the same cached reader as any scene file, then turns each mapping
// of the top sequence into an entry: its keys first, then its path, then its names. Entries and
// names keep the order of the file. The first problem throws, so a caller gets the whole list or
// nothing.
std::vector<Engine::SceneEntry> loadSceneList(const std::filesystem::path& file) {
    SourceFile src;
    src.name = file.string();
    src.path = file;
    readSource(src, nullptr, 0);
    const yaml::Tree& t = src.tree();
    const Node& top = t[t.root];
    if (top.type != NodeType::Sequence)
        fail(src, top.line, "",
             "the scene list is a list of { file: NAME.yaml, names: [...] }, not " +
                 describeNode(top));
    if (t.size(t.root) == 0) fail(src, top.line, "", "the scene list is empty");
    std::vector<Engine::SceneEntry> out;
    // Shared by all entries, so a name repeated within one scene is refused just like one used by
    // two scenes.
    std::unordered_map<std::string, int> lines;  // each name, and the line that gave it
    const fs::path dir = file.parent_path();
    std::error_code absError;
    // Made absolute first: for a bare "scenes.yaml" parent_path() is empty and would give no
    // folder to compare with.
    const fs::path folder = canonicalKey(fs::absolute(file, absError).parent_path());
    for (std::size_t i = 0; i < t.size(t.root); ++i) {
        Index e = t.item(t.root, i);
        const Node& en = t[e];
        if (en.type != NodeType::Map)
            fail(src, en.line, "",
                 "a scene entry is { file: NAME.yaml, names: [...] }, not " + describeNode(en));
        // kNoNode means "key not seen yet", so the two keys may come in either order and a missing
        // one is noticed after the loop.
        Index fileNode = kNoNode, namesNode = kNoNode;
        for (std::size_t k = 0; k < t.size(e); ++k) {
            const Node& key = t[t.key(e, k)];
            if (key.text == "file")
                fileNode = t.value(e, k);
            else if (key.text == "names")
                namesNode = t.value(e, k);
            else
                fail(src, key.line, key.text, "unknown key; a scene entry takes file and names");
        }
        if (fileNode == kNoNode) fail(src, en.line, "file", "a scene entry needs a file");
        if (namesNode == kNoNode) fail(src, en.line, "names", "a scene entry needs names");
        Engine::SceneEntry entry;
        std::string_view rel = Values(src, "file").readName(fileNode, "a file name");
        // Joining with an absolute path drops `dir` altogether, which is why the next check looks
        // at `rel` itself as well as at the joined result.
        entry.file = dir / fs::path(rel);
        // Like includes, scene files stay in the list's folder: nothing else is read, and
        // nothing of another file shows in an error.
        if (fs::path(rel).is_absolute() || !insideFolder(canonicalKey(entry.file), folder))
            fail(src, t[fileNode].line, "file",
                 inQuotes(rel) + " is not in the folder " + folder.string() +
                     "; a scene file is named by a path relative to the list, in its folder or "
                     "below it");
        // With the error code a failed lookup counts as "no scene file" and gets a line number,
        // instead of throwing a filesystem_error.
        std::error_code ec;
        if (!fs::is_regular_file(entry.file, ec))
            fail(src, t[fileNode].line, "file",
                 "there is no scene file " + inQuotes(entry.file.string()));
        Values nv(src, "names");
        std::vector<Index> names;
        // A lone scalar is shorthand for a list of one: `names: town` equals `names: [town]`.
        if (t[namesNode].type == NodeType::Scalar) {
            names.push_back(namesNode);
        } else {
            // An empty value gives size 0 here, so `names:` and `names: []` both end at the check
            // below.
            std::size_t n = nv.listSize(namesNode, "a list of scene names");
            for (std::size_t k = 0; k < n; ++k) names.push_back(t.item(namesNode, k));
        }
        if (names.empty()) fail(src, t[namesNode].line, "names", "a scene needs at least one name");
        for (Index nameNode : names) {
            std::string name(nv.readName(nameNode, "a scene name"));
            const int line = t[nameNode].line;
            // emplace copies the name, so moving it into the entry later leaves the map's key
            // whole. On a duplicate it changes nothing, and it->second is still the first line.
            auto [it, fresh] = lines.emplace(name, line);
            if (!fresh)
                fail(src, line, "names",
                     inQuotes(name) + " already names the scene on line " +
                         std::to_string(it->second));
            entry.names.push_back(std::move(name));
        }
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace fw
