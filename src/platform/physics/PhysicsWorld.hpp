// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The physics world of the loaded scene: a Box2D world on the ground plane for the solid
// colliders, and our own overlap pass for trigger volumes.
//
// One fixed step (Engine::fixedStep, 1/60 s of game time) runs, in this order:
//   1. rigid bodies and colliders that went live since the last step join the world;
//   2. body settings are read (kinematic flag, drag, mass, a velocity a script wrote);
//   3. the kits' hooks run (car controllers push their bodies, traffic drives its cars);
//   4. objects that a script or a kit moved carry their bodies along (teleport), and
//      kinematic bodies that touch nothing are moved by hand (Box2D would solve each as
//      an island of its own), as are dynamic ones when all are far from anything solid;
//   5. Box2D steps (when a body is left for it to solve); the bodies' poses are written
//      back to their objects;
//   6. the kits' after-step hooks (car speeds);
//   7. static colliders whose objects moved are updated;
//   8. trigger overlaps are found and the enter, exit and stay events of the step are
//      sent to the scripts, after the step, so reactions may create, move, disable and
//      destroy objects freely.
//
// Trigger volumes never touch Box2D: Box2D only makes contacts between bodies of which
// one is dynamic and only while awake, and it runs its listener inside the step, where a
// script could not safely destroy anything. Our pass meets every pair that the game needs
// (a static crop patch and a trigger on a kinematic vehicle alike) for the cost of a few
// grid look-ups per moving collider.
//
// The world's parts live in files of their own: PhysicsBodies (joining, fixtures, mass,
// settings, write-back), PhysicsTeleports (bodies moved by hand), PhysicsStatics (the
// static grid and the overlaps of a step), PhysicsContacts (trigger events).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/physics/Shapes.hpp"
#include "platform/physics/StaticGrid.hpp"

class b2World;
class b2Body;
class b2Fixture;

namespace fw {

class Collider;
class RigidBody;

// The heights a solid collider fills, as the camera sees it: a box from the ground (or its
// bottom) up to at least its height above its object; a circle all the way up.
std::pair<float, float> solidSpan(const Collider& c);

// Kits that act inside the physics step (car controllers, traffic, path followers).
class PhysicsStepHook {
  public:
    virtual ~PhysicsStepHook() = default;
    virtual void beforePhysicsStep(double /*dt*/) {}
    virtual void afterPhysicsStep(double /*dt*/) {}
};

class PhysicsWorld : public System {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The process's world (installed into the engine by installPlatformSystems()).
    static PhysicsWorld& instance();
    // False once the process's world is gone (static destruction at exit).
    static bool alive();

    void sceneLoaded(Scene& s) override;
    void sceneUnloading(Scene& s) override;
    void fixedStep(double dt) override;

    void addHook(PhysicsStepHook* h);
    void removeHook(PhysicsStepHook* h);

    // Component notifications: live means enabled and active in the hierarchy.
    void colliderLive(Collider& c);
    void colliderGone(Collider& c);
    void colliderChanged(Collider& c);
    void bodyLive(RigidBody& rb);
    void bodyGone(RigidBody& rb);

    // The Box2D body of a rigid body that is in the world (nullptr when it is not, or
    // when the body is static). For the kits.
    b2Body* bodyOf(const RigidBody& rb) const;
    // Moves a kinematic body so that it reaches a pose at the end of this step (kits
    // call it from beforePhysicsStep). Returns false when the body is not in the world.
    bool driveKinematic(const RigidBody& rb, const glm::vec3& worldPos, float yaw, double dt);
    // Half the width (x) and half the length (y) of a body's solid colliders, measured
    // from the body's origin in its own frame; `fallback` when it has none in the world.
    glm::vec2 solidHalfExtents(const RigidBody& rb, glm::vec2 fallback) const;

