// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's side of Scatter: each list becomes instances of its mesh's batch (of each
// of its model's part meshes), so a landscape of thousands of props costs the draw calls of
// its few meshes.
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "drivers/render/SceneRenderer.hpp"
#include "platform/core/Scatter.hpp"

namespace fw::drivers {

void SceneRenderer::expandScatters(const ViewInfo& v, int detail) {
    // The lowest detail level keeps small props nearer, as its fog starts nearer.
    const float reachFactor = detail <= 0 ? 0.7f : 1.0f;
    const glm::vec2 eye{v.eye.x, v.eye.z};
    for (const auto& [sc, world] : scatters_) {
        if (sc->count() == 0) continue;
        // A model's copies are its still parts at rest (a landscape's sails do not turn); a
        // model that no longer reads draws boxes, as a renderer's does.
        const DrawnModel* dm = sc->model.empty() ? nullptr : drawnModel(sc->model);
        GpuMesh* g = dm ? nullptr : mesh(sc->model.empty() ? sc->mesh : "box");
        if (!dm && !g) continue;
        // Each part's place in the model (a part may hang from another), and how far the
        // copy reaches from its origin at size 1, for culling.
        float radius = g ? g->radius : 0.0f;
        if (dm) {
            std::vector<float> still;
            poseParts(dm->poses, glm::mat4(1.0f), 0.0f, 0.0f, still, parts_);
            for (std::size_t k = 0; k < dm->meshes.size(); ++k)
                if (const GpuMesh* part = dm->meshes[k])
                    radius = std::max(
                        radius, glm::length(glm::vec3(parts_[k] * glm::vec4(part->center, 1.0f))) +
                                    part->radius);
        }
        const Renderer& look = sc->look();
        glm::mat4 base = world;
        if (sc->followView)
            base = glm::scale(glm::translate(glm::mat4(1.0f), {v.eye.x, 0.0f, v.eye.z}),
                              glm::vec3(v.farClip));
        const float s = std::max({glm::length(glm::vec3(base[0])), glm::length(glm::vec3(base[1])),
                                  glm::length(glm::vec3(base[2]))});
        // The whole list at once: out of reach of the far clip, nothing of it is seen.
        const Scatter::Bounds& b = sc->bounds();
        const glm::vec3 c = glm::vec3(base * glm::vec4(b.centre.x, 0.0f, b.centre.y, 1.0f));
        const float spread = (b.radius + b.largest * radius * 2.0f) * s;
        if (glm::distance(glm::vec2(c.x, c.z), eye) - spread > v.farClip) continue;
        const float reach = sc->drawDistance > 0.0f
                                ? std::min(sc->drawDistance * reachFactor, v.farClip)
                                : v.farClip;
        const float margin = b.largest * radius * s;
        const std::vector<float>& values = sc->values();
        const std::size_t n = values.size() / Scatter::kStride;
        for (std::size_t i = 0; i < n; ++i) {
            const float* p = values.data() + i * Scatter::kStride;
            const glm::vec3 at = glm::vec3(base * glm::vec4(p[0], p[1], p[2], 1.0f));
            if (glm::distance(glm::vec2(at.x, at.z), eye) - margin > reach) continue;
            const glm::mat4 copy = base * sc->local(i);
            if (!dm) {
                items_.push_back({&look, copy, g});
                continue;
            }
            for (std::size_t k = 0; k < dm->meshes.size(); ++k)
                if (dm->meshes[k]) items_.push_back({&look, copy * parts_[k], dm->meshes[k]});
        }
    }
    scatters_.clear();
}

}  // namespace fw::drivers
