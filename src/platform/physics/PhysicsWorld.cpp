#include "platform/physics/PhysicsWorld.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Process.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"

namespace fw {

namespace {

bool g_alive = false;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kMinExtent = 0.005f;  // Box2D needs a polygon with some area
constexpr float kMaxExtent = 1.0e5f;
constexpr float kFarAway = 1.0e7f;  // where a shape with a broken position is kept
// How near (m) a kinematic body's box may come to a dynamic body's before Box2D is told
// where it is: more than both can move in a step, and than Box2D's margins.
constexpr float kNearby = 8.0f;

int depthOf(const SceneObject* o) {
    int d = 0;
    for (o = o->parent(); o; o = o->parent()) ++d;
    return d;
}

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float extent(float v) {
    v = std::fabs(v);
    if (!std::isfinite(v)) return kMinExtent;
    return std::clamp(v, kMinExtent, kMaxExtent);
}

float nonNegative(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

// Whether a box lies where the grid may be laid over it (an object at 1e11 would stretch
// the grid's cells over everything).
bool nearby(const phys::Aabb& b) {
    const float lim = kFarAway * 0.5f;
    return std::fabs(b.x0) < lim && std::fabs(b.y0) < lim && std::fabs(b.x1) < lim &&
           std::fabs(b.y1) < lim;
}

bool isCircle(const Collider& c) {
    return c.shape == "circle";
}

// The collider's footprint in the world, from its object's world transform.
phys::Shape2 footprint(const Collider& c) {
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
b2Transform frameOf(const SceneObject& o) {
    glm::vec3 p = o.worldPosition();
    float yaw = phys::yawOf(o.worldRotation());
    if (!finite(p) || !std::isfinite(yaw)) return b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f));
    return b2Transform(phys::ground(p), b2Rot(phys::yawToAngle(yaw)));
}

bool sameShape(const phys::Shape2& a, const phys::Shape2& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-5f; };
    return a.kind == b.kind && near(a.c.x, b.c.x) && near(a.c.y, b.c.y) && near(a.q.s, b.q.s) &&
           near(a.q.c, b.q.c) && near(a.hx, b.hx) && near(a.hy, b.hy) && near(a.r, b.r);
}

bool hasScript(const SceneObject& o) {
    for (auto& c : o.components())
        if (dynamic_cast<Behaviour*>(c.get())) return true;
    return false;
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
    g_alive = true;
}

PhysicsWorld::~PhysicsWorld() {
    g_alive = false;
    world_.reset();
}

PhysicsWorld& PhysicsWorld::instance() {
    static PhysicsWorld w;
    return w;
}

bool PhysicsWorld::alive() {
    return g_alive;
}

void PhysicsWorld::addHook(PhysicsStepHook* h) {
    if (std::find(hooks_.begin(), hooks_.end(), h) == hooks_.end()) hooks_.push_back(h);
}

void PhysicsWorld::removeHook(PhysicsStepHook* h) {
    std::erase(hooks_, h);
}

// ---- scene lifetime --------------------------------------------------------------------

void PhysicsWorld::clearAll() {
    for (auto& b : bodies_)
        if (b.live) b.rb->slot.state = PhysicsSlot::Out;
    for (auto& r : colliders_)
        if (r.live) r.c->slot.state = PhysicsSlot::Out;
    for (RigidBody* rb : pendingBodies_) rb->slot.state = PhysicsSlot::Out;
    for (Collider* c : pendingColliders_) c->slot.state = PhysicsSlot::Out;
    bodies_.clear();
    freeBodies_.clear();
    bodyOrder_.clear();
    colliders_.clear();
    freeColliders_.clear();
    pendingBodies_.clear();
    pendingColliders_.clear();
    statics_.clear();
    grid_.clear();
    gridDirty_ = false;
    outside_ = 0;
    pairs_.clear();
    found_.clear();
    events_.clear();
    ground_ = nullptr;
    world_.reset();
    scene_ = nullptr;
}

void PhysicsWorld::createWorld() {
    world_ = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    // Nothing sleeps: a parked vehicle must still answer a script that moves it, and the
    // handful of bodies costs little awake.
    world_->SetAllowSleeping(false);
    b2BodyDef def;
    ground_ = world_->CreateBody(&def);
}

void PhysicsWorld::sceneLoaded(Scene& s) {
    clearAll();
    createWorld();
    scene_ = &s;
    rescan(s);
    resolvePending();
}

void PhysicsWorld::sceneUnloading(Scene&) {
    clearAll();
}

void PhysicsWorld::rescan(Scene& s) {
    s.forEachObject([this](SceneObject& o) {
        for (auto& c : o.components()) {
            if (!c->live()) continue;
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()))
                bodyLive(*rb);
            else if (auto* col = dynamic_cast<Collider*>(c.get()))
                colliderLive(*col);
        }
    });
}

