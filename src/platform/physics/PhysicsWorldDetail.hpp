// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the physics world's files (PhysicsWorld*.cpp): footprints of
// colliders, ground frames of objects, and the limits the world keeps shapes within.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Behaviour.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Shapes.hpp"

namespace fw::world_detail {

constexpr float kMinExtent = 0.005f;  // Box2D needs a polygon with some area
constexpr float kMaxExtent = 1.0e5f;
constexpr float kFarAway = 1.0e7f;  // where a shape with a broken position is kept
// How near (m) a kinematic body's box may come to a dynamic body's before Box2D is told
// where it is: more than both can move in a step, and than Box2D's margins.
constexpr float kNearby = 8.0f;
// A dynamic body moved by hand: at most this fast (m/s, 90 km/h), and no static solid
// within this many metres (Box2D's broad-phase boxes reach 0.5 m plus four steps' travel
// beyond a shape: 1.5 m at that speed).
constexpr float kFreeSpeed = 25.0f;
constexpr float kNearStatic = 3.0f;

inline int depthOf(const SceneObject* o) {
    int d = 0;
    for (o = o->parent(); o; o = o->parent()) ++d;
    return d;
}

inline bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline float extent(float v) {
    v = std::fabs(v);
    if (!std::isfinite(v)) return kMinExtent;
    return std::clamp(v, kMinExtent, kMaxExtent);
}

inline float nonNegative(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

// Whether a box lies where the grid may be laid over it (an object at 1e11 would stretch
// the grid's cells over everything).
inline bool nearby(const phys::Aabb& b) {
    const float lim = kFarAway * 0.5f;
    return std::fabs(b.x0) < lim && std::fabs(b.y0) < lim && std::fabs(b.x1) < lim &&
           std::fabs(b.y1) < lim;
}

inline bool isCircle(const Collider& c) {
    return c.shape == "circle";
}

// The collider's footprint in the world, from its object's world transform.
inline phys::Shape2 footprint(const Collider& c) {
    const SceneObject& o = c.obj();
    glm::mat4 m = o.worldMatrix();
    float sx = glm::length(glm::vec3(m[0]));
    float sz = glm::length(glm::vec3(m[2]));
    glm::vec3 centre = glm::vec3(m * glm::vec4(c.center, 1.0f));
    float yaw = phys::yawOf(o.worldRotation());
    phys::Shape2 s;
    s.c = finite(centre) && std::isfinite(yaw) ? phys::ground(centre) : b2Vec2(kFarAway, kFarAway);
    s.q = b2Rot(std::isfinite(yaw) ? phys::yawToAngle(yaw) : 0.0f);
    if (isCircle(c)) {
        s.kind = phys::Shape2::Circle;
        s.r = extent(c.radius * std::max(sx, sz));
    } else {
        s.kind = phys::Shape2::Box;
        s.hx = extent(c.size.x * sx * 0.5f);
        s.hy = extent(c.size.z * sz * 0.5f);
    }
    return s;
}

// The ground frame of an object: its position on the ground and its yaw.
inline b2Transform frameOf(const SceneObject& o) {
    glm::vec3 p = o.worldPosition();
    float yaw = phys::yawOf(o.worldRotation());
    if (!finite(p) || !std::isfinite(yaw)) return b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f));
    return b2Transform(phys::ground(p), b2Rot(phys::yawToAngle(yaw)));
}

inline bool sameShape(const phys::Shape2& a, const phys::Shape2& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-5f; };
    return a.kind == b.kind && near(a.c.x, b.c.x) && near(a.c.y, b.c.y) && near(a.q.s, b.q.s) &&
           near(a.q.c, b.q.c) && near(a.hx, b.hx) && near(a.hy, b.hy) && near(a.r, b.r);
}

// The same shape, wherever it stands.
inline bool sameSize(const phys::Shape2& a, const phys::Shape2& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-5f; };
    return a.kind == b.kind && near(a.hx, b.hx) && near(a.hy, b.hy) && near(a.r, b.r);
}

inline bool hasScript(const SceneObject& o) {
    for (auto& c : o.components())
        if (detail::componentAs<Behaviour>(c.get())) return true;
    return false;
}

}  // namespace fw::world_detail