    // How far along the segment from `from` to `to` (0 to 1) it first meets a static
    // solid collider, taken as its footprint stood up over solidSpan() and grown by
    // `radius` all round; 1 when it meets none. A segment that starts inside one is not
    // stopped by it. The chase camera keeps out of the scenery with it (PhysicsQuery.cpp).
    float firstStaticHit(const glm::vec3& from, const glm::vec3& to, float radius = 0.0f) const;

    // What the world holds now: for tests and tools.
    std::size_t bodyCount() const;
    std::size_t colliderCount() const;
    std::size_t overlapCount() const { return pairs_.size(); }
    // The colliders whose volumes overlap this one (pairs that report trigger events).
    std::vector<Collider*> overlapping(const Collider& c) const;
    std::uint64_t stepCount() const { return steps_; }

  private:
    // The ground rotation of an object's world rotation, and its angle, as last worked out.
    struct TurnCache {
        glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
        bool known = false, finite = false;
        b2Rot rot{0.0f};
        float angle = 0.0f;
    };
    struct BodyRec {
        RigidBody* rb = nullptr;
        SceneObject* obj = nullptr;
        b2Body* body = nullptr;
        bool live = false;
        bool kinematic = false;
        int depth = 0;
        std::uint64_t version = 0;  // the object's transformVersion at the last sync
        float yaw = 0.0f;           // the object's yaw at the last sync
        float drag = -1.0f, angularDrag = -1.0f, mass = -1.0f;
        glm::vec3 velocityOut{0.0f};  // what we last wrote into rb->velocity
        float angularOut = 0.0f;
        b2Vec2 lastPos{0.0f, 0.0f};
        float lastAngle = 0.0f;
        std::vector<std::uint32_t> colliders;
        // What the shapes of its colliders in its own frame depend on besides their own
        // objects: the object's scale and parent, and that it turns only about +y. A move
        // that keeps these carries the colliders along unchanged; `basis` counts changes.
        glm::vec3 scale{1.0f};
        const SceneObject* parent = nullptr;
        std::uint64_t parentVersion = 0;
        bool upright = false;
        std::uint32_t basis = 0;
        // A kinematic body's place when Box2D's copy lags behind (stale): see
        // restKinematics.
        mutable bool stale = false;
        b2Vec2 pose{0.0f, 0.0f};
        float poseAngle = 0.0f;
        // solidHalfExtents, once asked.
        mutable bool halfKnown = false, halfAny = false;
        mutable glm::vec2 half{0.0f};
        TurnCache turn;
        bool teleported = false;  // placed by a script or kit in this step
    };
    struct ColliderRec {
        Collider* c = nullptr;
        SceneObject* obj = nullptr;
        SceneObject* owner = nullptr;  // the rigid body's object, when not obj itself
        std::int32_t body = -1;        // index into bodies_, -1 when static
        std::uint32_t serial = 0;
        bool live = false;
        bool trigger = false;
        bool dirty = false;
        phys::Shape2 local;  // body colliders: in the body's frame; statics: in the world
        phys::Shape2 world;
        phys::Aabb box;
        std::uint64_t version = 0;
        b2Fixture* fixture = nullptr;
        b2Body* own = nullptr;  // a moving static's body of its own (carryStatic)
        phys::StaticGrid::CellRange cells;
        std::uint32_t staticPos = 0;  // index in statics_
        // Whether the objects that hear of its contacts carry scripts, as of a count of
        // their components (a script added later is noticed by the count).
        std::size_t objComponents = ~std::size_t(0), ownerComponents = ~std::size_t(0);
        bool objScripted = false, ownerScripted = false;
        bool inGrid = false;
        bool outside = false;  // beyond the grid's area (kept in a border cell)
        std::uint32_t stamp = 0;
        // Body colliders: the body's basis and the collider object's own transform (when
        // it is a child of the body's object) as of the last measure.
        std::uint32_t basis = ~std::uint32_t(0);
        Transform rel;
    };
    struct PairRec {
        std::uint64_t key = 0;
        std::uint32_t a = 0, b = 0;
        bool entered = false;
    };
    struct Event {
        TriggerPhase phase = TriggerPhase::Enter;
        std::uint32_t a = 0, b = 0;
        std::uint32_t serialA = 0, serialB = 0;
        SceneObject* recv[4] = {};
        Collider* other[4] = {};
        int count = 0;
    };

