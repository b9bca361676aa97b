// SPDX-License-Identifier: GPL-3.0-or-later
// The ghost of the level's best run: the look of the vehicle template it was driven with,
// put where the run was at this run-clock time and drawn see-through, with no shadow of
// either kind. The platform says where it is (GhostRun); the scene has no object for it.
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "drivers/render/SceneRenderer.hpp"
#include "platform/core/Components.hpp"
#include "services/GhostRun.hpp"

namespace fw::drivers {

namespace {

constexpr float kGhostAlpha = 0.35f;

glm::mat4 placed(const SceneObject& o) {
    const Transform& t = o.local();
    return glm::translate(glm::mat4(1.0f), t.position) * glm::mat4_cast(t.rotation);
}

}  // namespace

void SceneRenderer::walkGhost() {
    ghostItems_.clear();
    const auto shown = GhostRun::instance().shown();
    if (!shown) return;
    const SceneObject& look = *shown->look;
    // The template's own place is where it was made; the ghost stands where the run was.
    const glm::mat4 at = glm::rotate(glm::translate(glm::mat4(1.0f), shown->pose.position),
                                     shown->pose.yaw, glm::vec3(0, 1, 0));
    auto add = [&](auto& self, const SceneObject& o, const glm::mat4& m) -> void {
        const glm::mat4 scaled = glm::scale(m, o.local().scale);
        for (auto& c : o.components()) {
            if (!c->enabled()) continue;
            const auto* r = dynamic_cast<const Renderer*>(c.get());
            if (!r) continue;
            // A model stands at rest: the ghost's wheels need not roll.
            if (!r->model.empty()) {
                if (const DrawnModel* dm = drawnModel(r->model)) {
                    std::vector<float> still;
                    poseParts(dm->poses, scaled, 0.0f, 0.0f, still, parts_);
                    for (std::size_t i = 0; i < dm->meshes.size(); ++i)
                        if (dm->meshes[i]) ghostItems_.push_back({r, parts_[i], dm->meshes[i]});
                    continue;
                }
            }
            if (GpuMesh* g = mesh(r->model.empty() ? r->mesh : "box"))
                ghostItems_.push_back({r, scaled, g});
        }
        for (auto& ch : o.children())
            if (ch->activeSelf()) self(self, *ch, scaled * placed(*ch));
    };
    add(add, look, at);
}

void SceneRenderer::binGhost(const glm::vec3& eye) {
    for (const Item& it : ghostItems_) {
        const Material* mat = it.r->drawnMaterial();
        const glm::vec4 color = mat ? mat->color : glm::vec4(it.r->colorRgb, 1.0f);
        const bool own =
            it.mesh->model && glm::all(glm::greaterThan(glm::vec3(color), glm::vec3(0.999f)));
        Instance in;
        in.model = it.world;
        in.color = glm::vec4(glm::vec3(color), std::min(color.a, kGhostAlpha));
        // 2 or -1: see-through all over, the parts of fixed colour too (the shader's ghost).
        in.tex = {0.0f, 1.0f, 1.0f, own ? 2.0f : -1.0f};
        in.offset = glm::vec4(0.0f);
        const glm::vec3 c = glm::vec3(it.world * glm::vec4(it.mesh->center, 1.0f));
        transparent_.push_back({glm::distance(c, eye), it.mesh, in, 0});  // a plain surface
    }
}

}  // namespace fw::drivers
