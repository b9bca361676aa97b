// SPDX-License-Identifier: GPL-3.0-or-later
// Queries against the world's static solids that the kits ask between steps.
#include <algorithm>
#include <cmath>

#include "platform/core/Object.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace fw {

namespace {

// Narrows [t0, t1] to where p + t d lies within lo..hi on one axis; false when empty.
bool slab(float p, float d, float lo, float hi, float& t0, float& t1) {
    if (std::fabs(d) < 1e-9f) return p >= lo && p <= hi;
    float a = (lo - p) / d, b = (hi - p) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
}

// Where the segment enters a footprint stood up from y0 to y1; 1 when it misses it or
// starts inside it.
float entry(const phys::Shape2& s, float y0, float y1, const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 d = to - from;
    float t0 = 0.0f, t1 = 1.0f;
    if (!slab(from.y, d.y, y0, y1, t0, t1)) return 1.0f;
    if (s.kind == phys::Shape2::Circle) {
        const float px = from.x - s.c.x, pz = from.z - s.c.y;
        const float a = d.x * d.x + d.z * d.z, b = 2.0f * (px * d.x + pz * d.z),
                    c = px * px + pz * pz - s.r * s.r;
        if (a < 1e-12f) {
            if (c > 0.0f) return 1.0f;
        } else {
            const float disc = b * b - 4.0f * a * c;
            if (disc < 0.0f) return 1.0f;
            const float q = std::sqrt(disc);
            t0 = std::max(t0, (-b - q) / (2.0f * a));
            t1 = std::min(t1, (-b + q) / (2.0f * a));
        }
    } else {
        // Into the box's own axes on the ground.
        const b2Vec2 p = b2MulT(s.q, b2Vec2(from.x - s.c.x, from.z - s.c.y));
        const b2Vec2 dd = b2MulT(s.q, b2Vec2(d.x, d.z));
        if (!slab(p.x, dd.x, -s.hx, s.hx, t0, t1)) return 1.0f;
        if (!slab(p.y, dd.y, -s.hy, s.hy, t0, t1)) return 1.0f;
    }
    if (t0 > t1 || t0 <= 0.0f) return 1.0f;  // a miss, or the segment starts inside
    return std::min(t0, 1.0f);
}

}  // namespace

std::pair<float, float> solidSpan(const Collider& c) {
    // Round solids are trees, silos, posts and bales: taller than anything their size says.
    if (c.shape == "circle") return {-1.0e6f, 1.0e6f};
    const glm::mat4 m = c.obj().worldMatrix();
    const float base = m[3].y;
    const float cy = (m * glm::vec4(c.center, 1.0f)).y;
    const float height = std::fabs(c.size.y) * glm::length(glm::vec3(m[1]));
    // A box stands on the ground at least as tall as its height, wherever its centre is.
    return {std::min(cy - 0.5f * height, base), std::max(cy + 0.5f * height, base + height)};
}

float PhysicsWorld::firstStaticHit(const glm::vec3& from, const glm::vec3& to, float radius) const {
    const float pad = std::max(radius, 0.0f);
    float best = 1.0f;
    auto test = [&](std::uint32_t idx) {
        if (idx >= colliders_.size()) return;
        const ColliderRec& r = colliders_[idx];
        if (!r.live || r.trigger || r.body >= 0 || !r.c || !r.obj) return;
        const auto [y0, y1] = solidSpan(*r.c);
        phys::Shape2 grown = r.world;
        grown.r += pad;
        grown.hx += pad;
        grown.hy += pad;
        best = std::min(best, entry(grown, y0 - pad, y1 + pad, from, to));
    };
    const phys::Aabb box{std::min(from.x, to.x) - pad, std::min(from.z, to.z) - pad,
                         std::max(from.x, to.x) + pad, std::max(from.z, to.z) + pad};
    if (grid_.built() && !gridDirty_) {
        // A collider spanning several cells comes more than once: the minimum does not mind.
        grid_.query(box, test);
    } else {
        for (const StaticWatch& w : statics_) test(w.idx);
    }
    return best;
}

}  // namespace fw
