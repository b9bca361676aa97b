// SPDX-License-Identifier: GPL-3.0-or-later
// The top level of a scene file and of the files it includes: includes, materials and the
// template definitions (built later, when every file is known).
#include "platform/scene/Loader.hpp"

#include "platform/scene/SceneValues.hpp"

namespace fw::sceneload {

// Collects the top level of the main scene file and, depth first, of the files it includes. gather
// notes where the known keys are, then reads includes before the file's own materials and
// templates, so names from an included file are registered first and a clash is reported in the
// including one. chain holds the route from the main file to the current one and exposes cycles,
// while gathered_ remembers files already taken so that each is read once. Materials become
// objects at once; templates are recorded only as a file and a node. readSky looks up a material,
// so it has to run after the gathering.
void Loader::gather(SourceFile& src, std::vector<fs::path>& chain, bool isMain) {
    const yaml::Tree& t = src.tree();
    const Node& top = t[t.root];
    if (top.type != NodeType::Map)
        fail(src, top.line, "",
             "a scene file is a mapping of keys (sky, include, materials, templates, "
             "objects), not " +
                 describeNode(top));
    gathered_.insert(src.key);
    chain.push_back(src.key);
    Index includes = kNoNode, materials = kNoNode, templates = kNoNode;
    for (std::size_t i = 0; i < t.size(t.root); ++i) {
        const Node& k = t[t.key(t.root, i)];
        Index v = t.value(t.root, i);
        if (k.text == "include")
            includes = v;
        else if (k.text == "materials")
            materials = v;
        else if (k.text == "templates")
            templates = v;
        else if (k.text == "sky" || k.text == "objects") {
            // In the main file these two keys are accepted and passed over; readSky and buildRoots
            // search the root mapping for them later.
            if (!isMain)
                fail(src, k.line, k.text,
                     "an included file gives only include, materials and templates");
        } else {
            fail(src, k.line, k.type == NodeType::Scalar ? k.text : "",
                 "unknown key; a scene file takes sky, include, materials, templates and "
                 "objects");
        }
    }
    // Starts after the whole mapping has been scanned, so an unknown key stops the load before any
    // include is opened, and the order of keys in the file does not matter.
    if (includes != kNoNode) readIncludes(src, includes, chain);
    if (materials != kNoNode) readMaterials(src, materials);
    if (templates != kNoNode) readTemplates(src, templates);
    chain.pop_back();
}

// Accepts one file name or a list of them. Each name is resolved against the including file,
// checked, and then gathered fully before the next one is looked at.
void Loader::readIncludes(SourceFile& src, Index v, std::vector<fs::path>& chain) {
    const yaml::Tree& t = src.tree();
    Values val(src, "include");
    std::vector<Index> items;
    if (t[v].type == NodeType::Scalar) {
        items.push_back(v);
    } else {
        std::size_t n = val.listSize(v, "a list of file names");
        for (std::size_t i = 0; i < n; ++i) items.push_back(t.item(v, i));
    }
    for (Index item : items) {
        std::string_view rel = val.readName(item, "a file name");
        const int line = t[item].line;
        // chain already counts the current file, and the main file makes it 1. If the limit were
        // 2, the main file could include a, and a could include b, but an include in b would find
        // a chain of 3 and fail.
        if (static_cast<int>(chain.size()) > kMaxIncludeDepth)
            fail(src, line, "include",
                 "includes nest more than " + std::to_string(kMaxIncludeDepth) + " files deep");
        fs::path path = (src.path.parent_path() / fs::path(rel)).lexically_normal();
        // The key identifies the file in the folder, cycle and repeat checks, so different
        // spellings of a path must lead to one key. The path itself is kept for reading and
        // messages.
        fs::path key = canonicalKey(path);
        checkInsideFolder(src, line, rel, key);
        // Must come before the gathered_ test: files on the chain are in gathered_ too, so the
        // other order would skip a cycle in silence. If a includes b and b includes a, the message
        // reads "a -> b -> a"; files ahead of the loop's start are left out.
        for (std::size_t c = 0; c < chain.size(); ++c) {
            if (chain[c] != key) continue;
            std::string cycle;
            for (std::size_t d = c; d < chain.size(); ++d)
                cycle += chain[d].filename().string() + " -> ";
            fail(src, line, "include", "include cycle: " + cycle + key.filename().string());
        }
        if (gathered_.count(key)) continue;  // reached twice by different routes: once is enough
        // src and inc stay in use while the recursive gather appends further files, and materials
        // and templates keep pointers to them. files_ must therefore be a container whose
        // emplace_back leaves references to its elements valid.
        SourceFile& inc = files_.emplace_back();
        inc.name = path.string();
        inc.path = path;
        inc.key = key;
        readSource(inc, &src, line, folder_);
        gather(inc, chain, false);
    }
}

// An include reads only files of the folder the load started in (or below it), whatever
// the path or a symbolic link says; the refusal names the path, never the file's content.
void Loader::checkInsideFolder(const SourceFile& src, int line, std::string_view rel,
                               const fs::path& key) const {
    const std::string rule = "an include names a file in the folder " + folder_.string() +
                             " or below it, by a path relative to the including file";
    // Refused even when the absolute path points into the folder.
    if (fs::path(rel).is_absolute())
        fail(src, line, "include", inQuotes(rel) + " is an absolute path; " + rule);
    // Tests the key and not the written path, since "../a.yaml" can be right from a subfolder and
    // wrong from the top one.
    if (!insideFolder(key, folder_))
        fail(src, line, "include",
             inQuotes(rel) + " leads outside the folder " + folder_.string() + "; " + rule);
}

// Builds the materials of one file straight into the scene. An empty section is accepted.
void Loader::readMaterials(const SourceFile& src, Index v) {
    const yaml::Tree& t = src.tree();
    if (t[v].type == NodeType::Null) return;
    if (t[v].type != NodeType::Map)
        Values(src, "materials").wrong(t[v], "a mapping of material names");
    for (std::size_t i = 0; i < t.size(v); ++i) {
        const Node& k = t[t.key(v, i)];
        std::string_view name = Values(src, "materials").readName(t.key(v, i), "a material name");
        // materialDefs_ is shared by all files of the load, so a name may be defined once in
        // total, not once per file. The kept file and line serve the message for a second
        // definition.
        if (auto it = materialDefs_.find(name); it != materialDefs_.end())
            fail(src, k.line, name,
                 "a material of this name is already defined (" + it->second.file->name + ":" +
                     std::to_string(it->second.line) + ")");
        materialDefs_.emplace(std::string(name), MaterialDef{&src, k.line});
        auto m = std::make_unique<Material>();
        m->name = std::string(name);
        Index body = t.value(v, i);
        // An empty body is allowed and leaves the material with its default values; keys that are
        // not given keep their defaults as well.
        if (t[body].type == NodeType::Map) {
            for (std::size_t j = 0; j < t.size(body); ++j) {
                const Node& mk = t[t.key(body, j)];
                Index mv = t.value(body, j);
                Values val(src, mk.text);
                if (mk.text == "color")
                    m->color = val.readVec<4>(mv);
                else if (mk.text == "texture")
                    m->texture = val.readText(mv);
                else if (mk.text == "textureOffset")
                    m->textureOffset = val.readVec<2>(mv);
                else if (mk.text == "textureScale")
                    m->textureScale = val.readVec<2>(mv);
                else if (mk.text == "horizon")
                    m->horizon = val.readVec<4>(mv);
                else if (mk.text == "zenith")
                    m->zenith = val.readVec<4>(mv);
                else
                    fail(src, mk.line, mk.text,
                         "unknown key of material " + std::string(name) +
                             "; a material takes color, texture, textureOffset, "
                             "textureScale, horizon and zenith");
            }
        } else if (t[body].type != NodeType::Null) {
            Values(src, name).wrong(t[body], "a mapping of material keys");
        }
        // The scene takes ownership here. The duplicate test above keeps a later definition from
        // replacing, and so destroying, this one.
        scene_->materials[std::string(name)] = std::move(m);
    }
}

// Checks and records names without looking into the bodies, so a template may refer to another one
// defined further down or in another file.
void Loader::readTemplates(const SourceFile& src, Index v) {
    const yaml::Tree& t = src.tree();
    if (t[v].type == NodeType::Null) return;
    if (t[v].type != NodeType::Map)
        Values(src, "templates").wrong(t[v], "a mapping of template names");
    for (std::size_t i = 0; i < t.size(v); ++i) {
        const Node& k = t[t.key(v, i)];
        std::string_view name = Values(src, "templates").readName(t.key(v, i), "a template name");
        if (!validName(name))
            fail(src, k.line, name,
                 "a template name names its root object, so it may not contain '/' nor be "
                 "\".\" or \"..\"");
        if (auto it = templates_.find(name); it != templates_.end())
            fail(src, k.line, name,
                 "a template of this name is already defined (" + it->second.file->name + ":" +
                     std::to_string(it->second.line) + ")");
        TemplateDef def;
        def.file = &src;
        // An index has meaning only in the tree of its own file, so file and node must be kept
        // together.
        def.node = t.value(v, i);
        def.line = k.line;
        templates_.emplace(std::string(name), std::move(def));
    }
}

void Loader::readSky() {
    const yaml::Tree& t = main_->tree();
    for (std::size_t i = 0; i < t.size(t.root); ++i) {
        if (t[t.key(t.root, i)].text != "sky") continue;
        Index v = t.value(t.root, i);
        // An empty sky leaves scene_->sky as it was and is no error.
        if (t[v].type == NodeType::Null) return;
        std::string_view name = Values(*main_, "sky").readName(v, "a material name");
        scene_->sky = scene_->material(std::string(name));
        if (!scene_->sky) fail(*main_, t[v].line, "sky", "no material is called " + inQuotes(name));
    }
}

}  // namespace fw::sceneload
