// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scene loader's working state for one load. Its parts live in their own files:
// LoaderIncludes.cpp (the top level, includes, materials, template definitions),
// LoaderObjects.cpp (objects and components), LoaderTemplates.cpp (templates and grid
// generators), LoaderFields.cpp (component fields), LoaderBindings.cpp (bindings),
// LoaderReferences.cpp (resolving paths), LoaderChecks.cpp (checks across the whole scene
// and the limits of one load).
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Scene.hpp"
#include "platform/scene/SceneSource.hpp"

namespace fw {}

namespace fw::sceneload {

// A grid bigger than this is a typo, not a level.
constexpr long long kMaxGridCells = 100000;
// Objects nested deeper than this are a mistake, and deep recursion would exhaust the
// stack; each `use` of a template counts as one level more.
constexpr int kMaxDepth = 200;
// Included files nested deeper than this are a mistake (and would exhaust the stack).
constexpr int kMaxIncludeDepth = 32;
// All the objects one load may make, templates, copies and grid cells together: far above
// any level, far below what exhausts memory.
constexpr long long kMaxObjects = 1000000;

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

struct TemplateDef {
    const SourceFile* file = nullptr;
    Index node = 0;
    int line = 0;
    enum class State { Waiting, Building, Done } state = State::Waiting;
    SceneObject* built = nullptr;  // owned by the scene's template table
    std::vector<PendingRef> refs;  // references inside it
    int height = 0;                // levels below its root, `use` links counted
    long long objects = 0;         // in its tree
};

struct MaterialDef {
    const SourceFile* file;
    int line;
};

// Where an object is being built: the file, the root that "./" paths start from (inside
// a template), the list that collects its references, and how deep it lies.
struct Ctx {
    const SourceFile* file;
    SceneObject* base;
    std::vector<PendingRef>* refs;
    int depth;
};

// The names already used among the children of one parent. Most parents have a few
// children, compared one by one; past that they go into a hash set.
class Siblings {
  public:
    explicit Siblings(const SceneObject* owner) : owner_(owner) {}
    // False when the name is taken.
    bool insert(std::string_view name);
    // For messages: "the scene's root objects", "the children of \"Canvas\"".
    std::string owner() const;

  private:
    static constexpr std::size_t kFew = 16;
    const SceneObject* owner_;  // null for the scene's roots
    std::vector<std::string_view> few_;
    std::unordered_set<std::string_view> many_;
};

enum class Role { Plain, TemplateRoot, GridCell };

class Loader {
  public:
    explicit Loader(const fs::path& file);
    std::unique_ptr<Scene> run();

  private:
    std::unique_ptr<Scene> scene_;
    std::deque<SourceFile> files_;  // stable addresses: references point into their trees
    SourceFile* main_ = nullptr;
    fs::path folder_;  // canonical: includes stay inside it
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
    // The children of a parent with many, by name, made when a second path goes through that
    // parent: most parents have a few children, looked through one by one, and most paths
    // through a parent with many are the only one there.
    struct ChildNames {
        int lookups = 0;
        std::unordered_map<std::string_view, SceneObject*> index;
    };
    std::unordered_map<const void*, ChildNames> byName_;
    // Where each object written out in a file was given, for the placement check's message
    // (looked up only when an object is out of place).
    struct Written {
        const SceneObject* object;
        const SourceFile* file;
        int line;
        std::string_view field;
    };
    std::vector<Written> written_;
    std::set<std::string, std::less<>> modelsSeen_;  // model files checked by this load
    int deepest_ = 0;        // the deepest level reached by the template being built
    long long objects_ = 0;  // made so far by this load

    // LoaderIncludes.cpp
    void gather(SourceFile& src, std::vector<fs::path>& chain, bool isMain);
    void readIncludes(SourceFile& src, Index v, std::vector<fs::path>& chain);
    void checkInsideFolder(const SourceFile& src, int line, std::string_view rel,
                           const fs::path& key) const;
    void readMaterials(const SourceFile& src, Index v);
    void readTemplates(const SourceFile& src, Index v);
    void readSky();

    // LoaderObjects.cpp
    void buildRoots();
    std::unique_ptr<SceneObject> buildObject(Ctx ctx, Index idx, Role role,
                                             std::string_view defaultName, Siblings* sib);
    void buildComponent(const Ctx& ctx, Index idx, SceneObject& obj);
    // A Renderer's or a Scatter's model (`drawer` names which in the message).
    void checkModel(const SourceFile& src, int line, int meshLine, const std::string& model,
                    std::string_view drawer);

    // LoaderTemplates.cpp
    TemplateDef& ensureTemplate(std::string_view name, const SourceFile* file, int line,
                                std::string_view field, int depth);
    std::unique_ptr<SceneObject> copyTemplate(const Ctx& ctx, TemplateDef& def, int line);
    void buildGrid(Ctx ctx, Index idx, int keyLine, SceneObject& owner, Siblings& kids);
    static void copyRefs(const SceneObject& src, SceneObject& copy,
                         const std::vector<PendingRef>& refs, std::vector<PendingRef>& out);

    // LoaderFields.cpp
    void readField(const Ctx& ctx, Component& comp, const FieldInfo& f, Index v);
    void checkPath(const Ctx& ctx, std::string_view path, int line, std::string_view field);
    void addRef(const Ctx& ctx, Component& comp, const FieldInfo& f, RefKind kind, Index v,
                std::size_t index, bool inList);

    // LoaderBindings.cpp
    void readBinding(const Ctx& ctx, Component& comp, const FieldInfo& f, Index v, std::size_t item,
                     Binding& out);

    // LoaderReferences.cpp
    SceneObject* childNamed(const void* parent, std::string_view name);
    SceneObject* findPath(const PendingRef& r, std::string& why);
    void resolveAll(const std::vector<PendingRef>& refs);
    void resolve(const PendingRef& r);

    // LoaderChecks.cpp
    void checkDepth(const SourceFile& src, int line, std::string_view field, int depth);
    void countObjects(long long more, const SourceFile& src, int line, std::string_view field,
                      const std::string& what);
    void runClassChecks();
    void checkPlacement();
    [[noreturn]] void misplaced(const SceneObject& o, int axis, float value);
};

}  // namespace fw::sceneload
