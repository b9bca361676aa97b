// SPDX-License-Identifier: GPL-3.0-or-later
// Bodies moved by hand: objects that a script or a kit moved carry their Box2D bodies
// along (teleports), and kinematic bodies that touch nothing are moved here instead of
// by Box2D's solver.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Process.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/PhysicsWorldDetail.hpp"
#include "platform/physics/RigidBody.hpp"

namespace fw {

using namespace world_detail;

b2Transform PhysicsWorld::frameOfBody(BodyRec& b, float& angle) {
    // As frameOf, with the rotation's part kept while the object's rotation stays the
    // same bits: a passer-by's step is a move without a turn.
    const glm::vec3 p = b.obj->worldPosition();
    const glm::quat q = b.obj->worldRotation();
    TurnCache& t = b.turn;
    if (!t.known || std::memcmp(&q, &t.q, sizeof q) != 0) {
        const float yaw = phys::yawOf(q);
        t.q = q;
        t.known = true;
        t.finite = std::isfinite(yaw);
        t.rot = b2Rot(t.finite ? phys::yawToAngle(yaw) : 0.0f);
        t.angle = t.rot.GetAngle();
    }
    if (!finite(p) || !t.finite) {
        const b2Transform none(b2Vec2(0.0f, 0.0f), b2Rot(0.0f));
        angle = none.q.GetAngle();
        return none;
    }
    angle = t.angle;
    return b2Transform(phys::ground(p), t.rot);
}

void PhysicsWorld::updateBasis(BodyRec& b) {
    const Transform& t = b.obj->local();
    // Turning about +y alone keeps a quaternion's x and z at exactly zero.
    const bool upright = t.rotation.x == 0.0f && t.rotation.z == 0.0f;
    const SceneObject* parent = b.obj->parent();
    const std::uint64_t parentVersion = parent ? parent->transformVersion() : 0;
    if (!upright || !b.upright || t.scale != b.scale || parent != b.parent ||
        parentVersion != b.parentVersion)
        ++b.basis;
    b.upright = upright;
    b.scale = t.scale;
    b.parent = parent;
    b.parentVersion = parentVersion;
}

bool PhysicsWorld::carriedAlong(const ColliderRec& r, const BodyRec& b) const {
    if (r.dirty || r.trigger != r.c->isTrigger || r.basis != b.basis || !b.upright) return false;
    if (r.obj == b.obj) return true;
    if (r.obj->parent() != b.obj) return false;  // further down: measured again
    const Transform& t = r.obj->local();
    return t.position == r.rel.position && t.rotation == r.rel.rotation && t.scale == r.rel.scale;
}

void PhysicsWorld::syncTeleports() {
    for (std::uint32_t idx : bodyOrder_) {
        BodyRec& b = bodies_[idx];
        b.teleported = false;
        if (b.obj->transformVersion() != b.version) {
            // A script (placing the vehicle at a marker) or a kit moved the object.
            float angle = 0.0f;
            const b2Transform xf = frameOfBody(b, angle);
            if (b.body->GetType() == b2_kinematicBody) {
                // Given to Box2D once it may meet something (restKinematics).
                b.pose = xf.p;
                b.poseAngle = angle;
                b.stale = true;
            } else {
                b.body->SetTransform(xf.p, angle);
            }
            b.version = b.obj->transformVersion();
            b.teleported = true;
            b.yaw = phys::angleToYaw(angle);
            b.lastPos = positionOf(b);
            b.lastAngle = angleOf(b);
            updateBasis(b);
        }
        bool massChanged = false;
        for (std::uint32_t ci : b.colliders) {
            ColliderRec& r = colliders_[ci];
            if (r.obj->transformVersion() == r.version && !r.dirty) continue;
            if (carriedAlong(r, b)) {
                // The whole body moved (a walker's step, a vehicle placed at a marker):
                // its colliders' shapes in its frame stand as they were measured.
                r.version = r.obj->transformVersion();
                continue;
            }
            phys::Shape2 before = r.local;
            bool wasTrigger = r.trigger;
            measureCollider(r);
            if (r.trigger != wasTrigger || (!r.trigger && !sameShape(before, r.local))) {
                dropFixture(r);
                if (!r.trigger) makeFixture(r);
                massChanged = true;
            }
        }
        if (massChanged) applyMass(b);
    }
}

bool PhysicsWorld::restKinematics(float h) {
    // Box2D solves each awake body that touches nothing as an island of its own, and
    // times every island with the system clock. Traffic and passers-by are kinematic
    // and mostly far from everything: such a body is moved here, by Box2D's own
    // integration (the same float operations), sleeps through the step, and its new
    // place is given to Box2D only once it comes near a dynamic body (moving a body in
    // Box2D's broad phase costs more than the move). One that has a contact, comes
    // near, or moves faster than Box2D lets a body move in a step is solved by Box2D.
    resting_.clear();
    nearBoxes_.clear();
    bool solve = false;
    bool placed = false;  // a dynamic body was placed somewhere new: its boxes are old
    for (std::uint32_t idx : bodyOrder_) {
        const BodyRec& b = bodies_[idx];
        if (b.body->GetType() != b2_dynamicBody) continue;
        solve = true;
        placed = placed || b.teleported;
        for (std::uint32_t ci : b.colliders) {
            phys::Aabb box = colliders_[ci].box;
            box.x0 -= kNearby, box.y0 -= kNearby, box.x1 += kNearby, box.y1 += kNearby;
            nearBoxes_.push_back(box);
        }
    }
    for (std::uint32_t idx : bodyOrder_) {
        BodyRec& b = bodies_[idx];
        b2Body* body = b.body;
        if (body->GetType() != b2_kinematicBody) continue;
        const b2Vec2 v = body->GetLinearVelocity();
        const float w = body->GetAngularVelocity();
        const b2Vec2 move = h * v;
        const float turn = h * w;
        bool near =
            placed || body->GetContactList() || b2Dot(move, move) > b2_maxTranslationSquared ||
            turn * turn > b2_maxRotationSquared || body->GetLocalCenter() != b2Vec2(0.0f, 0.0f);
        for (std::uint32_t ci : b.colliders) {
            if (near) break;
            for (const phys::Aabb& box : nearBoxes_)
                if (box.overlaps(colliders_[ci].box)) {
                    near = true;
                    break;
                }
        }
        if (near) {
            settle(b);
            body->SetAwake(true);
            solve = true;
            continue;
        }
        b2Vec2 c = b.stale ? b.pose : body->GetWorldCenter();
        float a = b.stale ? b.poseAngle : body->GetAngle();
        body->SetAwake(false);  // also clears its velocity: given back after the step
        if (v.x != 0.0f || v.y != 0.0f || w != 0.0f) {
            c += h * v;
            a += h * w;
            b.pose = c;
            b.poseAngle = a;
            b.stale = true;
        }
        resting_.push_back({idx, v, w});
    }
    return solve;
}

bool PhysicsWorld::freeOfSolids(const BodyRec& b) const {
    // Nothing solid within kNearby: no contact can begin within the step, in Box2D's
    // broad phase or ours.
    if (b.teleported || b.body->GetContactList() || b.body->GetJointList() ||
        b.body->GetLocalCenter() != b2Vec2(0.0f, 0.0f))
        return false;
    if (!statics_.empty() && (gridDirty_ || !grid_.built())) return false;
    // A body this slow keeps its broad-phase box within a metre or two of its shape;
    // a faster one is left to Box2D.
    const b2Vec2 v = b.body->GetLinearVelocity();
    if (b2Dot(v, v) > kFreeSpeed * kFreeSpeed) return false;
    for (std::uint32_t ci : b.colliders) {
        phys::Aabb near = colliders_[ci].box;
        near.x0 -= kNearStatic, near.y0 -= kNearStatic, near.x1 += kNearStatic,
            near.y1 += kNearStatic;
        bool solid = false;
        grid_.query(near, [&](std::uint32_t si) {
            const ColliderRec& s = colliders_[si];
            if (s.fixture && near.overlaps(s.box)) solid = true;
        });
        if (solid) return false;
        phys::Aabb box = colliders_[ci].box;
        box.x0 -= kNearby, box.y0 -= kNearby, box.x1 += kNearby, box.y1 += kNearby;
        for (std::uint32_t idx : bodyOrder_) {
            if (&bodies_[idx] == &b) continue;
            for (std::uint32_t oi : bodies_[idx].colliders) {
                const ColliderRec& o = colliders_[oi];
                if (o.fixture && box.overlaps(o.box)) return false;
            }
        }
    }
    return true;
}

bool PhysicsWorld::moveFreeBodies(float h) {
    // Only when Box2D would have nothing else to do: every kinematic body rests and every
    // dynamic one is free of solids.
    for (std::uint32_t idx : bodyOrder_) {
        const BodyRec& b = bodies_[idx];
        if (b.body->GetType() == b2_kinematicBody ? b.body->IsAwake() : !freeOfSolids(b))
            return false;
    }
    // Box2D's integration of a body alone in its island, operation for operation (no
    // forces or torques are ever applied, and the world has no gravity): the same bits.
    moves_.clear();
    const b2Vec2 gravity = world_->GetGravity();
    for (std::uint32_t idx : bodyOrder_) {
        b2Body* body = bodies_[idx].body;
        if (body->GetType() != b2_dynamicBody) continue;
        const float mass = body->GetMass();
        const float invMass = mass > 0.0f ? 1.0f / mass : 0.0f;
        const float inertia = body->GetInertia();
        const float invI = inertia > 0.0f && !body->IsFixedRotation() ? 1.0f / inertia : 0.0f;
        b2Vec2 v = body->GetLinearVelocity();
        float w = body->GetAngularVelocity();
        v += h * invMass * (body->GetGravityScale() * mass * gravity + b2Vec2(0.0f, 0.0f));
        w += h * invI * 0.0f;
        v *= 1.0f / (1.0f + h * body->GetLinearDamping());
        w *= 1.0f / (1.0f + h * body->GetAngularDamping());
        const b2Vec2 move = h * v;
        const float turn = h * w;
        if (b2Dot(move, move) > b2_maxTranslationSquared || turn * turn > b2_maxRotationSquared)
            return false;  // Box2D would slow it down: let it
        b2Vec2 c = body->GetWorldCenter();
        float a = body->GetAngle();
        c += h * v;
        a += h * w;
        moves_.push_back({body, c, v, a, w});
    }
    for (const Move& m : moves_) {
        m.body->SetTransform(m.c, m.a);
        m.body->SetLinearVelocity(m.v);
        m.body->SetAngularVelocity(m.w);
    }
    return true;
}

void PhysicsWorld::settle(const BodyRec& b) const {
    if (!b.stale) return;
    b.stale = false;
    b.body->SetTransform(b.pose, b.poseAngle);
}

b2Vec2 PhysicsWorld::positionOf(const BodyRec& b) const {
    return b.stale ? b.pose : b.body->GetPosition();
}

float PhysicsWorld::angleOf(const BodyRec& b) const {
    return b.stale ? b.poseAngle : b.body->GetAngle();
}

void PhysicsWorld::wakeKinematics() {
    for (const Resting& r : resting_) {
        b2Body* body = bodies_[r.idx].body;
        body->SetLinearVelocity(r.v);
        body->SetAngularVelocity(r.w);
    }
    resting_.clear();
}

}  // namespace fw
