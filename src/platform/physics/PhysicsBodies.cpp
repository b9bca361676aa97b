// SPDX-License-Identifier: GPL-3.0-or-later
// The physics world's bodies and colliders: joining and leaving the world (a collider
// joins the nearest live rigid body above it), their Box2D fixtures and mass, the settings
// read before each step, and the poses Box2D worked out written back to their objects.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Process.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/PhysicsWorldDetail.hpp"
#include "platform/physics/RigidBody.hpp"

namespace fw {

using namespace world_detail;

void PhysicsWorld::resolvePending() {
    // Bodies first, so that each collider finds the body it belongs to.
    while (!pendingBodies_.empty() || !pendingColliders_.empty()) {
        std::vector<RigidBody*> bodies;
        bodies.swap(pendingBodies_);
        for (RigidBody* rb : bodies) {
            if (rb->slot.state != PhysicsSlot::Pending) continue;
            rb->slot.state = PhysicsSlot::Out;
            if (rb->live()) addBody(*rb);
        }
        std::vector<Collider*> cols;
        cols.swap(pendingColliders_);
        for (Collider* c : cols) {
            if (c->slot.state != PhysicsSlot::Pending) continue;
            c->slot.state = PhysicsSlot::Out;
            if (c->live()) addCollider(*c);
        }
    }
}

void PhysicsWorld::addBody(RigidBody& rb) {
    // A static body has no Box2D body of its own: its colliders are statics.
    if (rb.bodyType == "static") return;
    if (rb.bodyType != "dynamic" && rb.bodyType != "kinematic")
        debugLog("RigidBody on " + rb.obj().path() + ": unknown bodyType \"" + rb.bodyType +
                 "\", moved as dynamic");
    std::uint32_t idx;
    if (!freeBodies_.empty()) {
        idx = freeBodies_.back();
        freeBodies_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(bodies_.size());
        bodies_.emplace_back();
    }
    BodyRec& b = bodies_[idx];
    b = BodyRec{};
    b.rb = &rb;
    b.obj = &rb.obj();
    b.live = true;
    b.depth = depthOf(b.obj);
    b.kinematic = rb.isKinematic();

    b2Transform xf = frameOf(*b.obj);
    b2BodyDef def;
    def.type = b.kinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position = xf.p;
    def.angle = xf.q.GetAngle();
    def.allowSleep = false;
    def.linearDamping = nonNegative(rb.drag);
    def.angularDamping = nonNegative(rb.angularDrag);
    if (!b.kinematic && finite(rb.velocity)) {
        def.linearVelocity = phys::ground(rb.velocity);
        if (std::isfinite(rb.angularVelocity)) def.angularVelocity = -rb.angularVelocity;
    }
    def.userData.pointer = static_cast<std::uintptr_t>(idx) + 1;
    b.body = world_->CreateBody(&def);
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.version = b.obj->transformVersion();
    b.yaw = phys::angleToYaw(def.angle);
    b.lastPos = def.position;
    b.lastAngle = def.angle;
    b.velocityOut = rb.velocity;
    b.angularOut = rb.angularVelocity;
    rb.slot.state = PhysicsSlot::In;
    rb.slot.index = idx;
    updateBasis(b);
    applyMass(b);
    bodyOrderDirty_ = true;

    // Colliders below that joined another body (or none) before this one went live.
    std::vector<Collider*> below;
    b.obj->getAllInChildren(below);
    for (Collider* c : below) {
        if (c->slot.state != PhysicsSlot::In) continue;
        const ColliderRec& r = colliders_[c->slot.index];
        if (r.body == static_cast<std::int32_t>(idx)) continue;
        // Only those for which this body is now the nearest one.
        bool mine = false;
        for (SceneObject* o = &c->obj(); o; o = o->parent()) {
            RigidBody* found = nullptr;
            for (auto& comp : o->components())
                if (auto* other = detail::componentAs<RigidBody>(comp.get());
                    other && other->live()) {
                    found = other;
                    break;
                }
            if (found) {
                mine = found == &rb;
                break;
            }
        }
        if (!mine) continue;
        removeCollider(c->slot.index, true);
        c->slot.state = PhysicsSlot::Pending;
        pendingColliders_.push_back(c);
    }
}

void PhysicsWorld::addCollider(Collider& c) {
    std::uint32_t idx;
    if (!freeColliders_.empty()) {
        idx = freeColliders_.back();
        freeColliders_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(colliders_.size());
        colliders_.emplace_back();
    }
    if (c.shape != "box" && c.shape != "circle")
        debugLog("Collider on " + c.obj().path() + ": unknown shape \"" + c.shape +
                 "\", used as a box");
    ColliderRec& r = colliders_[idx];
    r = ColliderRec{};
    r.c = &c;
    r.obj = &c.obj();
    r.serial = ++serial_;
    r.live = true;
    r.trigger = c.isTrigger;

    // The nearest live rigid body at or above the collider's object.
    for (SceneObject* o = r.obj; o && r.body < 0 && !r.owner; o = o->parent()) {
        for (auto& comp : o->components()) {
            auto* rb = detail::componentAs<RigidBody>(comp.get());
            if (!rb || !rb->live()) continue;
            if (rb->slot.state == PhysicsSlot::Pending) {  // went live in this same pass
                rb->slot.state = PhysicsSlot::Out;
                addBody(*rb);
            }
            if (rb->slot.state == PhysicsSlot::In)
                r.body = static_cast<std::int32_t>(rb->slot.index);
            r.owner = o;  // a static body's object still hears of its colliders' contacts
            break;
        }
    }
    ColliderRec& rec = colliders_[idx];  // addBody may have grown nothing here, but be safe
    if (rec.owner == rec.obj) rec.owner = nullptr;
    c.slot.state = PhysicsSlot::In;
    c.slot.index = idx;
    measureCollider(rec);
    if (rec.body >= 0) {
        bodies_[rec.body].colliders.push_back(idx);
        bodies_[rec.body].halfKnown = false;
    } else {
        rec.staticPos = static_cast<std::uint32_t>(statics_.size());
        statics_.push_back({rec.obj, rec.version, idx});
        if (grid_.built()) {
            rec.cells = grid_.rangeOf(rec.box);
            grid_.insert(idx, rec.cells);
            rec.inGrid = true;
            if (!grid_.covers(rec.box)) {
                rec.outside = true;
                ++outside_;
                if (outside_ > std::max<std::size_t>(8, statics_.size() / 8)) gridDirty_ = true;
            }
        } else {
            gridDirty_ = true;
        }
    }
    if (!rec.trigger) {
        makeFixture(rec);
        if (rec.body >= 0) applyMass(bodies_[rec.body]);
    }
}

void PhysicsWorld::measureCollider(ColliderRec& r) {
    r.world = footprint(*r.c);
    r.local = r.body >= 0 ? phys::inFrame(frameOf(*bodies_[r.body].obj), r.world) : r.world;
    r.box = r.world.bounds();
    r.version = r.obj->transformVersion();
    r.trigger = r.c->isTrigger;
    r.dirty = false;
    if (r.body >= 0) {
        r.basis = bodies_[r.body].basis;
        r.rel = r.obj->local();
        bodies_[r.body].halfKnown = false;
    }
}

void PhysicsWorld::makeFixture(ColliderRec& r) {
    b2FixtureDef fd;
    fd.friction = 0.3f;
    fd.restitution = 0.05f;
    fd.density = 0.0f;  // the body's mass comes from its RigidBody
    b2PolygonShape poly;
    b2CircleShape circle;
    phys::Shape2 s = r.local;
    if (r.own) {  // a moving static: its shape about its own body's origin
        s.c = b2Vec2(0.0f, 0.0f);
        s.q.SetIdentity();
    }
    if (s.kind == phys::Shape2::Circle) {
        circle.m_p = s.c;
        circle.m_radius = s.r;
        fd.shape = &circle;
    } else {
        poly.SetAsBox(s.hx, s.hy, s.c, s.q.GetAngle());
        fd.shape = &poly;
    }
    r.fixture = hostOf(r)->CreateFixture(&fd);
}

b2Body* PhysicsWorld::hostOf(const ColliderRec& r) const {
    return r.body >= 0 ? bodies_[r.body].body : r.own ? r.own : ground_;
}

void PhysicsWorld::carryStatic(ColliderRec& r) {
    // A static solid that moves (a farmer on his way) is carried on a static body of its
    // own: moving that body costs one broad-phase update, where a new fixture on the
    // ground body costs a fixture, a proxy and the contacts of both.
    const float angle = r.world.q.GetAngle();
    if (!r.own) {
        dropFixture(r);
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = r.world.c;
        def.angle = angle;
        r.own = world_->CreateBody(&def);
        makeFixture(r);
    } else {
        r.own->SetTransform(r.world.c, angle);
    }
}

void PhysicsWorld::dropFixture(ColliderRec& r) {
    if (!r.fixture) return;
    hostOf(r)->DestroyFixture(r.fixture);
    r.fixture = nullptr;
}

void PhysicsWorld::removeCollider(std::uint32_t idx, bool queueExits) {
    // The pairs it was part of end now; those that had reported an enter report an exit
    // (at the end of the running batch, or with the next step's events).
    for (std::size_t i = 0; i < pairs_.size();) {
        if (pairs_[i].a == idx || pairs_[i].b == idx) {
            if (queueExits && pairs_[i].entered)
                events_.push_back(makeEvent(TriggerPhase::Exit, pairs_[i].a, pairs_[i].b));
            pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    ColliderRec& r = colliders_[idx];
    bool solid = r.fixture != nullptr;
    dropFixture(r);
    if (r.own) world_->DestroyBody(r.own);
    if (r.body >= 0) {
        BodyRec& b = bodies_[r.body];
        std::erase(b.colliders, idx);
        b.halfKnown = false;
        if (solid) applyMass(b);
    } else {
        if (r.inGrid) grid_.remove(idx, r.cells);
        if (r.outside) --outside_;
        std::uint32_t pos = r.staticPos;
        statics_[pos] = statics_.back();
        colliders_[statics_[pos].idx].staticPos = pos;
        statics_.pop_back();
    }
    r.c->slot.state = PhysicsSlot::Out;
    r = ColliderRec{};
    freeColliders_.push_back(idx);
}

void PhysicsWorld::removeBody(std::uint32_t idx) {
    std::vector<std::uint32_t> cols = bodies_[idx].colliders;
    for (std::uint32_t ci : cols) {
        Collider* c = colliders_[ci].c;
        removeCollider(ci, true);
        // Still live (only the rigid body went): it joins a body above, or the statics.
        if (c->live()) {
            c->slot.state = PhysicsSlot::Pending;
            pendingColliders_.push_back(c);
        }
    }
    BodyRec& b = bodies_[idx];
    // No contact listener is installed, so destroying the body reaches no script.
    world_->DestroyBody(b.body);
    b.rb->slot.state = PhysicsSlot::Out;
    b = BodyRec{};
    freeBodies_.push_back(idx);
    bodyOrderDirty_ = true;
}

void PhysicsWorld::applyMass(BodyRec& b) {
    b.mass = b.rb->mass;
    if (b.body->GetType() != b2_dynamicBody) return;
    float m = std::isfinite(b.rb->mass) && b.rb->mass > 0.0f ? b.rb->mass : 1.0f;
    // Turning inertia of the solid footprint as one box about the body's origin.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (std::uint32_t ci : b.colliders) {
        const ColliderRec& r = colliders_[ci];
        if (!r.fixture) continue;
        phys::Aabb a = r.local.bounds();
        if (!any) {
            x0 = a.x0, y0 = a.y0, x1 = a.x1, y1 = a.y1;
            any = true;
        } else {
            x0 = std::min(x0, a.x0), y0 = std::min(y0, a.y0);
            x1 = std::max(x1, a.x1), y1 = std::max(y1, a.y1);
        }
    }
    float w = any ? std::max(x1 - x0, 0.5f) : 1.0f;
    float l = any ? std::max(y1 - y0, 0.5f) : 1.0f;
    b2MassData md;
    md.mass = m;
    md.center = b2Vec2(0.0f, 0.0f);
    md.I = m * (w * w + l * l) / 12.0f;
    b.body->SetMassData(&md);
}

void PhysicsWorld::syncSettings() {
    if (bodyOrderDirty_) {
        bodyOrder_.clear();
        for (std::uint32_t i = 0; i < bodies_.size(); ++i)
            if (bodies_[i].live) bodyOrder_.push_back(i);
        std::stable_sort(bodyOrder_.begin(), bodyOrder_.end(),
                         [this](std::uint32_t a, std::uint32_t b) {
                             return bodies_[a].depth < bodies_[b].depth;
                         });
        bodyOrderDirty_ = false;
    }
    for (std::uint32_t idx : bodyOrder_) {
        BodyRec& b = bodies_[idx];
        RigidBody& rb = *b.rb;
        bool kin = rb.isKinematic();
        if (kin != b.kinematic) {
            settle(b);
            b.body->SetType(kin ? b2_kinematicBody : b2_dynamicBody);
            b.kinematic = kin;
            if (!kin) applyMass(b);
        }
        if (rb.drag != b.drag) {
            b.body->SetLinearDamping(nonNegative(rb.drag));
            b.drag = rb.drag;
        }
        if (rb.angularDrag != b.angularDrag) {
            b.body->SetAngularDamping(nonNegative(rb.angularDrag));
            b.angularDrag = rb.angularDrag;
        }
        if (rb.mass != b.mass) applyMass(b);
        if (kin) {
            // Kits that drive a kinematic body set its velocity for this step.
            b.body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            b.body->SetAngularVelocity(0.0f);
        } else if (rb.velocity != b.velocityOut || rb.angularVelocity != b.angularOut) {
            if (finite(rb.velocity)) b.body->SetLinearVelocity(phys::ground(rb.velocity));
            if (std::isfinite(rb.angularVelocity)) b.body->SetAngularVelocity(-rb.angularVelocity);
        }
    }
}

void PhysicsWorld::writeBack() {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (std::uint32_t idx : bodyOrder_) {
        BodyRec& b = bodies_[idx];
        b2Vec2 v = b.body->GetLinearVelocity();
        b.rb->velocity = glm::vec3(v.x, 0.0f, v.y);
        b.rb->angularVelocity = -b.body->GetAngularVelocity();
        b.velocityOut = b.rb->velocity;
        b.angularOut = b.rb->angularVelocity;
        b2Vec2 p = positionOf(b);
        float angle = angleOf(b);
        if (p == b.lastPos && angle == b.lastAngle) continue;
        const bool turned = angle != b.lastAngle;
        const float yaw = phys::angleToYaw(angle);
        if (SceneObject* parent = b.obj->parent()) {
            // One parent matrix for both writes.
            glm::mat4 pm = parent->worldMatrix();
            glm::vec3 wp = glm::vec3(pm * glm::vec4(b.obj->local().position, 1.0f));
            b.obj->setLocalPosition(glm::vec3(glm::inverse(pm) * glm::vec4(p.x, wp.y, p.y, 1.0f)));
            if (turned) {
                glm::quat pr = parent->worldRotation();
                glm::quat wr = pr * b.obj->local().rotation;
                glm::quat nr = glm::angleAxis(phys::wrapAngle(yaw - phys::yawOf(wr)), up) * wr;
                b.obj->setLocalRotation(glm::inverse(pr) * nr);
            }
        } else {
            const Transform& t = b.obj->local();
            b.obj->setLocalPosition(glm::vec3(p.x, t.position.y, p.y));
            if (turned)
                b.obj->setLocalRotation(
                    glm::angleAxis(phys::wrapAngle(yaw - phys::yawOf(t.rotation)), up) *
                    t.rotation);
        }
        if (turned) b.yaw = yaw;
        b.lastPos = p;
        b.lastAngle = angle;
    }
    // What we wrote is not a move by a script.
    for (std::uint32_t idx : bodyOrder_) {
        BodyRec& b = bodies_[idx];
        b.version = b.obj->transformVersion();
        for (std::uint32_t ci : b.colliders)
            colliders_[ci].version = colliders_[ci].obj->transformVersion();
    }
}

b2Body* PhysicsWorld::bodyOf(const RigidBody& rb) const {
    if (rb.slot.state != PhysicsSlot::In || rb.slot.index >= bodies_.size()) return nullptr;
    const BodyRec& b = bodies_[rb.slot.index];
    settle(b);  // whoever holds the Box2D body reads it
    return b.body;
}

bool PhysicsWorld::driveKinematic(const RigidBody& rb, const glm::vec3& worldPos, float yaw,
                                  double dt) {
    if (rb.slot.state != PhysicsSlot::In || rb.slot.index >= bodies_.size()) return false;
    const BodyRec& b = bodies_[rb.slot.index];
    b2Body* body = b.body;
    if (!body || !(dt > 0.0) || !finite(worldPos) || !std::isfinite(yaw)) return false;
    float inv = static_cast<float>(1.0 / dt);
    b2Vec2 v = inv * (phys::ground(worldPos) - positionOf(b));
    float w = phys::wrapAngle(phys::yawToAngle(yaw) - angleOf(b)) * inv;
    body->SetLinearVelocity(v);
    body->SetAngularVelocity(w);
    return true;
}

glm::vec2 PhysicsWorld::solidHalfExtents(const RigidBody& rb, glm::vec2 fallback) const {
    if (rb.slot.state != PhysicsSlot::In || rb.slot.index >= bodies_.size()) return fallback;
    const BodyRec& b = bodies_[rb.slot.index];
    if (!b.halfKnown) {
        // Asked for each vehicle by every car and passer-by in every step; kept until a
        // collider of the body joins, leaves or is measured again.
        glm::vec2 h(0.0f);
        bool any = false;
        for (std::uint32_t ci : b.colliders) {
            const ColliderRec& r = colliders_[ci];
            if (r.trigger) continue;
            phys::Aabb a = r.local.bounds();
            h.x = std::max({h.x, std::fabs(a.x0), std::fabs(a.x1)});
            h.y = std::max({h.y, std::fabs(a.y0), std::fabs(a.y1)});
            any = true;
        }
        b.half = h;
        b.halfAny = any;
        b.halfKnown = true;
    }
    return b.halfAny ? b.half : fallback;
}

}  // namespace fw