// ---- notifications ---------------------------------------------------------------------

void PhysicsWorld::colliderLive(Collider& c) {
    if (!scene_ || c.obj().scene() != scene_ || c.slot.state != PhysicsSlot::Out) return;
    c.slot.state = PhysicsSlot::Pending;
    pendingColliders_.push_back(&c);
}

void PhysicsWorld::colliderGone(Collider& c) {
    if (!scene_) return;
    if (c.slot.state == PhysicsSlot::Pending)
        c.slot.state = PhysicsSlot::Out;
    else if (c.slot.state == PhysicsSlot::In)
        removeCollider(c.slot.index, true);
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (!scene_ || c.slot.state != PhysicsSlot::In) return;
    ColliderRec& r = colliders_[c.slot.index];
    r.dirty = true;
    if (r.body < 0) statics_[r.staticPos].version = ~std::uint64_t(0);
}

void PhysicsWorld::bodyLive(RigidBody& rb) {
    if (!scene_ || rb.obj().scene() != scene_ || rb.slot.state != PhysicsSlot::Out) return;
    rb.slot.state = PhysicsSlot::Pending;
    pendingBodies_.push_back(&rb);
}

void PhysicsWorld::bodyGone(RigidBody& rb) {
    if (!scene_) return;
    if (rb.slot.state == PhysicsSlot::Pending)
        rb.slot.state = PhysicsSlot::Out;
    else if (rb.slot.state == PhysicsSlot::In)
        removeBody(rb.slot.index);
}

