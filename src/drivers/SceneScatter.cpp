// The renderer's side of Scatter: each list becomes instances of its mesh's batch, so a
// landscape of thousands of props costs the draw calls of its few meshes.
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "drivers/SceneRenderer.hpp"
#include "platform/core/Scatter.hpp"

namespace fw::drivers {

void SceneRenderer::expandScatters(const ViewInfo& v, int detail) {
    // The lowest detail level keeps small props nearer, as its fog starts nearer.
    const float reachFactor = detail <= 0 ? 0.7f : 1.0f;
    const glm::vec2 eye{v.eye.x, v.eye.z};
    for (const auto& [sc, world] : scatters_) {
        GpuMesh* g = mesh(sc->mesh);
        if (!g || sc->count() == 0) continue;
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
        const float spread = (b.radius + b.largest * g->radius * 2.0f) * s;
        if (glm::distance(glm::vec2(c.x, c.z), eye) - spread > v.farClip) continue;
        const float reach = sc->drawDistance > 0.0f
                                ? std::min(sc->drawDistance * reachFactor, v.farClip)
                                : v.farClip;
        const float margin = b.largest * g->radius * s;
        const std::vector<float>& values = sc->values();
        const std::size_t n = values.size() / Scatter::kStride;
        for (std::size_t i = 0; i < n; ++i) {
            const float* p = values.data() + i * Scatter::kStride;
            const glm::vec3 at = glm::vec3(base * glm::vec4(p[0], p[1], p[2], 1.0f));
            if (glm::distance(glm::vec2(at.x, at.z), eye) - margin > reach) continue;
            items_.push_back({&look, base * sc->local(i), g});
        }
    }
    scatters_.clear();
}

}  // namespace fw::drivers
