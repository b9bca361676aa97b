// SPDX-License-Identifier: GPL-3.0-or-later
// Templates (built once, copied by `use`) and grid generators.
#include "platform/scene/Loader.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/scene/SceneValues.hpp"

namespace fw::sceneload {

namespace {
// Counts the object itself and everything below it: a leaf gives 1, an object with two leaves
// gives 3.
long long treeSize(const SceneObject& o) {
    long long n = 1;
    for (auto& c : o.children()) n += treeSize(*c);
    return n;
}
}  // namespace

// A template is built once, at the depth of its first use, and remembers how deep it goes:
// a later use deeper down counts its full height, so the limit does not depend on the
// order templates are built in.
TemplateDef& Loader::ensureTemplate(std::string_view name, const SourceFile* file, int line,
                                    std::string_view field, int depth) {
    auto it = templates_.find(name);
    if (it == templates_.end()) fail(*file, line, field, "no template is called " + inQuotes(name));
    TemplateDef& def = it->second;
    // The height is relative to the template's own root, so it can be added to any depth: a
    // template of height 3 used at depth 6 is checked as 9.
    if (def.state == TemplateDef::State::Done) {
        checkDepth(*file, line, field, depth + def.height);
        return def;
    }
    if (def.state == TemplateDef::State::Building) {
        std::string cycle;
        bool on = false;
        // building_ is the stack of templates under construction. Names below the repeated one are
        // not part of the circle and are left out: with a, b, c on the stack and c using b, the
        // message reads "b -> c -> b".
        for (std::string_view b : building_) {
            on = on || b == name;
            if (on) cycle += std::string(b) + " -> ";
        }
        fail(*file, line, field,
             "templates use each other in a circle: " + cycle + std::string(name));
    }
    checkDepth(*file, line, field, depth);
    // This has to be set before buildObject, which may come back here for a nested use; the
    // Building state is what stops endless recursion.
    def.state = TemplateDef::State::Building;
    building_.push_back(it->first);
    // deepest_ is lowered to this template's start so that its height is measured alone, and the
    // larger value is put back afterwards. With 5 reached outside and a template going from depth
    // 3 to 4, the height is 1 and deepest_ returns to 5.
    const int outerDeepest = deepest_;
    deepest_ = depth;
    // References found inside go to the template's own list, where they stay unresolved until
    // copyTemplate carries them over to each copy.
    Ctx ctx{def.file, nullptr, &def.refs, depth};
    auto root = buildObject(ctx, def.node, Role::TemplateRoot, it->first, nullptr);
    building_.pop_back();
    def.height = deepest_ - depth;
    def.objects = treeSize(*root);
    deepest_ = std::max(outerDeepest, deepest_);
    // The raw pointer is taken before ownership moves to the scene. The object itself stays where
    // it is, so def.built is good for as long as the scene keeps the template.
    def.built = root.get();
    scene_->templates[it->first] = std::move(root);
    def.state = TemplateDef::State::Done;
    return def;
}

std::unique_ptr<SceneObject> Loader::copyTemplate(const Ctx& ctx, TemplateDef& def, int line) {
    // The whole copy is counted before cloning, using the size stored when the template was built,
    // so the tree need not be walked again.
    countObjects(def.objects, *ctx.file, line, "use", "this copy of a template");
    auto obj = cloneTree(*def.built);
    obj->setMadeFrom(def.built);
    if (!def.refs.empty()) copyRefs(*def.built, *obj, def.refs, *ctx.refs);
    return obj;
}

void Loader::buildGrid(Ctx ctx, Index idx, int keyLine, SceneObject& owner, Siblings& kids) {
    const SourceFile& src = *ctx.file;
    const yaml::Tree& t = src.tree();
    if (t[idx].type != NodeType::Map)
        Values(src, "grid").wrong(t[idx], "a mapping with count, spacing and cell");
    // The loop just notes where each value is; reading waits until all keys are known. So the keys
    // may come in any order, and a missing one can be reported at the line of the grid's key.
    Index count = kNoNode, spacing = kNoNode, cell = kNoNode;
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
    if (count == kNoNode) fail(src, keyLine, "count", "a grid needs a count: [along x, along z]");
    if (cell == kNoNode) fail(src, keyLine, "cell", "a grid needs a cell object");
    Values cv(src, "count");
    if (t[count].type != NodeType::Sequence || t.size(count) != 2)
        cv.wrong(t[count], "two integers [along x, along z]");
    // Zero is accepted and gives no cells, though the cell object is still built below and so
    // still has its mistakes reported.
    const int nx = cv.readInt(t.item(count, 0)), nz = cv.readInt(t.item(count, 1));
    if (nx < 0 || nz < 0) fail(src, t[count].line, "count", "a grid count may not be negative");
    // Widened before multiplying: 100000 by 100000 would overflow a 32-bit int and could slip
    // under the limit.
    if (static_cast<long long>(nx) * nz > kMaxGridCells)
        fail(src, t[count].line, "count",
             "a grid of " + std::to_string(static_cast<long long>(nx) * nz) +
                 " cells is more than the " + std::to_string(kMaxGridCells) + " allowed");
    // Without a spacing the cells stand 1 apart on both axes. The second number, step.y, runs
    // along z.
    glm::vec2 step(1.0f);
    if (spacing != kNoNode) step = Values(src, "spacing").readVec<2>(spacing, true);

    // The pattern is destroyed at the end of this function, so references into it must not reach
    // the caller's list. They are gathered here and rewritten for each cell by copyRefs.
    std::vector<PendingRef> cellRefs;
    Ctx cellCtx = ctx;
    cellCtx.refs = &cellRefs;
    auto proto = buildObject(cellCtx, cell, Role::GridCell, {}, nullptr);
    const long long perCell = treeSize(*proto);
    objects_ -= perCell;  // the pattern itself is dropped once copied
    const long long cells = static_cast<long long>(nx) * nz;
    // All cells are counted in one go before the first is cloned: 20 by 10 cells of 3 objects
    // count as 600.
    countObjects(cells * perCell, src, t[count].line, "count",
                 "this grid of " + std::to_string(cells) + " cells of " + std::to_string(perCell) +
                     " objects each");
    // The cell's own position shifts the whole grid. With origin (5, 0, 2) and spacing (3, 4),
    // cell 2, 1 lands at (11, 0, 6).
    const glm::vec3 origin = proto->local().position;
    auto place = [&](int ix, int iz) {
        return origin +
               glm::vec3(static_cast<float>(ix) * step.x, 0.0f, static_cast<float>(iz) * step.y);
    };
    auto outside = [](const glm::vec3& p) {
        return std::abs(p.x) > kWorldExtent || std::abs(p.z) > kWorldExtent;
    };
    // The cells lie on a straight grid: if any is outside the world, a corner is; then
    // the first cell in order that is gets named.
    if (cells > 0 && (outside(place(0, 0)) || outside(place(nx - 1, 0)) ||
                      outside(place(0, nz - 1)) || outside(place(nx - 1, nz - 1)))) {
        const int line = spacing != kNoNode ? t[spacing].line : t[count].line;
        // This full walk runs just when a corner is outside, and as the corners are cells
        // themselves it is sure to reach one that fails.
        for (int iz = 0; iz < nz; ++iz)
            for (int ix = 0; ix < nx; ++ix)
                if (outside(place(ix, iz)))
                    fail(src, line, spacing != kNoNode ? "spacing" : "count",
                         "the grid cell " + proto->name + "_" + std::to_string(ix) + "_" +
                             std::to_string(iz) + " would lie " + outsideTheWorld());
    }
    for (int iz = 0; iz < nz; ++iz) {
        for (int ix = 0; ix < nx; ++ix) {
            auto c = cloneTree(*proto);
            c->name = proto->name + "_" + std::to_string(ix) + "_" + std::to_string(iz);
            c->setLocalPosition(place(ix, iz));
            // The name is claimed before the cell is attached, so a clash with an earlier sibling
            // stops the load instead of leaving two children that a path could not tell apart.
            if (!kids.insert(c->name))
                fail(src, t[cell].line, "cell",
                     "the grid cell " + inQuotes(c->name) + " has the name of another child of " +
                         inQuotes(owner.name));
            if (!cellRefs.empty()) copyRefs(*proto, *c, cellRefs, *ctx.refs);
            owner.addChild(std::move(c));
        }
    }
}

// A copy made with cloneTree has the same shape as its source: walk both to carry the
// source's unresolved references over to the copy.
void Loader::copyRefs(const SceneObject& src, SceneObject& copy,
                      const std::vector<PendingRef>& refs, std::vector<PendingRef>& out) {
    std::unordered_map<const Component*, Component*> comps;
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    // Components and children are paired by index alone, so the copy must not have been changed in
    // shape since it was cloned.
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
        // at throws for a component outside the source tree: each reference handed in must belong
        // to an object of that tree.
        c.comp = comps.at(r.comp);
        // A base inside the source moves to its twin, so a "./" path resolves within the copy. A
        // base elsewhere, or none, is kept as it is.
        if (r.base)
            if (auto it = objects.find(r.base); it != objects.end()) c.base = it->second;
        out.push_back(c);
    }
}

}  // namespace fw::sceneload