    void clearAll();
    void createWorld();
    void rescan(Scene& s);
    void resolvePending();
    void addBody(RigidBody& rb);
    void addCollider(Collider& c);
    void removeCollider(std::uint32_t idx, bool queueExits);
    void removeBody(std::uint32_t idx);
    void detachColliders(std::uint32_t bodyIdx, bool requeue);
    void applyMass(BodyRec& b);
    void makeFixture(ColliderRec& r);
    void dropFixture(ColliderRec& r);
    b2Body* hostOf(const ColliderRec& r) const;
    void carryStatic(ColliderRec& r);
    void measureCollider(ColliderRec& r);
    void updateBasis(BodyRec& b);
    b2Transform frameOfBody(BodyRec& b, float& angle);
    bool carriedAlong(const ColliderRec& r, const BodyRec& b) const;
    void updateStaticShape(std::uint32_t idx);
    void syncSettings();
    void syncTeleports();
    // Returns whether anything is left for Box2D to solve.
    bool restKinematics(float h);
    // Moves every dynamic body by hand when all are free of solids (and every kinematic
    // one rests); returns whether it did, and Box2D need not step.
    bool moveFreeBodies(float h);
    bool freeOfSolids(const BodyRec& b) const;
    void wakeKinematics();
    void settle(const BodyRec& b) const;
    b2Vec2 positionOf(const BodyRec& b) const;
    float angleOf(const BodyRec& b) const;
    void writeBack();
    void refreshStatics();
    void rebuildGrid();
    void findPairs();
    void collectEvents();
    void dispatch();
    Event makeEvent(TriggerPhase phase, std::uint32_t a, std::uint32_t b);
    bool eventValid(const Event& e) const;
    static std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
        return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
    }

    Scene* scene_ = nullptr;
    std::unique_ptr<b2World> world_;
    b2Body* ground_ = nullptr;
    std::vector<PhysicsStepHook*> hooks_;

    std::vector<BodyRec> bodies_;
    std::vector<std::uint32_t> freeBodies_;
    std::vector<std::uint32_t> bodyOrder_;  // live bodies, parents before children
    bool bodyOrderDirty_ = false;
    std::vector<ColliderRec> colliders_;
    std::vector<std::uint32_t> freeColliders_;
    std::uint32_t serial_ = 0;

    std::vector<RigidBody*> pendingBodies_;
    std::vector<Collider*> pendingColliders_;

    // Statics: polled for moves (a compact list, as the poll reads every one of them each
    // step), found through the grid.
    struct StaticWatch {
        const SceneObject* obj;
        std::uint64_t version;
        std::uint32_t idx;
    };
    std::vector<StaticWatch> statics_;
    phys::StaticGrid grid_;
    bool gridDirty_ = false;
    std::size_t outside_ = 0;
    std::uint32_t stamp_ = 0;

    // Overlaps: last step's pairs (sorted by key) and this step's.
    std::vector<PairRec> pairs_;
    std::vector<PairRec> found_;
    std::vector<std::uint32_t> movers_, moverTriggers_;

    std::vector<Event> events_;
    std::uint64_t steps_ = 0;

    // Kinematic bodies moved by hand through this step, with the velocity they had.
    struct Resting {
        std::uint32_t idx;
        b2Vec2 v;
        float w;
    };
    std::vector<Resting> resting_;
    std::vector<phys::Aabb> nearBoxes_;
    // Dynamic bodies moved by hand in this step (moveFreeBodies).
    struct Move {
        b2Body* body;
        b2Vec2 c, v;
        float a, w;
    };
    std::vector<Move> moves_;
    std::uint32_t skipped_ = 0;  // steps in a row without a Box2D step
};

}  // namespace fw
