// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/render/ModelLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

namespace fw::drivers {

namespace {

// Small or flat things whose blob shadow would only be a smudge.
bool wantsBlob(const std::string& name, const ModelFile& m) {
    static const std::set<std::string> none = {"bush",   "rock",      "fence",     "gate",
                                               "coin",   "arrow",     "wheel",     "hedge",
                                               "beacon", "pond_edge", "grain_heap"};
    // Measured on the whole model, and strictly: one exactly 0.5 high gets no blob.
    return !none.count(name) && m.boundsMax.y - m.boundsMin.y > 0.5f;
}

}  // namespace

// Parts keep their order and even an empty one gets an entry, because a pose's parent is an index
// into this same list.
std::vector<ModelPartMesh> modelMeshes(const ModelFile& model, const std::string& name) {
    std::vector<ModelPartMesh> out;
    out.reserve(model.parts.size());
    for (const ModelPart& p : model.parts) {
        ModelPartMesh pm;
        pm.pose.kind = p.kind;
        pm.pose.parent = p.parent;
        pm.pose.rest = p.rest;
        // rfind from position 0 is a starts-with test.
        pm.pose.rearSteer = p.kind == ModelPart::Kind::Steer && p.name.rfind("steer_r", 0) == 0;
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
        // Only a body part can carry the blob, so wheels and knuckles add none of their own.
        m.shadowBlob = p.kind == ModelPart::Kind::Body && wantsBlob(name, model);
        // A wheel rolls on the largest circle round its axle (x).
        pm.pose.radius =
            0.5f * std::max(p.boundsMax.y - p.boundsMin.y, p.boundsMax.z - p.boundsMin.z);
        out.push_back(std::move(pm));
    }
    return out;
}

void poseParts(const std::vector<PartPose>& parts, const glm::mat4& world, float rolled,
               float steerAngle, std::vector<float>& angles, std::vector<glm::mat4>& out) {
    constexpr float kTurn = 6.28318531f;
    // Angles from the last call are kept and new ones start at 0; the caller must pass the same
    // vector again for the wheels to go on turning.
    angles.resize(parts.size(), 0.0f);
    out.resize(parts.size());
    // The length of the world's y axis is its scale; the floor keeps the division below finite.
    const float scale = std::max(glm::length(glm::vec3(world[1])), 1e-3f);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PartPose& p = parts[i];
        // A parent counts only if it comes earlier, as its matrix is already worked out; otherwise
        // the part hangs from the world.
        const bool hung = p.parent >= 0 && static_cast<std::size_t>(p.parent) < i;
        glm::mat4 m = (hung ? out[static_cast<std::size_t>(p.parent)] : world) * p.rest;
        // Distance over scaled radius is the turn in radians: 1 m on a 0.5 m wheel adds 2.
        // Wrapping at a full turn keeps the float precise.
        if (p.kind == ModelPart::Kind::Wheel && p.radius > 1e-3f) {
            // About the axle (x): a forward roll brings the top of the tyre forward (+z).
            angles[i] = std::fmod(angles[i] + rolled / (p.radius * scale), kTurn);
            m = glm::rotate(m, angles[i], {1, 0, 0});
        } else if (p.kind == ModelPart::Kind::Steer && steerAngle != 0.0f) {
            m = glm::rotate(m, p.rearSteer ? -steerAngle : steerAngle, {0, 1, 0});
        }
        // Stored with its turn, so a wheel hung on a knuckle steers with it.
        out[i] = m;
    }
}

float steeringAngle(float steer, float speedKmh, float wheelBase, float turningRadius,
                    float steerFadeSpeed) {
    const float s = std::clamp(steer, -1.0f, 1.0f);
    // Speed counts the same in reverse, and a fade speed of 0 or less turns the widening off.
    const float fade = steerFadeSpeed > 0.0f ? 1.0f + std::fabs(speedKmh) / steerFadeSpeed : 1.0f;
    const float radius = std::max(turningRadius, 0.5f) * fade;
    // Wheel base 2.5 and radius 5 give atan(0.5), about 0.46, at rest; at the fade speed the
    // radius doubles and the angle is about 0.24.
    return s * std::atan(std::max(wheelBase, 0.1f) / radius);
}

}  // namespace fw::drivers
