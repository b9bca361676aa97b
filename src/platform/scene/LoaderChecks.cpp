// SPDX-License-Identifier: GPL-3.0-or-later
// Checks across the whole scene (a class's own rules over its fields, where objects end up
// in the world) and the limits of one load (nesting, the number of objects).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "platform/scene/Loader.hpp"
#include "platform/scene/SceneValues.hpp"

namespace fw::sceneload {

void Loader::checkDepth(const SourceFile& src, int line, std::string_view field, int depth) {
    if (depth > kMaxDepth)
        fail(src, line, field,
             "objects (with the templates they use) nest more than " + std::to_string(kMaxDepth) +
                 " levels deep");
    deepest_ = std::max(deepest_, depth);
}

// Checked before the objects are made, so that a grid of grids fails at once instead of
// running out of memory.
void Loader::countObjects(long long more, const SourceFile& src, int line, std::string_view field,
                          const std::string& what) {
    if (more > kMaxObjects - objects_)
        fail(src, line, field,
             what + " would bring the scene to " + std::to_string(objects_ + more) +
                 " objects, more than the " + std::to_string(kMaxObjects) +
                 " objects one load may make");
    objects_ += more;
}

void Loader::runClassChecks() {
    for (const PendingCheck& c : checks_)
        for (const auto& rule : c.comp->info().checks) {
            std::string wrong = rule(*c.comp);
            if (!wrong.empty()) fail(*c.file, c.line, "", c.comp->info().name + ": " + wrong);
        }
}

// Each position is within the world on its own; a parent's place, turn and scale can still
// carry a child beyond it.
void Loader::checkPlacement() {
    std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
        const glm::vec3 p = o.worldPosition();
        for (int k = 0; k < 3; ++k)
            if (!(std::abs(static_cast<double>(p[k])) <= kWorldExtent)) misplaced(o, k, p[k]);
        for (auto& c : o.children()) visit(*c);
    };
    for (auto& r : scene_->roots()) visit(*r);
}

// Names the object and the line of its own position, or that of its nearest ancestor
// written out in the file (a copy made by `use` or a grid has no lines of its own).
void Loader::misplaced(const SceneObject& o, int axis, float value) {
    std::string path;
    for (const SceneObject* a = &o; a; a = a->parent()) path = "/" + a->name + path;
    std::sort(written_.begin(), written_.end(),
              [](const Written& a, const Written& b) { return a.object < b.object; });
    const Written* where = nullptr;
    for (const SceneObject* a = &o; a && !where; a = a->parent()) {
        auto it =
            std::lower_bound(written_.begin(), written_.end(), a,
                             [](const Written& w, const SceneObject* x) { return w.object < x; });
        if (it != written_.end() && it->object == a) where = &*it;
    }
    static const char* axes[] = {"x", "y", "z"};
    char number[32];
    std::snprintf(number, sizeof number, "%.6g", static_cast<double>(value));
    const std::string message = path + " lies " + outsideTheWorld() +
                                ": its place in the scene has " + axes[axis] + " = " + number;
    if (!where) fail(*main_, 0, "", message);
    fail(*where->file, where->line, where->field, message);
}

}  // namespace fw::sceneload
