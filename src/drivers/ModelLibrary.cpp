/*
 * Copies the parts of a loaded model into meshes for the renderer, in the same order, so parent
 * indices carry over unchanged. Material colours go into the vertices, with alpha marking paint.
 * It also works out the steering angle for a knuckle.
 */
#include "drivers/ModelLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace fw::drivers {

namespace {

// Small or flat things whose blob shadow would only be a smudge.
bool wantsBlob(const std::string& name, const ModelFile& m) {
    static const std::set<std::string> none = {"bush",   "rock",      "fence",     "gate",
                                               "coin",   "arrow",     "wheel",     "hedge",
                                               "beacon", "pond_edge", "grain_heap"};
    return !none.count(name) && m.boundsMax.y - m.boundsMin.y > 0.5f;
}

}  // namespace

std::vector<ModelPartMesh> modelMeshes(const ModelFile& model, const std::string& name) {
    std::vector<ModelPartMesh> out;
    out.reserve(model.parts.size());
    for (const ModelPart& p : model.parts) {
        ModelPartMesh pm;
        pm.kind = p.kind;
        pm.parent = p.parent;
        pm.rest = p.rest;
        // rfind from position 0 is a prefix test: "steer_rl" matches, "steer_fl" does not.
        pm.rearSteer = p.kind == ModelPart::Kind::Steer && p.name.rfind("steer_r", 0) == 0;
        MeshData& m = pm.mesh;
        m.name = name + (p.name.empty() ? "" : "/" + p.name);
        m.model = true;
        m.vertices.reserve(p.vertices.size());
        for (const ModelVertex& v : p.vertices) {
            const ModelMaterial& mat = model.materials[v.material];
            m.vertices.push_back({v.pos, v.normal, glm::vec2(v.pos.x, v.pos.z),
                                  glm::vec4(glm::vec3(mat.baseColor), mat.paint ? 1.0f : 0.0f)});
        }
        m.boundsMin = p.boundsMin;
        m.boundsMax = p.boundsMax;
        // The height test inside uses the whole model's bounds, not this part's.
        m.shadowBlob = p.kind == ModelPart::Kind::Body && wantsBlob(name, model);
        // A wheel rolls on the largest circle round its axle (x).
        pm.radius = 0.5f * std::max(p.boundsMax.y - p.boundsMin.y, p.boundsMax.z - p.boundsMin.z);
        out.push_back(std::move(pm));
    }
    return out;
}

// The angle is atan(wheel base / radius), and the radius grows with speed in either direction.
// Base 2.5 and radius 5 give 0.46 at rest; at steerFadeSpeed the radius doubles and 0.24 remains.
// The lower limits keep the radius above zero.
float steeringAngle(float steer, float speedKmh, float wheelBase, float turningRadius,
                    float steerFadeSpeed) {
    const float s = std::clamp(steer, -1.0f, 1.0f);
    const float fade = steerFadeSpeed > 0.0f ? 1.0f + std::fabs(speedKmh) / steerFadeSpeed : 1.0f;
    const float radius = std::max(turningRadius, 0.5f) * fade;
    return s * std::atan(std::max(wheelBase, 0.1f) / radius);
}

}  // namespace fw::drivers