// ---- joining and leaving ---------------------------------------------------------------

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
                if (auto* other = dynamic_cast<RigidBody*>(comp.get()); other && other->live()) {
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
            auto* rb = dynamic_cast<RigidBody*>(comp.get());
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

void PhysicsWorld::makeFixture(ColliderRec& r) {
    b2FixtureDef fd;
    fd.friction = 0.3f;
    fd.restitution = 0.05f;
    fd.density = 0.0f;  // the body's mass comes from its RigidBody
    b2PolygonShape poly;
    b2CircleShape circle;
    const phys::Shape2& s = r.local;
    if (s.kind == phys::Shape2::Circle) {
        circle.m_p = s.c;
        circle.m_radius = s.r;
        fd.shape = &circle;
    } else {
        poly.SetAsBox(s.hx, s.hy, s.c, s.q.GetAngle());
        fd.shape = &poly;
    }
    b2Body* host = r.body >= 0 ? bodies_[r.body].body : ground_;
    r.fixture = host->CreateFixture(&fd);
}

void PhysicsWorld::dropFixture(ColliderRec& r) {
    if (!r.fixture) return;
    b2Body* host = r.body >= 0 ? bodies_[r.body].body : ground_;
    host->DestroyFixture(r.fixture);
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

// ---- the step --------------------------------------------------------------------------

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

void PhysicsWorld::syncTeleports() {
    for (std::uint32_t idx : bodyOrder_) {
        BodyRec& b = bodies_[idx];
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
    for (std::uint32_t idx : bodyOrder_) {
        const BodyRec& b = bodies_[idx];
        if (b.body->GetType() != b2_dynamicBody) continue;
        solve = true;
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
        bool near = body->GetContactList() || b2Dot(move, move) > b2_maxTranslationSquared ||
                    turn * turn > b2_maxRotationSquared ||
                    body->GetLocalCenter() != b2Vec2(0.0f, 0.0f);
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

void PhysicsWorld::updateStaticShape(std::uint32_t idx) {
    ColliderRec& r = colliders_[idx];
    bool wasTrigger = r.trigger;
    phys::Shape2 before = r.world;
    measureCollider(r);
    if (r.inGrid) {
        phys::StaticGrid::CellRange cells = grid_.rangeOf(r.box);
        if (cells.x0 != r.cells.x0 || cells.y0 != r.cells.y0 || cells.x1 != r.cells.x1 ||
            cells.y1 != r.cells.y1) {
            grid_.remove(idx, r.cells);
            grid_.insert(idx, cells);
            r.cells = cells;
        }
        bool outside = !grid_.covers(r.box);
        if (outside != r.outside) {
            r.outside = outside;
            outside ? ++outside_ : --outside_;
            if (outside_ > std::max<std::size_t>(8, statics_.size() / 8)) gridDirty_ = true;
        }
    }
    if (r.trigger != wasTrigger || (!r.trigger && !sameShape(before, r.world))) {
        dropFixture(r);
        if (!r.trigger) makeFixture(r);
    }
}

void PhysicsWorld::rebuildGrid() {
    gridDirty_ = false;
    outside_ = 0;
    grid_.clear();
    if (statics_.empty()) return;
    phys::Aabb area{};
    float sum = 0.0f;
    std::size_t n = 0;
    for (const StaticWatch& w : statics_) {
        const phys::Aabb& b = colliders_[w.idx].box;
        if (!nearby(b)) continue;  // a broken or far-off position: kept in a border cell
        if (n == 0) area = b;
        area.x0 = std::min(area.x0, b.x0), area.y0 = std::min(area.y0, b.y0);
        area.x1 = std::max(area.x1, b.x1), area.y1 = std::max(area.y1, b.y1);
        sum += std::max(b.x1 - b.x0, b.y1 - b.y0);
        ++n;
    }
    float cell = n ? std::clamp(2.0f * sum / static_cast<float>(n), 1.0f, 64.0f) : 1.0f;
    area.x0 -= cell, area.y0 -= cell, area.x1 += cell, area.y1 += cell;
    grid_.reset(area, cell);
    for (const StaticWatch& w : statics_) {
        ColliderRec& r = colliders_[w.idx];
        r.cells = grid_.rangeOf(r.box);
        grid_.insert(w.idx, r.cells);
        r.inGrid = true;
        r.outside = !grid_.covers(r.box);
        if (r.outside) ++outside_;
    }
}

void PhysicsWorld::refreshStatics() {
    for (StaticWatch& w : statics_) {
        if (w.obj->transformVersion() == w.version) continue;
        updateStaticShape(w.idx);
        w.version = colliders_[w.idx].version;
    }
    if (gridDirty_) rebuildGrid();
}

void PhysicsWorld::findPairs() {
    found_.clear();
    movers_.clear();
    moverTriggers_.clear();
    for (std::uint32_t idx : bodyOrder_) {
        const BodyRec& b = bodies_[idx];
        const b2Transform xf =
            b.stale ? b2Transform(b.pose, b2Rot(b.poseAngle)) : b.body->GetTransform();
        for (std::uint32_t ci : b.colliders) {
            ColliderRec& r = colliders_[ci];
            r.world = phys::transformed(xf, r.local);
            r.box = r.world.bounds();
            movers_.push_back(ci);
            if (r.trigger) moverTriggers_.push_back(ci);
        }
    }
    // Moving colliders against the statics near them.
    for (std::uint32_t mi : movers_) {
        const ColliderRec& m = colliders_[mi];
        const std::uint32_t stamp = ++stamp_;
        grid_.query(m.box, [&](std::uint32_t si) {
            ColliderRec& s = colliders_[si];
            if (s.stamp == stamp) return;
            s.stamp = stamp;
            if (!m.trigger && !s.trigger) return;
            if (!m.box.overlaps(s.box) || !phys::overlap(m.world, s.world)) return;
            found_.push_back({pairKey(mi, si), std::min(mi, si), std::max(mi, si), false});
        });
    }
    // Moving triggers against the other moving colliders (not those of their own body).
    for (std::uint32_t ti : moverTriggers_) {
        const ColliderRec& t = colliders_[ti];
        for (std::uint32_t mi : movers_) {
            if (mi == ti) continue;
            const ColliderRec& m = colliders_[mi];
            if (m.body == t.body) continue;
            if (m.trigger && mi < ti) continue;  // a pair of triggers is found once
            if (!t.box.overlaps(m.box) || !phys::overlap(t.world, m.world)) continue;
            found_.push_back({pairKey(ti, mi), std::min(ti, mi), std::max(ti, mi), false});
        }
    }
    std::sort(found_.begin(), found_.end(),
              [](const PairRec& x, const PairRec& y) { return x.key < y.key; });
}

PhysicsWorld::Event PhysicsWorld::makeEvent(TriggerPhase phase, std::uint32_t a, std::uint32_t b) {
    ColliderRec& A = colliders_[a];
    ColliderRec& B = colliders_[b];
    // Objects without scripts are left out (a crop patch has none).
    auto scripted = [](SceneObject* o, std::size_t& count, bool& flag) {
        if (!o) return false;
        if (o->components().size() != count) {
            count = o->components().size();
            flag = hasScript(*o);
        }
        return flag;
    };
    Event e;
    e.phase = phase;
    e.a = a;
    e.b = b;
    e.serialA = A.serial;
    e.serialB = B.serial;
    auto add = [&e](SceneObject* receiver, Collider* other) {
        if (!receiver) return;
        for (int k = 0; k < e.count; ++k)
            if (e.recv[k] == receiver && e.other[k] == other) return;
        e.recv[e.count] = receiver;
        e.other[e.count] = other;
        ++e.count;
    };
    if (scripted(A.obj, A.objComponents, A.objScripted)) add(A.obj, B.c);
    if (scripted(A.owner, A.ownerComponents, A.ownerScripted)) add(A.owner, B.c);
    if (scripted(B.obj, B.objComponents, B.objScripted)) add(B.obj, A.c);
    if (scripted(B.owner, B.ownerComponents, B.ownerScripted)) add(B.owner, A.c);
    return e;
}

void PhysicsWorld::collectEvents() {
    // Exits, then enters, then a stay for every pair that overlaps after this step.
    std::vector<PairRec> next;
    next.reserve(found_.size());
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < found_.size()) {
        if (j == found_.size() || (i < pairs_.size() && pairs_[i].key < found_[j].key)) {
            if (pairs_[i].entered)
                events_.push_back(makeEvent(TriggerPhase::Exit, pairs_[i].a, pairs_[i].b));
            ++i;
        } else if (i == pairs_.size() || found_[j].key < pairs_[i].key) {
            next.push_back(found_[j]);
            ++j;
        } else {
            next.push_back(pairs_[i]);
            ++i;
            ++j;
        }
    }
    pairs_.swap(next);
    for (const PairRec& p : pairs_)
        if (!p.entered) events_.push_back(makeEvent(TriggerPhase::Enter, p.a, p.b));
    for (const PairRec& p : pairs_) events_.push_back(makeEvent(TriggerPhase::Stay, p.a, p.b));
}

bool PhysicsWorld::eventValid(const Event& e) const {
    const ColliderRec& a = colliders_[e.a];
    const ColliderRec& b = colliders_[e.b];
    return a.live && b.live && a.serial == e.serialA && b.serial == e.serialB;
}

void PhysicsWorld::dispatch() {
    // Reactions may add events (exits of what they disable or destroy): index, not iterate.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event e = events_[i];
        if (e.phase != TriggerPhase::Exit) {
            if (!eventValid(e)) continue;  // a collider went away earlier in this batch
            if (e.phase == TriggerPhase::Enter) {
                std::uint64_t key = pairKey(e.a, e.b);
                auto it =
                    std::lower_bound(pairs_.begin(), pairs_.end(), key,
                                     [](const PairRec& p, std::uint64_t k) { return p.key < k; });
                if (it == pairs_.end() || it->key != key || it->entered) continue;
                it->entered = true;
            }
        }
        for (int k = 0; k < e.count; ++k) {
            SceneObject& receiver = *e.recv[k];
            if (receiver.destroyed()) continue;
            Engine::sendTrigger(e.phase, receiver, *e.other[k]);
        }
    }
    events_.clear();
}

void PhysicsWorld::fixedStep(double dt) {
    if (!scene_ || !world_ || !(dt > 0.0)) return;
    ++steps_;
    resolvePending();
    syncSettings();
    for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->beforePhysicsStep(dt);
    resolvePending();  // a hook may have made something live
    syncTeleports();
    // With no dynamic body and every kinematic one moved by hand, Box2D has nothing to
    // solve and no contact to make (one of a contact's bodies is always dynamic).
    if (restKinematics(static_cast<float>(dt)))
        world_->Step(static_cast<float>(dt), kVelocityIterations, kPositionIterations);
    wakeKinematics();
    writeBack();
    for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->afterPhysicsStep(dt);
    refreshStatics();
    findPairs();
    collectEvents();
    dispatch();
}

// ---- queries ---------------------------------------------------------------------------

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

std::size_t PhysicsWorld::bodyCount() const {
    return bodies_.size() - freeBodies_.size();
}

std::size_t PhysicsWorld::colliderCount() const {
    return colliders_.size() - freeColliders_.size();
}

std::vector<Collider*> PhysicsWorld::overlapping(const Collider& c) const {
    std::vector<Collider*> out;
    if (c.slot.state != PhysicsSlot::In) return out;
    std::uint32_t idx = c.slot.index;
    for (const PairRec& p : pairs_) {
        if (p.a == idx)
            out.push_back(colliders_[p.b].c);
        else if (p.b == idx)
            out.push_back(colliders_[p.a].c);
    }
    return out;
}

}  // namespace fw
