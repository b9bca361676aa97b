// SPDX-License-Identifier: GPL-3.0-or-later
// Objects and their components, as a file writes them out.
#include "platform/scene/Loader.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>

#include "platform/core/Components.hpp"
#include "platform/core/Scatter.hpp"
#include "platform/scene/ModelFile.hpp"
#include "platform/scene/SceneValues.hpp"

namespace fw::sceneload {

namespace {

// Turns the object mappings of a file into SceneObject trees with their components. buildRoots
// starts the walk; buildObject makes or copies one object, applies the keys given, and calls
// itself for children, with Siblings refusing equal names under one parent. buildComponent creates
// a class instance by name and passes each field to readField, which queues references for later.
// Ownership moves upward through unique_ptr, so the raw pointers noted on the way in written_,
// checks_ and the pending references keep pointing at the same objects. Templates, materials and
// sources must be gathered before this runs.
struct ObjectKeys {
    static constexpr int Name = 0, Tag = 1, Active = 2, Position = 3, Rotation = 4, Scale = 5,
                         Components = 6, Children = 7, Use = 8, Grid = 9, Count = 10;
    // The order must follow the constants above, because buildObject uses the position of a match
    // as the key's number: names[3] is "position" and Position is 3. A new key needs a constant, a
    // name and a larger Count.
    static constexpr std::string_view names[Count] = {"name",     "tag",   "active",     "position",
                                                      "rotation", "scale", "components", "children",
                                                      "use",      "grid"};
};

// In a quaternion product the rightmost factor acts on a vector first. With e = (0, 90, 0) the
// pitch and roll factors change nothing, and the yaw turns (0, 0, 1) to (1, 0, 0).
glm::quat eulerDegrees(const glm::vec3& e) {
    // Yaw about the up axis, then pitch about the turned x axis, then roll about the
    // turned z axis.
    return glm::angleAxis(glm::radians(e.y), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(e.x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(e.z), glm::vec3(0, 0, 1));
}

}  // namespace

// Returns false for a name already present. Short lists are searched linearly; the first new name
// beyond kFew moves them all into the set, and from then on a non-empty many_ means few_ is no
// longer consulted. The names are kept as views, so the strings behind them must stay alive and
// unchanged as long as more names are inserted.
bool Siblings::insert(std::string_view name) {
    if (many_.empty()) {
        if (std::find(few_.begin(), few_.end(), name) != few_.end()) return false;
        if (few_.size() < kFew) {
            few_.push_back(name);
            return true;
        }
        many_.reserve(2 * kFew);
        many_.insert(few_.begin(), few_.end());
    }
    return many_.insert(name).second;
}

// A null owner_ stands for the top level of the scene.
std::string Siblings::owner() const {
    return owner_ ? "the children of " + inQuotes(owner_->name) : "the scene's root objects";
}

void Loader::buildRoots() {
    const yaml::Tree& t = main_->tree();
    Index objects = kNoNode;
    for (std::size_t i = 0; i < t.size(t.root); ++i)
        if (t[t.key(t.root, i)].text == "objects") objects = t.value(t.root, i);
    if (objects == kNoNode) return;
    Values val(*main_, "objects");
    std::size_t n = val.listSize(objects, "a list of objects");
    Siblings sib(nullptr);
    // The roots are handed to the scene after all of them have been built, so a failure halfway
    // adds none of them.
    std::vector<std::unique_ptr<SceneObject>> roots;
    roots.reserve(n);
    // The null base makes checkPath refuse "./" paths here, as these objects belong to no
    // template.
    Ctx ctx{main_, nullptr, &sceneRefs_, 0};
    for (std::size_t i = 0; i < n; ++i)
        roots.push_back(buildObject(ctx, t.item(objects, i), Role::Plain, {}, &sib));
    for (auto& r : roots) scene_->addRoot(std::move(r));
}

// Takes ctx by value, so that setting a new base below does not reach the caller. The order
// matters: the object is made or copied first, then named, then given its other keys, and its
// children come last, because their name check reports the parent's name.
std::unique_ptr<SceneObject> Loader::buildObject(Ctx ctx, Index idx, Role role,
                                                 std::string_view defaultName, Siblings* sib) {
    const SourceFile& src = *ctx.file;
    const yaml::Tree& t = src.tree();
    const Node& n = t[idx];
    checkDepth(src, n.line, "children", ctx.depth);
    if (n.type != NodeType::Map)
        fail(src, n.line, "",
             "an object is a mapping of keys (name, components, children ...), not " +
                 describeNode(n));
    // Holds the value node of each key, with kNoNode for a key that is absent, so that keys can be
    // applied in a fixed order whatever their order in the file.
    Index keys[ObjectKeys::Count];
    int keyLines[ObjectKeys::Count] = {};
    std::fill(std::begin(keys), std::end(keys), kNoNode);
    for (std::size_t i = 0; i < t.size(idx); ++i) {
        const Node& k = t[t.key(idx, i)];
        int which = -1;
        if (k.type == NodeType::Scalar)
            for (int w = 0; w < ObjectKeys::Count && which < 0; ++w)
                if (std::string_view(k.text) == ObjectKeys::names[w]) which = w;
        if (which < 0)
            fail(src, k.line, k.text,
                 "unknown key of an object; an object takes name, tag, active, position, "
                 "rotation, scale, components, children, use and grid");
        keys[which] = t.value(idx, i);
        keyLines[which] = k.line;
    }
    auto has = [&](int w) { return keys[w] != kNoNode; };

    std::unique_ptr<SceneObject> obj;
    if (has(ObjectKeys::Use)) {
        std::string_view tn = Values(src, "use").readName(keys[ObjectKeys::Use], "a template name");
        const int useLine = t[keys[ObjectKeys::Use]].line;
        TemplateDef& def = ensureTemplate(tn, &src, useLine, "use", ctx.depth + 1);
        obj = copyTemplate(ctx, def, useLine);
        // A plain object or grid cell that uses a template takes the template's name unless it
        // gives its own. The root of a template keeps the default name passed in, even when its
        // body uses another template.
        if (role != Role::TemplateRoot) defaultName = def.built->name;
    } else {
        countObjects(1, src, n.line, "", "this object");
        obj = std::make_unique<SceneObject>();
    }
    // From here on, "./" paths in this object's components and children start at this root.
    // Children inherit it through the inner context.
    if (role == Role::TemplateRoot) ctx.base = obj.get();

    // Falls back to the object's own line, so that a clash caused by a default name still points
    // into the file.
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
    // The name must be final at this point, as sib keeps a view of it. A null sib means the caller
    // wants no check.
    if (sib && !sib->insert(obj->name))
        fail(src, nameLine, "name",
             "another object among " + sib->owner() + " is already called " + inQuotes(obj->name));

    // Only keys that were given are applied from here on, so a copied template keeps its own tag,
    // state, place, turn and scale where the file is silent.
    if (has(ObjectKeys::Tag)) obj->tag = Values(src, "tag").readText(keys[ObjectKeys::Tag]);
    if (has(ObjectKeys::Active))
        obj->setActive(Values(src, "active").readBool(keys[ObjectKeys::Active]));
    if (has(ObjectKeys::Position)) {
        const Index v = keys[ObjectKeys::Position];
        obj->setLocalPosition(Values(src, "position").readVec<3>(v, true));
        // Gives misplaced a line to report. Without a position the object's first line is noted
        // with an empty field name, and the search through the ancestors can still end at this
        // object.
        written_.push_back({obj.get(), &src, t[v].line, "position"});
    } else {
        written_.push_back({obj.get(), &src, n.line, ""});
    }
    if (has(ObjectKeys::Rotation))
        obj->setLocalRotation(
            eulerDegrees(Values(src, "rotation").readVec<3>(keys[ObjectKeys::Rotation])));
    if (has(ObjectKeys::Scale))
        obj->setLocalScale(Values(src, "scale").readVec<3>(keys[ObjectKeys::Scale], true));

    if (has(ObjectKeys::Components)) {
        Index v = keys[ObjectKeys::Components];
        std::size_t count = Values(src, "components").listSize(v, "a list of components");
        // Adds to whatever components the object already holds; nothing is replaced.
        for (std::size_t i = 0; i < count; ++i) buildComponent(ctx, t.item(v, i), *obj);
    }

    const bool hasChildren = has(ObjectKeys::Children), hasGrid = has(ObjectKeys::Grid);
    if (hasChildren || hasGrid) {
        Siblings kids(obj.get());
        // Starts with the children that came with a copied template. If the template has a child
        // "Bulb", adding another "Bulb" beside it is refused.
        for (auto& c : obj->children()) kids.insert(c->name);
        Ctx inner = ctx;
        inner.depth = ctx.depth + 1;
        if (hasChildren) {
            Index v = keys[ObjectKeys::Children];
            std::size_t count = Values(src, "children").listSize(v, "a list of objects");
            for (std::size_t i = 0; i < count; ++i)
                obj->addChild(buildObject(inner, t.item(v, i), Role::Plain, {}, &kids));
        }
        // Shares kids with the children read just before, so a grid cell cannot repeat the name of
        // a listed child either.
        if (hasGrid)
            buildGrid(inner, keys[ObjectKeys::Grid], keyLines[ObjectKeys::Grid], *obj, kids);
    }
    return obj;
}

// Makes one component, reads its fields, then checks what was left out before handing it to the
// object.
void Loader::buildComponent(const Ctx& ctx, Index idx, SceneObject& obj) {
    const SourceFile& src = *ctx.file;
    const yaml::Tree& t = src.tree();
    const Node& n = t[idx];
    if (n.type != NodeType::Map)
        fail(src, n.line, "components",
             "a component is a mapping { type: ClassName, field: value ... }, not " +
                 describeNode(n));
    Index typeNode = kNoNode;
    // The type is searched for first because fields may stand before it in the mapping, and they
    // cannot be read without the class.
    for (std::size_t i = 0; i < t.size(idx); ++i)
        if (t[t.key(idx, i)].text == "type") typeNode = t.value(idx, i);
    if (typeNode == kNoNode) fail(src, n.line, "type", "a component needs a type (its class)");
    std::string_view typeName = Values(src, "type").readName(typeNode, "a class name");
    const int typeLine = t[typeNode].line;
    const ClassInfo* cls = ClassRegistry::instance().find(typeName);
    if (!cls) fail(src, typeLine, "type", "unknown class " + inQuotes(typeName));
    std::unique_ptr<Component> comp = cls->make();
    // Which fields the file gives: on the stack for a class of up to 64 fields.
    std::array<bool, 64> givenFew{};
    // A size of 0 selects the array: a class of 64 fields still uses givenFew, one of 65 gets a
    // vector of 65.
    std::vector<bool> givenMany(cls->fields.size() > givenFew.size() ? cls->fields.size() : 0);
    auto given = [&](std::size_t i) { return givenMany.empty() ? givenFew[i] : givenMany[i]; };
    int meshLine = 0, modelLine = 0;
    for (std::size_t i = 0; i < t.size(idx); ++i) {
        const Node& k = t[t.key(idx, i)];
        Index v = t.value(idx, i);
        // "type" and "enabled" are handled here and never reach the class's field lookup. "mesh"
        // and "model" merely have their lines noted and are then read as ordinary fields.
        if (k.text == "type") continue;
        if (k.text == "mesh") meshLine = k.line;
        if (k.text == "model") modelLine = k.line;
        if (k.text == "enabled") {
            comp->setEnabled(Values(src, "enabled").readBool(v));
            continue;
        }
        const FieldInfo* f = k.type == NodeType::Scalar ? cls->field(k.text) : nullptr;
        if (!f) fail(src, k.line, k.text, cls->name + " has no field of this name");
        // Works only because field() gives a pointer into cls->fields; the difference is then the
        // field's index.
        const auto fi = static_cast<std::size_t>(f - cls->fields.data());
        if (givenMany.empty())
            givenFew[fi] = true;
        else
            givenMany[fi] = true;
        readField(ctx, *comp, *f, v);
    }
    for (std::size_t i = 0; i < cls->fields.size(); ++i) {
        // Fields given were already checked by readField. A missing one keeps the value it got
        // from make(), which is acceptable unless it is required or needs a minimum of items.
        if (given(i)) continue;
        const FieldInfo& f = cls->fields[i];
        if (f.required) fail(src, typeLine, f.name, cls->name + " needs this field");
        if (f.minItems > 0 && isList(f.kind))
            fail(src, typeLine, f.name,
                 cls->name + " needs at least " + std::to_string(f.minItems) +
                     " items here, and the field is missing");
    }
    // Waits until all fields are read, since mesh may follow model in the file. The casts limit
    // the check to two classes; a field called model in another class is left alone.
    if (modelLine > 0) {
        if (auto* r = dynamic_cast<Renderer*>(comp.get()))
            checkModel(src, modelLine, meshLine, r->model, "renderer");
        else if (auto* sc = dynamic_cast<Scatter*>(comp.get()))
            checkModel(src, modelLine, meshLine, sc->model, "scatter");
    }
    // Must precede the move below, after which comp is null. The noted pointer stays valid because
    // the move changes the owner and not the component's address. The rules run later, in
    // runClassChecks.
    if (!cls->checks.empty()) checks_.push_back({comp.get(), &src, typeLine});
    obj.addComponent(std::move(comp));
}

// A model is found under the asset folder, beside the scene folder; it is read (once per
// process) here, so that a missing or damaged file stops the load like any other fault.
void Loader::checkModel(const SourceFile& src, int line, int meshLine, const std::string& model,
                        std::string_view drawer) {
    // Tested before the modelsSeen_ shortcut, so every component is checked for this, even when
    // its model was met before.
    if (meshLine > 0)
        fail(src, line, "model",
             "a " + std::string(drawer) +
                 " draws a mesh or a model, not both (mesh is given on line " +
                 std::to_string(meshLine) + ")");
    // Comes before the name is made into a file path, so folders and endings never get that far.
    if (!isModelName(model))
        fail(src, line, "model",
             inQuotes(model) +
                 " is not a model name (lower-case letters, digits and _; no folders or "
                 "endings)");
    // Each model once per load: a level has hundreds of fences and trees.
    if (!modelsSeen_.insert(model).second) return;
    const fs::path file = modelPath(folder_.parent_path(), model);
    try {
        loadModelFile(file);
    } catch (const ModelError& e) {
        fail(src, line, "model",
             "model " + inQuotes(model) + " (" + file.string() + "): " + e.what());
    }
}

}  // namespace fw::sceneload
