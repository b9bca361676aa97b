#include "platform/scene/SceneLoader.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/scene/YamlTree.hpp"

namespace fw {

namespace {
std::string describe(const std::string& file, int line, const std::string& field,
                     const std::string& message) {
    std::string out = file.empty() ? std::string("scene") : file;
    if (line > 0) out += ":" + std::to_string(line);
    out += ": ";
    if (!field.empty()) out += field + ": ";
    return out + message;
}
}  // namespace

SceneError::SceneError(std::string f, int l, std::string fld, const std::string& message)
    : std::runtime_error(describe(f, l, fld, message)),
      file(std::move(f)),
      line(l),
      field(std::move(fld)) {}

namespace {

namespace fs = std::filesystem;
using yaml::Node;
using yaml::NodeType;
using Index = yaml::Tree::Index;

// A grid bigger than this is a typo, not a level.
constexpr long long kMaxGridCells = 100000;
// Objects nested deeper than this are a mistake, and deep recursion would exhaust the stack.
constexpr int kMaxDepth = 200;

// One YAML file that takes part in a load: the scene file, an included file, the list.
struct SourceFile {
    std::string name;  // as errors show it
    fs::path path;
    fs::path key;  // canonical, to recognise the same file by another path
    yaml::Tree tree;
};

[[noreturn]] void fail(const SourceFile& f, int line, std::string_view field,
                       const std::string& message) {
    throw SceneError(f.name, line, std::string(field), message);
}

std::string inQuotes(std::string_view s) {
    std::string out = "\"";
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
            return (n.plain ? "" : "the text ") + inQuotes(n.text);
        case NodeType::Sequence:
            return "a list";
        case NodeType::Map:
            return "a mapping";
    }
    return "?";
}

fs::path canonicalKey(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    if (ec) c = fs::absolute(p, ec).lexically_normal();
    return c;
}

// Reads and parses one file; a missing or unreadable file names its path.
void readSource(SourceFile& src, const SourceFile* includer, int includeLine) {
    auto cannot = [&](const std::string& why) {
        if (includer)
            fail(*includer, includeLine, "include",
                 "cannot read " + inQuotes(src.name) + ": " + why);
        throw SceneError(src.name, 0, "", "cannot read the file: " + why);
    };
    std::error_code ec;
    if (!fs::exists(src.path, ec)) cannot("there is no such file");
    if (!fs::is_regular_file(src.path, ec)) cannot("it is not a file");
    std::ifstream in(src.path, std::ios::binary);
    if (!in) cannot("it cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) cannot("reading it failed");
    // A restart or the next level reads the same files again: keep each file's parsed tree
    // and reuse it while the text is unchanged (the YAML parser is most of a load's cost).
    struct Parsed {
        std::string text;
        yaml::Tree tree;
    };
    static std::map<std::string, Parsed> parsed;
    std::string content = std::move(text).str();
    auto cached = parsed.find(src.path.string());
    if (cached != parsed.end() && cached->second.text == content) {
        src.tree = cached->second.tree;
    } else {
        try {
            src.tree = yaml::parse(content);
        } catch (const yaml::YamlError& e) {
            throw SceneError(src.name, e.line, e.field, e.what());
        }
        parsed[src.path.string()] = Parsed{std::move(content), src.tree};
    }
    if (src.tree.empty) fail(src, 0, "", "the file is empty");
}

bool parseInt(std::string_view s, long long& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseDouble(std::string_view s, double& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Object names are path segments.
bool validName(std::string_view s) {
    return s.find('/') == std::string_view::npos && s != "." && s != "..";
}

bool isList(FieldKind k) {
    switch (k) {
        case FieldKind::ObjectList:
        case FieldKind::TemplateList:
        case FieldKind::ComponentList:
        case FieldKind::IntList:
        case FieldKind::FloatList:
        case FieldKind::StringList:
        case FieldKind::Vec3List:
        case FieldKind::BindingList:
            return true;
        default:
            return false;
    }
}

bool isIdentifier(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// ---------------------------------------------------------------------------------------
// Reading plain values.

class Values {
  public:
    Values(const SourceFile& f, std::string_view field) : f_(f), field_(field) {}

    const Node& at(Index i) const { return f_.tree[i]; }

    [[noreturn]] void wrong(const Node& n, const std::string& expected) const {
        fail(f_, n.line, field_, "expected " + expected + ", got " + describeNode(n));
    }

    int readInt(Index i) const {
        const Node& n = at(i);
        long long v = 0;
        if (n.type != NodeType::Scalar || !n.plain || !parseInt(n.text, v)) wrong(n, "an integer");
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            fail(f_, n.line, field_, "the integer " + n.text + " is out of range");
        return static_cast<int>(v);
    }

    float readFloat(Index i) const {
        const Node& n = at(i);
        double v = 0;
        if (n.type != NodeType::Scalar || !n.plain || !parseDouble(n.text, v)) wrong(n, "a number");
        if (std::abs(v) > static_cast<double>(std::numeric_limits<float>::max()))
            fail(f_, n.line, field_, "the number " + n.text + " is out of range");
        return static_cast<float>(v);
    }

    bool readBool(Index i) const {
        const Node& n = at(i);
        if (n.type == NodeType::Scalar && n.plain) {
            if (n.text == "true" || n.text == "True" || n.text == "TRUE") return true;
            if (n.text == "false" || n.text == "False" || n.text == "FALSE") return false;
        }
        wrong(n, "true or false");
    }

    // Any scalar is a text; an empty value is the empty text.
    std::string readText(Index i) const {
        const Node& n = at(i);
        if (n.type == NodeType::Null) return {};
        if (n.type != NodeType::Scalar) wrong(n, "a text");
        return n.text;
    }

    // A name or path: a scalar that is not empty.
    std::string_view readName(Index i, const char* what) const {
        const Node& n = at(i);
        if (n.type != NodeType::Scalar || n.text.empty()) wrong(n, what);
        return n.text;
    }

    template <int N>
    glm::vec<N, float> readVec(Index i) const {
        static const char* names[] = {"", "", "two numbers [x, y]", "three numbers [x, y, z]",
                                      "four numbers [x, y, z, w]"};
        const Node& n = at(i);
        if (n.type != NodeType::Sequence || f_.tree.size(i) != N) wrong(n, names[N]);
        glm::vec<N, float> v;
        for (int k = 0; k < N; ++k) v[k] = readFloat(f_.tree.item(i, static_cast<std::size_t>(k)));
        return v;
    }

    // A list: a sequence, or nothing for an empty list.
    std::size_t listSize(Index i, const std::string& expected) const {
        const Node& n = at(i);
        if (n.type == NodeType::Null) return 0;
        if (n.type != NodeType::Sequence) wrong(n, expected);
        return f_.tree.size(i);
    }

    void checkNonNegative(const FieldInfo& f, Index i, double v, std::size_t item,
                          bool inList) const {
        if (!f.nonNegative || v >= 0) return;
        const Node& n = at(i);
        std::string where = inList ? "item " + std::to_string(item + 1) + ": " : "";
        fail(f_, n.line, field_, where + "may not be negative (" + n.text + ")");
    }

  private:
    const SourceFile& f_;
    std::string_view field_;
};

// ---------------------------------------------------------------------------------------
// The loader.

enum class RefKind : std::uint8_t { Object, Component, Template, Binding };

// A reference read from the file, filled in once the whole tree exists.
struct PendingRef {
    Component* comp = nullptr;
    const FieldInfo* field = nullptr;
    const ClassInfo* script = nullptr;  // bindings: the class the target must carry
    std::size_t index = 0;              // position in a list, or in the bindings
    bool inList = false;
    RefKind kind = RefKind::Object;
    std::string_view path;        // or a template name
    SceneObject* base = nullptr;  // the root that "./" starts from
    const SourceFile* file = nullptr;
    int line = 0;
};

struct ParentKey {
    const void* parent;
    std::string_view name;
    bool operator==(const ParentKey& o) const { return parent == o.parent && name == o.name; }
};
struct ParentKeyHash {
    std::size_t operator()(const ParentKey& k) const {
        return std::hash<const void*>()(k.parent) * 31u ^ std::hash<std::string_view>()(k.name);
    }
};

struct TemplateDef {
    const SourceFile* file = nullptr;
    Index node = 0;
    int line = 0;
    enum class State { Waiting, Building, Done } state = State::Waiting;
    SceneObject* built = nullptr;  // owned by the scene's template table
    std::vector<PendingRef> refs;  // references inside it
};

struct MaterialDef {
    const SourceFile* file;
    int line;
};

// Where an object is being built: the file, the root that "./" paths start from (inside
// a template), the list that collects its references.
struct Ctx {
    const SourceFile* file;
    SceneObject* base;
    std::vector<PendingRef>* refs;
    int depth;
};

// The names already used among the children of one parent.
struct Siblings {
    std::unordered_set<std::string_view> names;
    std::string owner;  // for messages: "the scene's root objects", "the children of \"Canvas\""
};

enum class Role { Plain, TemplateRoot, GridCell };

struct ObjectKeys {
    static constexpr int Name = 0, Tag = 1, Active = 2, Position = 3, Rotation = 4, Scale = 5,
                         Components = 6, Children = 7, Use = 8, Grid = 9, Count = 10;
    static constexpr const char* names[Count] = {"name",     "tag",   "active",     "position",
                                                 "rotation", "scale", "components", "children",
                                                 "use",      "grid"};
};

glm::quat eulerDegrees(const glm::vec3& e) {
    // Yaw about the up axis, then pitch about the turned x axis, then roll about the
    // turned z axis.
    return glm::angleAxis(glm::radians(e.y), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(e.x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(e.z), glm::vec3(0, 0, 1));
}

class Loader {
  public:
    explicit Loader(const fs::path& file) {
        scene_ = std::make_unique<Scene>();
        scene_->file = file.string();
        SourceFile& main = files_.emplace_back();
        main.name = file.string();
        main.path = file;
        main.key = canonicalKey(file);
        readSource(main, nullptr, 0);
        main_ = &main;
    }

    std::unique_ptr<Scene> run() {
        std::vector<fs::path> chain;
        gather(*main_, chain, true);
        readSky();
        for (auto& [name, def] : templates_) ensureTemplate(name, def.file, def.line, "templates");
        buildRoots();
        indexTree();
        for (auto& [name, def] : templates_) resolveAll(def.refs);
        resolveAll(sceneRefs_);
        for (const PendingCheck& c : checks_)
            for (const auto& rule : c.comp->info().checks) {
                std::string wrong = rule(*c.comp);
                if (!wrong.empty()) fail(*c.file, c.line, "", c.comp->info().name + ": " + wrong);
            }
        return std::move(scene_);
    }

  private:
    std::unique_ptr<Scene> scene_;
    std::deque<SourceFile> files_;  // stable addresses: references point into their trees
    SourceFile* main_ = nullptr;
    std::set<fs::path> gathered_;
    std::map<std::string, TemplateDef, std::less<>> templates_;
    std::map<std::string, MaterialDef, std::less<>> materialDefs_;
    std::vector<std::string_view> building_;  // templates being built, for the cycle message
    std::vector<PendingRef> sceneRefs_;
    struct PendingCheck {
        Component* comp;
        const SourceFile* file;
        int line;
    };
    std::vector<PendingCheck> checks_;
    std::unordered_map<ParentKey, SceneObject*, ParentKeyHash> children_;

    // ---- top level, includes, materials, templates

    void gather(SourceFile& src, std::vector<fs::path>& chain, bool isMain) {
        const yaml::Tree& t = src.tree;
        const Node& top = t[t.root];
        if (top.type != NodeType::Map)
            fail(src, top.line, "",
                 "a scene file is a mapping of keys (sky, include, materials, templates, "
                 "objects), not " +
                     describeNode(top));
        gathered_.insert(src.key);
        chain.push_back(src.key);
        Index includes = UINT32_MAX, materials = UINT32_MAX, templates = UINT32_MAX;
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
                if (!isMain)
                    fail(src, k.line, k.text,
                         "an included file gives only include, materials and templates");
            } else {
                fail(src, k.line, k.type == NodeType::Scalar ? k.text : "",
                     "unknown key; a scene file takes sky, include, materials, templates and "
                     "objects");
            }
        }
        if (includes != UINT32_MAX) readIncludes(src, includes, chain);
        if (materials != UINT32_MAX) readMaterials(src, materials);
        if (templates != UINT32_MAX) readTemplates(src, templates);
        chain.pop_back();
    }

    void readIncludes(SourceFile& src, Index v, std::vector<fs::path>& chain) {
        const yaml::Tree& t = src.tree;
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
            fs::path path = (src.path.parent_path() / fs::path(rel)).lexically_normal();
            fs::path key = canonicalKey(path);
            for (std::size_t c = 0; c < chain.size(); ++c) {
                if (chain[c] != key) continue;
                std::string cycle;
                for (std::size_t d = c; d < chain.size(); ++d)
                    cycle += chain[d].filename().string() + " -> ";
                fail(src, line, "include", "include cycle: " + cycle + key.filename().string());
            }
            if (gathered_.count(key))
                continue;  // reached twice by different routes: once is enough
            SourceFile& inc = files_.emplace_back();
            inc.name = path.string();
            inc.path = path;
            inc.key = key;
            readSource(inc, &src, line);
            gather(inc, chain, false);
        }
    }

    void readMaterials(const SourceFile& src, Index v) {
        const yaml::Tree& t = src.tree;
        if (t[v].type == NodeType::Null) return;
        if (t[v].type != NodeType::Map)
            Values(src, "materials").wrong(t[v], "a mapping of material names");
        for (std::size_t i = 0; i < t.size(v); ++i) {
            const Node& k = t[t.key(v, i)];
            std::string_view name =
                Values(src, "materials").readName(t.key(v, i), "a material name");
            if (auto it = materialDefs_.find(name); it != materialDefs_.end())
                fail(src, k.line, name,
                     "a material of this name is already defined (" + it->second.file->name + ":" +
                         std::to_string(it->second.line) + ")");
            materialDefs_.emplace(std::string(name), MaterialDef{&src, k.line});
            auto m = std::make_unique<Material>();
            m->name = std::string(name);
            Index body = t.value(v, i);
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
            scene_->materials[std::string(name)] = std::move(m);
        }
    }

    void readTemplates(const SourceFile& src, Index v) {
        const yaml::Tree& t = src.tree;
        if (t[v].type == NodeType::Null) return;
        if (t[v].type != NodeType::Map)
            Values(src, "templates").wrong(t[v], "a mapping of template names");
        for (std::size_t i = 0; i < t.size(v); ++i) {
            const Node& k = t[t.key(v, i)];
            std::string_view name =
                Values(src, "templates").readName(t.key(v, i), "a template name");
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
            def.node = t.value(v, i);
            def.line = k.line;
            templates_.emplace(std::string(name), std::move(def));
        }
    }

    void readSky() {
        const yaml::Tree& t = main_->tree;
        for (std::size_t i = 0; i < t.size(t.root); ++i) {
            if (t[t.key(t.root, i)].text != "sky") continue;
            Index v = t.value(t.root, i);
            if (t[v].type == NodeType::Null) return;
            std::string_view name = Values(*main_, "sky").readName(v, "a material name");
            scene_->sky = scene_->material(std::string(name));
            if (!scene_->sky)
                fail(*main_, t[v].line, "sky", "no material is called " + inQuotes(name));
        }
    }

    // ---- templates and objects

    TemplateDef& ensureTemplate(std::string_view name, const SourceFile* file, int line,
                                std::string_view field) {
        auto it = templates_.find(name);
        if (it == templates_.end())
            fail(*file, line, field, "no template is called " + inQuotes(name));
        TemplateDef& def = it->second;
        if (def.state == TemplateDef::State::Done) return def;
        if (def.state == TemplateDef::State::Building) {
            std::string cycle;
            bool on = false;
            for (std::string_view b : building_) {
                on = on || b == name;
                if (on) cycle += std::string(b) + " -> ";
            }
            fail(*file, line, field,
                 "templates use each other in a circle: " + cycle + std::string(name));
        }
        def.state = TemplateDef::State::Building;
        building_.push_back(it->first);
        Ctx ctx{def.file, nullptr, &def.refs, 0};
        auto root = buildObject(ctx, def.node, Role::TemplateRoot, it->first, nullptr);
        building_.pop_back();
        def.built = root.get();
        scene_->templates[it->first] = std::move(root);
        def.state = TemplateDef::State::Done;
        return def;
    }

    void buildRoots() {
        const yaml::Tree& t = main_->tree;
        Index objects = UINT32_MAX;
        for (std::size_t i = 0; i < t.size(t.root); ++i)
            if (t[t.key(t.root, i)].text == "objects") objects = t.value(t.root, i);
        if (objects == UINT32_MAX) return;
        Values val(*main_, "objects");
        std::size_t n = val.listSize(objects, "a list of objects");
        Siblings sib;
        sib.owner = "the scene's root objects";
        sib.names.reserve(n);
        std::vector<std::unique_ptr<SceneObject>> roots;
        roots.reserve(n);
        Ctx ctx{main_, nullptr, &sceneRefs_, 0};
        for (std::size_t i = 0; i < n; ++i)
            roots.push_back(buildObject(ctx, t.item(objects, i), Role::Plain, {}, &sib));
        for (auto& r : roots) scene_->addRoot(std::move(r));
    }

    std::unique_ptr<SceneObject> buildObject(Ctx ctx, Index idx, Role role,
                                             std::string_view defaultName, Siblings* sib) {
        const SourceFile& src = *ctx.file;
        const yaml::Tree& t = src.tree;
        const Node& n = t[idx];
        if (ctx.depth > kMaxDepth)
            fail(src, n.line, "children",
                 "objects nest more than " + std::to_string(kMaxDepth) + " levels deep");
        if (n.type != NodeType::Map)
            fail(src, n.line, "",
                 "an object is a mapping of keys (name, components, children ...), not " +
                     describeNode(n));
        Index keys[ObjectKeys::Count];
        int keyLines[ObjectKeys::Count] = {};
        std::fill(std::begin(keys), std::end(keys), UINT32_MAX);
        for (std::size_t i = 0; i < t.size(idx); ++i) {
            const Node& k = t[t.key(idx, i)];
            int which = -1;
            for (int w = 0; w < ObjectKeys::Count; ++w)
                if (k.type == NodeType::Scalar && k.text == ObjectKeys::names[w]) which = w;
            if (which < 0)
                fail(src, k.line, k.text,
                     "unknown key of an object; an object takes name, tag, active, position, "
                     "rotation, scale, components, children, use and grid");
            keys[which] = t.value(idx, i);
            keyLines[which] = k.line;
        }
        auto has = [&](int w) { return keys[w] != UINT32_MAX; };

        std::unique_ptr<SceneObject> obj;
        if (has(ObjectKeys::Use)) {
            std::string_view tn =
                Values(src, "use").readName(keys[ObjectKeys::Use], "a template name");
            TemplateDef& def = ensureTemplate(tn, &src, t[keys[ObjectKeys::Use]].line, "use");
            obj = cloneTree(*def.built);
            obj->setMadeFrom(def.built);
            if (!def.refs.empty()) copyRefs(*def.built, *obj, def.refs, *ctx.refs);
            if (role != Role::TemplateRoot) defaultName = def.built->name;
        } else {
            obj = std::make_unique<SceneObject>();
        }
        if (role == Role::TemplateRoot) ctx.base = obj.get();

        int nameLine = n.line;
        if (has(ObjectKeys::Name)) {
            Index v = keys[ObjectKeys::Name];
            nameLine = t[v].line;
            std::string_view name = Values(src, "name").readName(v, "a name");
            if (!validName(name))
                fail(src, nameLine, "name",
                     "a name may not contain '/' nor be \".\" or \"..\" (paths use them): " +
                         inQuotes(name));
            obj->name = std::string(name);
        } else if (role == Role::GridCell) {
            obj->name = defaultName.empty() ? std::string("Cell") : std::string(defaultName);
        } else if (!defaultName.empty()) {
            obj->name = std::string(defaultName);
        } else {
            fail(src, n.line, "name", "an object needs a name");
        }
        if (sib && !sib->names.insert(obj->name).second)
            fail(
                src, nameLine, "name",
                "another object among " + sib->owner + " is already called " + inQuotes(obj->name));

        if (has(ObjectKeys::Tag)) obj->tag = Values(src, "tag").readText(keys[ObjectKeys::Tag]);
        if (has(ObjectKeys::Active))
            obj->setActive(Values(src, "active").readBool(keys[ObjectKeys::Active]));
        if (has(ObjectKeys::Position))
            obj->setLocalPosition(Values(src, "position").readVec<3>(keys[ObjectKeys::Position]));
        if (has(ObjectKeys::Rotation))
            obj->setLocalRotation(
                eulerDegrees(Values(src, "rotation").readVec<3>(keys[ObjectKeys::Rotation])));
        if (has(ObjectKeys::Scale))
            obj->setLocalScale(Values(src, "scale").readVec<3>(keys[ObjectKeys::Scale]));

        if (has(ObjectKeys::Components)) {
            Index v = keys[ObjectKeys::Components];
            std::size_t count = Values(src, "components").listSize(v, "a list of components");
            for (std::size_t i = 0; i < count; ++i) buildComponent(ctx, t.item(v, i), *obj);
        }

        const bool hasChildren = has(ObjectKeys::Children), hasGrid = has(ObjectKeys::Grid);
        if (hasChildren || hasGrid) {
            Siblings kids;
            kids.owner = "the children of " + inQuotes(obj->name);
            for (auto& c : obj->children()) kids.names.insert(c->name);
            Ctx inner = ctx;
            inner.depth = ctx.depth + 1;
            if (hasChildren) {
                Index v = keys[ObjectKeys::Children];
                std::size_t count = Values(src, "children").listSize(v, "a list of objects");
                kids.names.reserve(kids.names.size() + count);
                for (std::size_t i = 0; i < count; ++i)
                    obj->addChild(buildObject(inner, t.item(v, i), Role::Plain, {}, &kids));
            }
            if (hasGrid)
                buildGrid(inner, keys[ObjectKeys::Grid], keyLines[ObjectKeys::Grid], *obj, kids);
        }
        return obj;
    }

    void buildGrid(Ctx ctx, Index idx, int keyLine, SceneObject& owner, Siblings& kids) {
        const SourceFile& src = *ctx.file;
        const yaml::Tree& t = src.tree;
        if (t[idx].type != NodeType::Map)
            Values(src, "grid").wrong(t[idx], "a mapping with count, spacing and cell");
        Index count = UINT32_MAX, spacing = UINT32_MAX, cell = UINT32_MAX;
        for (std::size_t i = 0; i < t.size(idx); ++i) {
            const Node& k = t[t.key(idx, i)];
            Index v = t.value(idx, i);
            if (k.text == "count")
                count = v;
            else if (k.text == "spacing")
                spacing = v;
            else if (k.text == "cell")
                cell = v;
            else
                fail(src, k.line, k.text,
                     "unknown key of a grid; a grid takes count, spacing and cell");
        }
        if (count == UINT32_MAX)
            fail(src, keyLine, "count", "a grid needs a count: [along x, along z]");
        if (cell == UINT32_MAX) fail(src, keyLine, "cell", "a grid needs a cell object");
        Values cv(src, "count");
        if (t[count].type != NodeType::Sequence || t.size(count) != 2)
            cv.wrong(t[count], "two integers [along x, along z]");
        const int nx = cv.readInt(t.item(count, 0)), nz = cv.readInt(t.item(count, 1));
        if (nx < 0 || nz < 0) fail(src, t[count].line, "count", "a grid count may not be negative");
        if (static_cast<long long>(nx) * nz > kMaxGridCells)
            fail(src, t[count].line, "count",
                 "a grid of " + std::to_string(static_cast<long long>(nx) * nz) +
                     " cells is more than the " + std::to_string(kMaxGridCells) + " allowed");
        glm::vec2 step(1.0f);
        if (spacing != UINT32_MAX) step = Values(src, "spacing").readVec<2>(spacing);

        std::vector<PendingRef> cellRefs;
        Ctx cellCtx = ctx;
        cellCtx.refs = &cellRefs;
        auto proto = buildObject(cellCtx, cell, Role::GridCell, {}, nullptr);
        const glm::vec3 origin = proto->local().position;
        kids.names.reserve(kids.names.size() + static_cast<std::size_t>(nx) * nz);
        for (int iz = 0; iz < nz; ++iz) {
            for (int ix = 0; ix < nx; ++ix) {
                auto c = cloneTree(*proto);
                c->name = proto->name + "_" + std::to_string(ix) + "_" + std::to_string(iz);
                c->setLocalPosition(origin + glm::vec3(ix * step.x, 0.0f, iz * step.y));
                if (!kids.names.insert(c->name).second)
                    fail(src, t[cell].line, "cell",
                         "the grid cell " + inQuotes(c->name) +
                             " has the name of another child of " + inQuotes(owner.name));
                if (!cellRefs.empty()) copyRefs(*proto, *c, cellRefs, *ctx.refs);
                owner.addChild(std::move(c));
            }
        }
    }

    // A copy made with cloneTree has the same shape as its source: walk both to carry the
    // source's unresolved references over to the copy.
    static void copyRefs(const SceneObject& src, SceneObject& copy,
                         const std::vector<PendingRef>& refs, std::vector<PendingRef>& out) {
        std::unordered_map<const Component*, Component*> comps;
        std::unordered_map<const SceneObject*, SceneObject*> objects;
        std::function<void(const SceneObject&, SceneObject&)> walk = [&](const SceneObject& a,
                                                                         SceneObject& b) {
            objects[&a] = &b;
            for (std::size_t i = 0; i < a.components().size(); ++i)
                comps[a.components()[i].get()] = b.components()[i].get();
            for (std::size_t i = 0; i < a.childCount(); ++i) walk(*a.child(i), *b.child(i));
        };
        walk(src, copy);
        out.reserve(out.size() + refs.size());
        for (const PendingRef& r : refs) {
            PendingRef c = r;
            c.comp = comps.at(r.comp);
            if (r.base)
                if (auto it = objects.find(r.base); it != objects.end()) c.base = it->second;
            out.push_back(c);
        }
    }

    void buildComponent(const Ctx& ctx, Index idx, SceneObject& obj) {
        const SourceFile& src = *ctx.file;
        const yaml::Tree& t = src.tree;
        const Node& n = t[idx];
        if (n.type != NodeType::Map)
            fail(src, n.line, "components",
                 "a component is a mapping { type: ClassName, field: value ... }, not " +
                     describeNode(n));
        Index typeNode = UINT32_MAX;
        for (std::size_t i = 0; i < t.size(idx); ++i)
            if (t[t.key(idx, i)].text == "type") typeNode = t.value(idx, i);
        if (typeNode == UINT32_MAX)
            fail(src, n.line, "type", "a component needs a type (its class)");
        std::string_view typeName = Values(src, "type").readName(typeNode, "a class name");
        const int typeLine = t[typeNode].line;
        const ClassInfo* cls = ClassRegistry::instance().find(std::string(typeName));
        if (!cls) fail(src, typeLine, "type", "unknown class " + inQuotes(typeName));
        std::unique_ptr<Component> comp = cls->make();
        std::vector<bool> given(cls->fields.size(), false);
        for (std::size_t i = 0; i < t.size(idx); ++i) {
            const Node& k = t[t.key(idx, i)];
            Index v = t.value(idx, i);
            if (k.text == "type") continue;
            if (k.text == "enabled") {
                comp->setEnabled(Values(src, "enabled").readBool(v));
                continue;
            }
            const FieldInfo* f = k.type == NodeType::Scalar ? cls->field(k.text) : nullptr;
            if (!f) fail(src, k.line, k.text, cls->name + " has no field of this name");
            given[static_cast<std::size_t>(f - cls->fields.data())] = true;
            readField(ctx, *comp, *f, v);
        }
        for (std::size_t i = 0; i < cls->fields.size(); ++i) {
            if (given[i]) continue;
            const FieldInfo& f = cls->fields[i];
            if (f.required) fail(src, typeLine, f.name, cls->name + " needs this field");
            if (f.minItems > 0 && isList(f.kind))
                fail(src, typeLine, f.name,
                     cls->name + " needs at least " + std::to_string(f.minItems) +
                         " items here, and the field is missing");
        }
        if (!cls->checks.empty()) checks_.push_back({comp.get(), &src, typeLine});
        obj.addComponent(std::move(comp));
    }

    // A path: "/A/B" from the scene's roots, "./A/B" or "." from the template's root.
    void checkPath(const Ctx& ctx, std::string_view path, int line, std::string_view field) {
        const SourceFile& src = *ctx.file;
        std::string_view rest;
        if (path == "." || path.starts_with("./")) {
            if (!ctx.base)
                fail(src, line, field,
                     "a path that starts with ./ works only inside a template: " + inQuotes(path));
            rest = path.size() > 2 ? path.substr(2) : std::string_view();
            if (path == "./") fail(src, line, field, "not a valid path: " + inQuotes(path));
        } else if (path.starts_with("/")) {
            rest = path.substr(1);
            if (rest.empty()) fail(src, line, field, "not a valid path: \"/\" names no object");
        } else {
            fail(src, line, field,
                 "an object path starts with / (from the scene's roots) or ./ (inside a "
                 "template): " +
                     inQuotes(path));
        }
        std::size_t pos = 0;
        while (pos <= rest.size() && !rest.empty()) {
            std::size_t next = rest.find('/', pos);
            std::string_view part =
                rest.substr(pos, next == std::string_view::npos ? rest.npos : next - pos);
            if (part.empty() || part == "." || part == "..")
                fail(src, line, field, "not a valid path: " + inQuotes(path));
            if (next == std::string_view::npos) break;
            pos = next + 1;
        }
    }

    void addRef(const Ctx& ctx, Component& comp, const FieldInfo& f, RefKind kind, Index v,
                std::size_t index, bool inList) {
        const SourceFile& src = *ctx.file;
        const Node& n = src.tree[v];
        PendingRef r;
        r.comp = &comp;
        r.field = &f;
        r.kind = kind;
        r.index = index;
        r.inList = inList;
        r.path = n.text;
        r.base = ctx.base;
        r.file = &src;
        r.line = n.line;
        if (kind == RefKind::Template) {
            if (!templates_.count(n.text))
                fail(src, n.line, f.name, "no template is called " + inQuotes(n.text));
        } else {
            checkPath(ctx, n.text, n.line, f.name);
        }
        ctx.refs->push_back(r);
    }

    void readField(const Ctx& ctx, Component& comp, const FieldInfo& f, Index v) {
        const SourceFile& src = *ctx.file;
        const yaml::Tree& t = src.tree;
        const Node& n = t[v];
        Values val(src, f.name);
        void* addr = f.address(comp);
        std::size_t listSize = 0;

        // A reference value: a non-empty scalar, or nothing (left empty).
        auto refValue = [&](Index i, const char* expected, std::size_t item, bool inList) {
            const Node& r = t[i];
            if (r.type == NodeType::Null) {
                if (f.required)
                    fail(src, r.line, f.name,
                         (inList ? "item " + std::to_string(item + 1) + ": " : std::string()) +
                             comp.info().name + " needs this reference; it may not be empty");
                return false;
            }
            if (r.type != NodeType::Scalar || r.text.empty()) val.wrong(r, expected);
            return true;
        };

        switch (f.kind) {
            case FieldKind::Int: {
                int x = val.readInt(v);
                val.checkNonNegative(f, v, x, 0, false);
                *static_cast<int*>(addr) = x;
                break;
            }
            case FieldKind::Float: {
                float x = val.readFloat(v);
                val.checkNonNegative(f, v, x, 0, false);
                *static_cast<float*>(addr) = x;
                break;
            }
            case FieldKind::Bool:
                *static_cast<bool*>(addr) = val.readBool(v);
                break;
            case FieldKind::String:
                *static_cast<std::string*>(addr) = val.readText(v);
                break;
            case FieldKind::Vec2:
                *static_cast<glm::vec2*>(addr) = val.readVec<2>(v);
                break;
            case FieldKind::Vec3:
                *static_cast<glm::vec3*>(addr) = val.readVec<3>(v);
                break;
            case FieldKind::Vec4:
                *static_cast<glm::vec4*>(addr) = val.readVec<4>(v);
                break;
            case FieldKind::IntList: {
                auto& out = *static_cast<std::vector<int>*>(addr);
                listSize = val.listSize(v, "a list of integers");
                out.assign(listSize, 0);
                for (std::size_t i = 0; i < listSize; ++i) {
                    out[i] = val.readInt(t.item(v, i));
                    val.checkNonNegative(f, t.item(v, i), out[i], i, true);
                }
                break;
            }
            case FieldKind::FloatList: {
                auto& out = *static_cast<std::vector<float>*>(addr);
                listSize = val.listSize(v, "a list of numbers");
                out.assign(listSize, 0.0f);
                for (std::size_t i = 0; i < listSize; ++i) {
                    out[i] = val.readFloat(t.item(v, i));
                    val.checkNonNegative(f, t.item(v, i), out[i], i, true);
                }
                break;
            }
            case FieldKind::StringList: {
                auto& out = *static_cast<std::vector<std::string>*>(addr);
                listSize = val.listSize(v, "a list of texts");
                out.assign(listSize, std::string());
                for (std::size_t i = 0; i < listSize; ++i) out[i] = val.readText(t.item(v, i));
                break;
            }
            case FieldKind::Vec3List: {
                auto& out = *static_cast<std::vector<glm::vec3>*>(addr);
                listSize = val.listSize(v, "a list of points [x, y, z]");
                out.assign(listSize, glm::vec3(0.0f));
                for (std::size_t i = 0; i < listSize; ++i) out[i] = val.readVec<3>(t.item(v, i));
                break;
            }
            case FieldKind::Material: {
                Material*& out = *static_cast<Material**>(addr);
                out = nullptr;
                if (refValue(v, "a material name", 0, false)) {
                    out = scene_->material(n.text);
                    if (!out)
                        fail(src, n.line, f.name, "no material is called " + inQuotes(n.text));
                }
                break;
            }
            case FieldKind::Object:
                *static_cast<SceneObject**>(addr) = nullptr;
                if (refValue(v, "an object path (/A/B)", 0, false))
                    addRef(ctx, comp, f, RefKind::Object, v, 0, false);
                break;
            case FieldKind::ObjectList: {
                auto& out = *static_cast<std::vector<SceneObject*>*>(addr);
                listSize = val.listSize(v, "a list of object paths");
                out.assign(listSize, nullptr);
                for (std::size_t i = 0; i < listSize; ++i)
                    if (refValue(t.item(v, i), "an object path (/A/B)", i, true))
                        addRef(ctx, comp, f, RefKind::Object, t.item(v, i), i, true);
                break;
            }
            case FieldKind::Template:
                *static_cast<ObjectTemplate*>(addr) = ObjectTemplate{};
                if (refValue(v, "a template name", 0, false))
                    addRef(ctx, comp, f, RefKind::Template, v, 0, false);
                break;
            case FieldKind::TemplateList: {
                auto& out = *static_cast<std::vector<ObjectTemplate>*>(addr);
                listSize = val.listSize(v, "a list of template names");
                out.assign(listSize, ObjectTemplate{});
                for (std::size_t i = 0; i < listSize; ++i)
                    if (refValue(t.item(v, i), "a template name", i, true))
                        addRef(ctx, comp, f, RefKind::Template, t.item(v, i), i, true);
                break;
            }
            case FieldKind::Component:
                f.refSet(comp, 0, nullptr);
                if (refValue(v, "the path of an object (/A/B)", 0, false))
                    addRef(ctx, comp, f, RefKind::Component, v, 0, false);
                break;
            case FieldKind::ComponentList: {
                listSize = val.listSize(v, "a list of object paths");
                f.refResize(comp, 0);
                f.refResize(comp, listSize);
                for (std::size_t i = 0; i < listSize; ++i)
                    if (refValue(t.item(v, i), "the path of an object (/A/B)", i, true))
                        addRef(ctx, comp, f, RefKind::Component, t.item(v, i), i, true);
                break;
            }
            case FieldKind::BindingList: {
                auto& out = *static_cast<std::vector<Binding>*>(addr);
                listSize = val.listSize(v, "a list of bindings \"/Path/Script.operation(arg)\"");
                out.assign(listSize, Binding{});
                for (std::size_t i = 0; i < listSize; ++i)
                    readBinding(ctx, comp, f, t.item(v, i), i, out[i]);
                break;
            }
        }
        if (f.minItems > 0 && isList(f.kind) && listSize < f.minItems)
            fail(src, n.line, f.name,
                 comp.info().name + " needs at least " + std::to_string(f.minItems) +
                     " items here, the list has " + std::to_string(listSize));
    }

    // "PATH/Script.operation" or "PATH/Script.operation(ARG)"; ARG an integer, a decimal or
    // a double-quoted text. Object names may hold brackets and a text argument may hold
    // slashes and dots, so the call is found where both halves read cleanly.
    void readBinding(const Ctx& ctx, Component& comp, const FieldInfo& f, Index v, std::size_t item,
                     Binding& out) {
        const SourceFile& src = *ctx.file;
        const Node& n = src.tree[v];
        const std::string where = "binding " + std::to_string(item + 1) + ": ";
        auto bad = [&](const std::string& why) { fail(src, n.line, f.name, where + why); };
        if (n.type != NodeType::Scalar || n.text.empty())
            bad("expected a text \"/Path/Script.operation(argument)\", got " + describeNode(n));
        const std::string_view text = n.text;

        struct Call {
            std::string_view path, script, op;
            OpArg arg;
            bool hasArg = false;
        };
        auto splitHead = [](std::string_view head, Call& c) {
            std::size_t slash = head.rfind('/');
            if (slash == std::string_view::npos || slash == 0) return false;
            std::string_view call = head.substr(slash + 1);
            std::size_t dot = call.find('.');
            if (dot == std::string_view::npos) return false;
            c.path = head.substr(0, slash);
            c.script = call.substr(0, dot);
            c.op = call.substr(dot + 1);
            return isIdentifier(c.script) && isIdentifier(c.op);
        };
        auto parseArg = [](std::string_view a, Call& c) {
            while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
            while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
            if (a.empty()) return true;
            c.hasArg = true;
            if (a.front() == '"') {
                if (a.size() < 2 || a.back() != '"') return false;
                std::string s;
                for (std::size_t i = 1; i + 1 < a.size(); ++i) {
                    char ch = a[i];
                    if (ch == '\\') {
                        if (i + 2 >= a.size()) return false;
                        ch = a[++i];
                        if (ch != '"' && ch != '\\') return false;
                    } else if (ch == '"') {
                        return false;
                    }
                    s += ch;
                }
                c.arg = std::move(s);
                return true;
            }
            long long i = 0;
            if (parseInt(a, i)) {
                if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                    return false;
                c.arg = static_cast<int>(i);
                return true;
            }
            double d = 0;
            if (parseDouble(a, d) && std::abs(d) <= std::numeric_limits<float>::max()) {
                c.arg = static_cast<float>(d);
                return true;
            }
            return false;
        };

        Call call;
        bool ok = false;
        if (text.back() == ')') {
            for (std::size_t p = text.find('('); p != std::string_view::npos && !ok;
                 p = text.find('(', p + 1)) {
                Call c;
                if (splitHead(text.substr(0, p), c) &&
                    parseArg(text.substr(p + 1, text.size() - p - 2), c)) {
                    call = std::move(c);
                    ok = true;
                }
            }
        }
        if (!ok) ok = splitHead(text, call);
        if (!ok)
            bad("cannot read " + inQuotes(text) +
                "; a binding is \"/Path/Script.operation\" or \"/Path/Script.operation(argument)\" "
                "with an integer, a decimal or a double-quoted text");

        const ClassInfo* cls = ClassRegistry::instance().find(std::string(call.script));
        if (!cls) bad("unknown script " + inQuotes(call.script));
        const OpInfo* op = cls->op(std::string(call.op));
        if (!op) bad(cls->name + " has no operation " + inQuotes(call.op));
        const std::string opName = cls->name + "." + op->name;
        auto argName = [](ArgKind k) {
            switch (k) {
                case ArgKind::Int:
                    return "an integer";
                case ArgKind::Float:
                    return "a number";
                case ArgKind::String:
                    return "a double-quoted text";
                case ArgKind::None:
                    break;
            }
            return "no";
        };
        if (op->arg == ArgKind::None) {
            if (call.hasArg) bad(opName + " takes no argument");
        } else if (!call.hasArg) {
            bad(opName + " needs " + argName(op->arg) + " argument");
        } else {
            bool match =
                (op->arg == ArgKind::Int && std::holds_alternative<int>(call.arg)) ||
                (op->arg == ArgKind::Float && (std::holds_alternative<int>(call.arg) ||
                                               std::holds_alternative<float>(call.arg))) ||
                (op->arg == ArgKind::String && std::holds_alternative<std::string>(call.arg));
            if (!match) bad(opName + " takes " + std::string(argName(op->arg)) + " argument");
        }
        if (op->arg == ArgKind::Float)
            if (auto* i = std::get_if<int>(&call.arg)) call.arg = static_cast<float>(*i);

        checkPath(ctx, call.path, n.line, f.name);
        out.op = op->name;
        out.arg = call.arg;
        out.target = nullptr;
        PendingRef r;
        r.comp = &comp;
        r.field = &f;
        r.script = cls;
        r.kind = RefKind::Binding;
        r.index = item;
        r.inList = true;
        r.path = call.path;
        r.base = ctx.base;
        r.file = &src;
        r.line = n.line;
        ctx.refs->push_back(r);
    }

    // ---- resolving references

    void indexTree() {
        std::size_t total = 0;
        scene_->forEachObject([&](SceneObject&) { ++total; });
        children_.reserve(total + 64);
        std::function<void(const SceneObject&)> add = [&](const SceneObject& o) {
            for (auto& c : o.children()) {
                children_.emplace(ParentKey{&o, c->name}, c.get());
                add(*c);
            }
        };
        for (auto& r : scene_->roots()) {
            children_.emplace(ParentKey{scene_.get(), r->name}, r.get());
            add(*r);
        }
        for (auto& [name, root] : scene_->templates) add(*root);
    }

    SceneObject* findPath(const PendingRef& r, std::string& why) const {
        std::string_view path = r.path;
        if (path == ".") return r.base;
        const void* parent = scene_.get();
        SceneObject* cur = nullptr;
        std::string_view rest;
        if (path.starts_with("./")) {
            parent = r.base;
            cur = r.base;
            rest = path.substr(2);
        } else {
            rest = path.substr(1);
        }
        std::size_t pos = 0;
        while (true) {
            std::size_t next = rest.find('/', pos);
            std::string_view part =
                rest.substr(pos, next == std::string_view::npos ? rest.npos : next - pos);
            auto it = children_.find(ParentKey{parent, part});
            if (it == children_.end()) {
                if (!cur) {
                    why = "there is no root object " + inQuotes(part);
                } else {
                    auto upTo = static_cast<std::size_t>(part.data() - path.data()) - 1;
                    why = inQuotes(path.substr(0, upTo)) + " has no child " + inQuotes(part);
                }
                return nullptr;
            }
            cur = it->second;
            parent = cur;
            if (next == std::string_view::npos) return cur;
            pos = next + 1;
        }
    }

    void resolveAll(const std::vector<PendingRef>& refs) {
        for (const PendingRef& r : refs) resolve(r);
    }

    void resolve(const PendingRef& r) {
        const std::string_view field = r.field->name;
        const std::string item = r.inList ? (r.kind == RefKind::Binding ? "binding " : "item ") +
                                                std::to_string(r.index + 1) + ": "
                                          : std::string();
        if (r.kind == RefKind::Template) {
            ObjectTemplate tmpl{scene_->templ(std::string(r.path)).source};
            void* addr = r.field->address(*r.comp);
            if (r.inList)
                (*static_cast<std::vector<ObjectTemplate>*>(addr))[r.index] = tmpl;
            else
                *static_cast<ObjectTemplate*>(addr) = tmpl;
            return;
        }
        std::string why;
        SceneObject* target = findPath(r, why);
        if (!target)
            fail(*r.file, r.line, field, item + "nothing at " + inQuotes(r.path) + ": " + why);
        switch (r.kind) {
            case RefKind::Object: {
                void* addr = r.field->address(*r.comp);
                if (r.inList)
                    (*static_cast<std::vector<SceneObject*>*>(addr))[r.index] = target;
                else
                    *static_cast<SceneObject**>(addr) = target;
                break;
            }
            case RefKind::Component: {
                Component* c = r.field->findComponent(*target);
                if (!c || !r.field->refSet(*r.comp, r.index, c))
                    fail(*r.file, r.line, field,
                         item + "the object at " + inQuotes(r.path) + " has no " +
                             r.field->componentClassName() + " component");
                break;
            }
            case RefKind::Binding: {
                Component* c = nullptr;
                for (auto& comp : target->components())
                    if (&comp->info() == r.script) {
                        c = comp.get();
                        break;
                    }
                if (!c)
                    fail(*r.file, r.line, field,
                         item + "the object at " + inQuotes(r.path) + " has no " + r.script->name +
                             " script");
                void* addr = r.field->address(*r.comp);
                (*static_cast<std::vector<Binding>*>(addr))[r.index].target = c;
                break;
            }
            case RefKind::Template:
                break;
        }
    }
};

}  // namespace

std::unique_ptr<Scene> loadSceneFile(const std::filesystem::path& file) {
    Loader loader(file);
    return loader.run();
}

std::vector<Engine::SceneEntry> loadSceneList(const std::filesystem::path& file) {
    SourceFile src;
    src.name = file.string();
    src.path = file;
    readSource(src, nullptr, 0);
    const yaml::Tree& t = src.tree;
    const Node& top = t[t.root];
    if (top.type != NodeType::Sequence)
        fail(src, top.line, "",
             "the scene list is a list of { file: NAME.yaml, names: [...] }, not " +
                 describeNode(top));
    if (t.size(t.root) == 0) fail(src, top.line, "", "the scene list is empty");
    std::vector<Engine::SceneEntry> out;
    std::unordered_map<std::string, int> lines;  // each name, and the line that gave it
    const fs::path dir = file.parent_path();
    for (std::size_t i = 0; i < t.size(t.root); ++i) {
        Index e = t.item(t.root, i);
        const Node& en = t[e];
        if (en.type != NodeType::Map)
            fail(src, en.line, "",
                 "a scene entry is { file: NAME.yaml, names: [...] }, not " + describeNode(en));
        Index fileNode = UINT32_MAX, namesNode = UINT32_MAX;
        for (std::size_t k = 0; k < t.size(e); ++k) {
            const Node& key = t[t.key(e, k)];
            if (key.text == "file")
                fileNode = t.value(e, k);
            else if (key.text == "names")
                namesNode = t.value(e, k);
            else
                fail(src, key.line, key.text, "unknown key; a scene entry takes file and names");
        }
        if (fileNode == UINT32_MAX) fail(src, en.line, "file", "a scene entry needs a file");
        if (namesNode == UINT32_MAX) fail(src, en.line, "names", "a scene entry needs names");
        Engine::SceneEntry entry;
        std::string_view rel = Values(src, "file").readName(fileNode, "a file name");
        entry.file = dir / fs::path(rel);
        std::error_code ec;
        if (!fs::is_regular_file(entry.file, ec))
            fail(src, t[fileNode].line, "file",
                 "there is no scene file " + inQuotes(entry.file.string()));
        Values nv(src, "names");
        std::vector<Index> names;
        if (t[namesNode].type == NodeType::Scalar) {
            names.push_back(namesNode);
        } else {
            std::size_t n = nv.listSize(namesNode, "a list of scene names");
            for (std::size_t k = 0; k < n; ++k) names.push_back(t.item(namesNode, k));
        }
        if (names.empty()) fail(src, t[namesNode].line, "names", "a scene needs at least one name");
        for (Index nameNode : names) {
            std::string name(nv.readName(nameNode, "a scene name"));
            const int line = t[nameNode].line;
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
