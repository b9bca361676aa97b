// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/render/MeshDetail.hpp"

#include <meshoptimizer.h>

#include <cmath>
#include <cstddef>

namespace fw::drivers {

namespace {

// Fewer triangles than this are not worth a level; a level must drop at least a fifth of
// the one before it.
constexpr std::size_t kFewestTriangles = 48;
constexpr float kKeep = 0.8f;
// Errors tried, relative to the mesh's size.
constexpr float kErrors[] = {0.0015f, 0.005f, 0.015f, 0.04f};

struct Welded {
    glm::vec3 pos;
    glm::vec4 color;
};

}  // namespace

std::vector<DetailLevel> lowerDetails(const MeshData& full) {
    std::vector<DetailLevel> out;
    const std::size_t n = full.vertices.size() - full.vertices.size() % 3;
    if (n / 3 < kFewestTriangles) return out;

    // Faces are flat, so every corner has its own normal: weld by place and colour only (a
    // model's texture coordinates follow its positions), and work the normals out again.
    std::vector<Welded> corners(n);
    for (std::size_t i = 0; i < n; ++i) corners[i] = {full.vertices[i].pos, full.vertices[i].color};
    std::vector<unsigned> remap(n);
    const std::size_t unique =
        meshopt_generateVertexRemap(remap.data(), nullptr, n, corners.data(), n, sizeof(Welded));
    std::vector<Welded> verts(unique);
    meshopt_remapVertexBuffer(verts.data(), corners.data(), n, sizeof(Welded), remap.data());
    std::vector<unsigned> indices(remap.begin(), remap.end());

    // Which way the mesh's normals face against its winding, taken from its own faces.
    double facing = 0.0;
    for (std::size_t t = 0; t + 2 < n; t += 3) {
        const glm::vec3 a = full.vertices[t].pos, b = full.vertices[t + 1].pos,
                        c = full.vertices[t + 2].pos;
        facing += glm::dot(glm::cross(b - a, c - a), full.vertices[t].normal);
    }
    const float side = facing < 0.0 ? -1.0f : 1.0f;

    const float scale = meshopt_simplifyScale(&verts[0].pos.x, unique, sizeof(Welded));
    std::size_t before = n;
    std::vector<unsigned> kept(n);
    for (float target : kErrors) {
        float error = 0.0f;
        const std::size_t count = meshopt_simplify(kept.data(), indices.data(), n, &verts[0].pos.x,
                                                   unique, sizeof(Welded), 0, target, 0, &error);
        if (static_cast<float>(count) > kKeep * static_cast<float>(before)) continue;
        DetailLevel level;
        level.error = error * scale;
        MeshData& m = level.mesh;
        m.name = full.name;
        m.boundsMin = full.boundsMin;
        m.boundsMax = full.boundsMax;
        m.model = full.model;
        m.shadowBlob = full.shadowBlob;
        m.vertices.reserve(count);
        for (std::size_t t = 0; t + 2 < count; t += 3) {
            const Welded& a = verts[kept[t]];
            const Welded& b = verts[kept[t + 1]];
            const Welded& c = verts[kept[t + 2]];
            const glm::vec3 cr = glm::cross(b.pos - a.pos, c.pos - a.pos);
            const float len = glm::length(cr);
            if (len < 1e-12f) continue;
            const glm::vec3 normal = cr * (side / len);
            for (const Welded* w : {&a, &b, &c})
                m.vertices.push_back({w->pos, normal, glm::vec2(w->pos.x, w->pos.z), w->color});
        }
        if (m.vertices.empty()) break;
        before = m.vertices.size();
        out.push_back(std::move(level));
        if (before / 3 < kFewestTriangles) break;
    }
    return out;
}

int pickDetail(const std::vector<float>& errors, float scale, float distance, float pixelsPerUnit,
               float tolerance) {
    if (distance <= 0.0f || !(pixelsPerUnit > 0.0f)) return -1;
    int pick = -1;
    for (std::size_t i = 0; i < errors.size(); ++i)
        if (errors[i] * scale * pixelsPerUnit / distance <= tolerance) pick = static_cast<int>(i);
    return pick;
}

}  // namespace fw::drivers
