// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Footprints on the ground plane and their overlap tests. The ground is the x-z plane of
// the scene; a 2-D point (X, Y) here is the scene point (x, 0, z), so Box2D bodies and
// trigger volumes share one frame. An object's yaw (its turn about +y, with +z turning
// towards +x for a positive angle) is the negative of the Box2D angle.
#include <box2d/b2_math.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fw::phys {

inline b2Vec2 ground(const glm::vec3& p) {
    return b2Vec2(p.x, p.z);
}
inline float yawToAngle(float yaw) {
    return -yaw;
}
inline float angleToYaw(float angle) {
    return -angle;
}

// The yaw of a rotation: the direction its +z axis points to on the ground.
inline float yawOfUnkept(const glm::quat& q) {
    glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
    if (f.x * f.x + f.z * f.z > 1e-8f) return std::atan2(f.x, f.z);
    glm::vec3 r = q * glm::vec3(1.0f, 0.0f, 0.0f);  // looking straight up or down
    return std::atan2(-r.z, r.x);
}

// The last answers of a costly function of a few floats, keyed by the floats' exact bits,
// so that an answer is the one `compute` gives, bit for bit. One table per call site (each
// lambda is a type of its own) and thread; a slot holds the latest key that fell into it.
template <std::size_t N, std::size_t Slots = 1024, class F>
float keptByBits(const std::array<float, N>& key, F&& compute) {
    static_assert((Slots & (Slots - 1)) == 0, "a power of two");
    struct Kept {
        std::uint32_t bits[N];
        float value;
        bool used;
    };
    static thread_local Kept kept[Slots];
    std::uint32_t b[N];
    std::memcpy(b, key.data(), sizeof(b));
    std::uint32_t h = 0;
    for (std::uint32_t x : b) h = (h ^ x) * 0x9E3779B1u;
    Kept& k = kept[(h ^ (h >> 15)) & (Slots - 1)];
    if (k.used && std::memcmp(k.bits, b, sizeof(b)) == 0) return k.value;
    k.value = compute();
    std::memcpy(k.bits, b, sizeof(b));
    k.used = true;
    return k.value;
}

// The same, kept for the last rotations asked about: most of what is asked for each step
// has not turned since the last (scenery, walkers going straight, a vehicle at rest), and
// an arctangent costs several times the look-up.
inline float yawOf(const glm::quat& q) {
    return keptByBits<4>({q.x, q.y, q.z, q.w}, [&] { return yawOfUnkept(q); });
}

// Wraps an angle difference into (-pi, pi].
inline float wrapAngle(float a) {
    constexpr float pi = 3.14159265358979f;
    a = std::fmod(a + pi, 2.0f * pi);
    if (a < 0.0f) a += 2.0f * pi;
    return a - pi;
}

struct Aabb {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool overlaps(const Aabb& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

struct Shape2 {
    enum Kind : std::uint8_t { Box, Circle };
    Kind kind = Box;
    b2Vec2 c{0.0f, 0.0f};  // centre
    b2Rot q{0.0f};         // the box's own axes (unused by circles)
    float hx = 0.5f;       // half extents along the box's x and y axes
    float hy = 0.5f;
    float r = 0.5f;  // circle radius

    Aabb bounds() const {
        float ex, ey;
        if (kind == Circle) {
            ex = ey = r;
        } else {
            float ac = std::fabs(q.c), as = std::fabs(q.s);
            ex = hx * ac + hy * as;
            ey = hx * as + hy * ac;
        }
        return {c.x - ex, c.y - ey, c.x + ex, c.y + ey};
    }
};

// The shape moved by a frame (a body's transform applied to a body-local shape).
inline Shape2 transformed(const b2Transform& xf, const Shape2& local) {
    Shape2 s = local;
    s.c = b2Mul(xf, local.c);
    s.q = b2Mul(xf.q, local.q);
    return s;
}

// A shape expressed in a frame (the inverse of transformed()).
inline Shape2 inFrame(const b2Transform& xf, const Shape2& world) {
    Shape2 s = world;
    s.c = b2MulT(xf, world.c);
    s.q = b2MulT(xf.q, world.q);
    return s;
}

namespace detail {
inline bool circleCircle(const Shape2& a, const Shape2& b) {
    b2Vec2 d = b.c - a.c;
    float rr = a.r + b.r;
    return b2Dot(d, d) < rr * rr;
}

inline bool boxCircle(const Shape2& box, const Shape2& circle) {
    b2Vec2 p = b2MulT(box.q, circle.c - box.c);
    b2Vec2 n(std::clamp(p.x, -box.hx, box.hx), std::clamp(p.y, -box.hy, box.hy));
    b2Vec2 d = p - n;
    return b2Dot(d, d) < circle.r * circle.r;
}

// Separating axes of two boxes: the four face normals. Touching edges do not overlap.
inline bool boxBox(const Shape2& a, const Shape2& b) {
    b2Vec2 d = b.c - a.c;
    const b2Vec2 ax = a.q.GetXAxis(), ay = a.q.GetYAxis();
    const b2Vec2 bx = b.q.GetXAxis(), by = b.q.GetYAxis();
    auto separated = [&](const b2Vec2& axis) {
        float ra = a.hx * std::fabs(b2Dot(ax, axis)) + a.hy * std::fabs(b2Dot(ay, axis));
        float rb = b.hx * std::fabs(b2Dot(bx, axis)) + b.hy * std::fabs(b2Dot(by, axis));
        return std::fabs(b2Dot(d, axis)) >= ra + rb;
    };
    return !(separated(ax) || separated(ay) || separated(bx) || separated(by));
}
}  // namespace detail

// Whether two footprints share some area (touching alone does not count).
inline bool overlap(const Shape2& a, const Shape2& b) {
    if (a.kind == Shape2::Circle) {
        return b.kind == Shape2::Circle ? detail::circleCircle(a, b) : detail::boxCircle(b, a);
    }
    return b.kind == Shape2::Circle ? detail::boxCircle(a, b) : detail::boxBox(a, b);
}

}  // namespace fw::phys
