// Checks across the whole scene (a class's own rules over its fields, where objects end up
// in the world) and the limits of one load (nesting, the number of objects).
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
    std::string path;
    const Written* where = nullptr;
    std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
        const std::size_t pathSize = path.size();
        path += "/" + o.name;
        const Written* saved = where;
        if (auto it = written_.find(&o); it != written_.end()) where = &it->second;
        const glm::vec3 p = o.worldPosition();
        for (int k = 0; k < 3; ++k) {
            if (std::abs(static_cast<double>(p[k])) <= kWorldExtent) continue;
            static const char* axis[] = {"x", "y", "z"};
            char value[32];
            std::snprintf(value, sizeof value, "%.6g", static_cast<double>(p[k]));
            const std::string message = path + " lies " + outsideTheWorld() +
                                        ": its place in the scene has " + axis[k] + " = " + value;
            if (!where) fail(*main_, 0, "", message);
            fail(*where->file, where->line, where->field, message);
        }
        for (auto& c : o.children()) visit(*c);
        where = saved;
        path.resize(pathSize);
    };
    for (auto& r : scene_->roots()) visit(*r);
}

}  // namespace fw::sceneload
