// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kits/KitSystem.hpp"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/kits/CameraClearance.hpp"
#include "platform/kits/PathFollower.hpp"
#include "platform/kits/SoundCues.hpp"
#include "platform/kits/TrafficKit.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/Shapes.hpp"

namespace fw {

namespace {

bool g_kitAlive = false;

// A vehicle against scenery (anything solid that is not itself pushed: fences, bales,
// walls, traffic): the contact lets it scrape along instead of holding it, and the wheels
// keep turning it at no less than this creep (m/s) while the throttle is held.
constexpr float kScrapeFriction = 0.02f;
constexpr float kContactCreep = 5.5f;
// A vehicle this close (m) to scenery still counts as against it. Swinging round at a
// fence, its nose lifts off by a centimetre or two every few steps; were the creep to stop
// then, it would stand until the throttle pressed it back on, turning half as fast and
// crawling at walking pace for seconds.
constexpr float kScrapeGap = 0.05f;

// The normals (out of the obstacle, towards the body) of the body's contacts with scenery,
// at most a few, and whether it stands against scenery at all (touching it, or all but);
// makes each contact a low-friction one on the way.
struct SceneryContacts {
    b2Vec2 normal[4];
    int count = 0;
    bool against = false;
};

// Whether two fixtures stand apart by less than kScrapeGap.
bool nearlyTouching(const b2Contact& c) {
    b2DistanceInput in;
    in.proxyA.Set(c.GetFixtureA()->GetShape(), c.GetChildIndexA());
    in.proxyB.Set(c.GetFixtureB()->GetShape(), c.GetChildIndexB());
    in.transformA = c.GetFixtureA()->GetBody()->GetTransform();
    in.transformB = c.GetFixtureB()->GetBody()->GetTransform();
    in.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance < kScrapeGap;
}

SceneryContacts touchedScenery(b2Body& body) {
    SceneryContacts out;
    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (e->other->GetType() == b2_dynamicBody) continue;
        if (!c->IsTouching()) {
            out.against = out.against || nearlyTouching(*c);
            continue;
        }
        out.against = true;
        c->SetFriction(kScrapeFriction);
        if (out.count == 4) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        out.normal[out.count++] = c->GetFixtureA()->GetBody() == &body ? -wm.normal : wm.normal;
    }
    return out;
}

const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

// A vehicle running into scenery is heard by the impulse that stopped it (the speed into
// the obstacle its wheels gave it at the last step): from a walking pace's knock to full
// volume at a heavy tractor's 10 km/h into a wall. Once against it, the wheels no longer
// push into it (driveCars), so a scrape along it is not a knock.
constexpr float kKnockSpeed = 1.0f;        // m/s into the obstacle
constexpr float kLoudestKnock = 12000.0f;  // N·s
void knocks(const CarController& car, const SceneryContacts& pressed, b2Vec2 v, float mass) {
    float into = 0.0f;
    for (int k = 0; k < pressed.count; ++k) into = std::max(into, -b2Dot(v, pressed.normal[k]));
    if (into < kKnockSpeed) return;
    const float impulse = mass * into;
    cueSound({"hit", car.obj().worldPosition(), std::clamp(impulse / kLoudestKnock, 0.15f, 1.0f)});
}

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
float unit(float v) {
    return std::clamp(finiteOr(v, 0.0f), -1.0f, 1.0f);
}

// A rotation whose +z axis points along dir, with +y as near to up as it can be.
glm::quat lookRotation(const glm::vec3& dir) {
    float len = glm::length(dir);
    if (!(len > 1e-6f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 f = dir / len;
    glm::vec3 up = std::fabs(f.y) > 0.999f ? glm::vec3(0.0f, 0.0f, 1.0f) : kUp;
    glm::vec3 x = glm::normalize(glm::cross(up, f));
    glm::vec3 y = glm::cross(f, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, f)));
}

RigidBody* bodyOn(const SceneObject& o) {
    RigidBody* rb = o.get<RigidBody>();
    return rb && rb->live() ? rb : nullptr;
}

glm::vec2 halfExtentsOf(const SceneObject& o, glm::vec2 fallback) {
    if (RigidBody* rb = bodyOn(o)) return PhysicsWorld::instance().solidHalfExtents(*rb, fallback);
    return fallback;
}

glm::vec2 groundPos(const glm::vec3& p) {
    return glm::vec2(p.x, p.z);
}

}  // namespace

// The footprint of what may stand in a car's way: its centre on the ground and its half
// width and half length.
struct KitSystem::Obstacle {
    const void* who;
    glm::vec2 pos;
    glm::vec2 half;
    glm::vec3 world;  // its place in the world
};

// A closed loop of road points in the world, with the distance to each from point 0.
struct KitSystem::TrafficLoop {
    std::vector<glm::vec3> pts;
    std::vector<float> cum;  // cum[i]: distance from point 0 to point i; cum[n] = total
    float total = 0.0f;
    // What the loop was built from: the car's waypoints, in the space of its parent as it
    // stood then (a parent's version changes whenever it or one above it moves).
    std::vector<glm::vec3> source;
    const SceneObject* parent = nullptr;
    std::uint64_t parentVersion = 0;
    bool built = false;
    // The car's rigid body, as found among its object's components (looked for again
    // when the object or its number of components changes).
    const SceneObject* owner = nullptr;
    std::size_t components = ~std::size_t(0);
    RigidBody* rb = nullptr;

    RigidBody* body(const SceneObject& o) {
        if (&o != owner || o.components().size() != components) {
            owner = &o;
            components = o.components().size();
            rb = o.get<RigidBody>();
        }
        return rb && rb->live() ? rb : nullptr;
    }

    // Builds the loop again only when the car's waypoints or its parent's place changed.
    void update(const TrafficCar& car) {
        const SceneObject* p = car.obj().parent();
        const std::uint64_t v = p ? p->transformVersion() : 0;
        // Compared bit for bit: equal bits build the same loop (and a sign of zero or a NaN
        // that compares differently only costs a rebuild).
        const std::vector<glm::vec3>& w = car.waypoints;
        if (built && p == parent && v == parentVersion && source.size() == w.size() &&
            (w.empty() || std::memcmp(source.data(), w.data(), w.size() * sizeof(glm::vec3)) == 0))
            return;
        build(car);
        source = car.waypoints;
        parent = p;
        parentVersion = v;
        built = true;
    }

    void build(const TrafficCar& car) {
        pts.clear();
        cum.clear();
        const SceneObject* parent = car.obj().parent();
        glm::mat4 m = parent ? parent->worldMatrix() : glm::mat4(1.0f);
        for (const glm::vec3& w : car.waypoints)
            pts.push_back(parent ? glm::vec3(m * glm::vec4(w, 1.0f)) : w);
        total = 0.0f;
        cum.push_back(0.0f);
        for (std::size_t i = 0; i < pts.size(); ++i) {
            glm::vec3 d = pts[(i + 1) % pts.size()] - pts[i];
            total += std::sqrt(d.x * d.x + d.z * d.z);
            cum.push_back(total);
        }
    }
    float wrap(float s) const {
        // A car's progress is nearly always within the loop or just past its end, where
        // the answer needs no division (fmod is exact, and so is s - total by Sterbenz's
        // lemma): the same values for a fraction of the cost.
        if (s >= 0.0f && s < total) return s;
        if (s >= total && s < 2.0f * total) return s - total;
        s = std::fmod(s, total);
        return s < 0.0f ? s + total : s;
    }
    glm::vec3 at(float s) const {
        s = wrap(s);
        std::size_t i =
            static_cast<std::size_t>(std::upper_bound(cum.begin(), cum.end(), s) - cum.begin());
        i = std::clamp<std::size_t>(i, 1, pts.size()) - 1;
        float len = cum[i + 1] - cum[i];
        float t = len > 1e-6f ? (s - cum[i]) / len : 0.0f;
        return pts[i] + (pts[(i + 1) % pts.size()] - pts[i]) * t;
    }
    // The distance along the loop of the point nearest to p.
    float project(const glm::vec3& p) const {
        float best = 1e30f, along = 0.0f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            glm::vec2 a = groundPos(pts[i]), b = groundPos(pts[(i + 1) % pts.size()]);
            glm::vec2 ab = b - a, q = groundPos(p);
            float l2 = glm::dot(ab, ab);
            float t = l2 > 1e-12f ? std::clamp(glm::dot(q - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
            glm::vec2 c = a + ab * t;
            float d2 = glm::dot(q - c, q - c);
            if (d2 < best) {
                best = d2;
                along = cum[i] + t * (cum[i + 1] - cum[i]);
            }
        }
        return along;
    }
};

KitSystem::KitSystem() {
    g_kitAlive = true;
}
KitSystem::~KitSystem() {
    g_kitAlive = false;
}

KitSystem& KitSystem::instance() {
    static KitSystem k;
    return k;
}

bool KitSystem::alive() {
    return g_kitAlive;
}

template <class T>
void KitSystem::joinList(std::vector<T*>& list, T* c) {
    // Only the loaded scene's components; the whole scene is read when it is installed.
    if (!scene_ || c->obj().scene() != scene_) return;
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}

void KitSystem::join(CarController* c) {
    joinList(cars_, c);
}
void KitSystem::leave(CarController* c) {
    std::erase(cars_, c);
    driven_.erase(c);
}
void KitSystem::join(ChaseCamera* c) {
    joinList(cameras_, c);
}
void KitSystem::leave(ChaseCamera* c) {
    std::erase(cameras_, c);
}
void KitSystem::join(DrivingControls* c) {
    joinList(controls_, c);
}
void KitSystem::leave(DrivingControls* c) {
    std::erase(controls_, c);
}
void KitSystem::join(PathFollower* c) {
    joinList(followers_, c);
}
void KitSystem::leave(PathFollower* c) {
    std::erase(followers_, c);
}
void KitSystem::join(Pedestrian* c) {
    joinList(walkers_, c);
}
void KitSystem::leave(Pedestrian* c) {
    std::erase(walkers_, c);
}
void KitSystem::join(TrafficCar* c) {
    const std::size_t before = traffic_.size();
    joinList(traffic_, c);
    if (traffic_.size() != before) loops_.push_back(std::make_unique<TrafficLoop>());
}
void KitSystem::leave(TrafficCar* c) {
    auto it = std::find(traffic_.begin(), traffic_.end(), c);
    if (it == traffic_.end()) return;
    loops_.erase(loops_.begin() + (it - traffic_.begin()));
    traffic_.erase(it);
}

void KitSystem::sceneLoaded(Scene& s) {
    sceneUnloading(s);
    scene_ = &s;
    s.forEachObject([this](SceneObject& o) {
        for (auto& c : o.components()) {
            if (!c->live()) continue;
            Component* p = c.get();
            if (auto* x = detail::componentAs<CarController>(p))
                join(x);
            else if (auto* x = detail::componentAs<ChaseCamera>(p))
                join(x);
            else if (auto* x = detail::componentAs<DrivingControls>(p))
                join(x);
            else if (auto* x = detail::componentAs<PathFollower>(p))
                join(x);
            else if (auto* x = detail::componentAs<Pedestrian>(p))
                join(x);
            else if (auto* x = detail::componentAs<TrafficCar>(p))
                join(x);
        }
    });
}

void KitSystem::sceneUnloading(Scene&) {
    scene_ = nullptr;
    cars_.clear();
    driven_.clear();
    cameras_.clear();
    controls_.clear();
    followers_.clear();
    walkers_.clear();
    traffic_.clear();
    loops_.clear();
    playerCache_ = {};
}

bool KitSystem::hasCar(const CarController* c) const {
    return std::find(cars_.begin(), cars_.end(), c) != cars_.end();
}

SceneObject* KitSystem::playerVehicle() const {
    for (CarController* c : cars_)
        if (c->obj().tag == "Player" && !c->obj().destroyed()) return c->object();
    if (!scene_) return nullptr;
    // Walking a large scene every frame (a level before its vehicle is placed) costs more
    // than the rest of the kits together: the objects tagged "Player" are noted once, and
    // the scene is walked again only when it gains or loses objects.
    PlayerCache& pc = playerCache_;
    const std::size_t roots = scene_->roots().size(), behaviours = scene_->behaviours().size(),
                      destroyed = scene_->destroyedCount();
    if (!pc.valid || pc.roots != roots || pc.behaviours != behaviours ||
        pc.destroyed != destroyed) {
        pc.candidates.clear();
        scene_->forEachObject([&pc](SceneObject& o) {
            if (o.tag == "Player") pc.candidates.push_back(&o);
        });
        pc.valid = true;
        pc.roots = roots;
        pc.behaviours = behaviours;
        pc.destroyed = destroyed;
    }
    for (SceneObject* o : pc.candidates)
        if (!o->destroyed() && o->tag == "Player" && o->activeInHierarchy()) return o;
    return nullptr;
}

// ---- inside the physics step -----------------------------------------------------------

void KitSystem::beforePhysicsStep(double dt) {
    driveCars(dt);
    driveTraffic(dt);
    moveWalkers(dt);
    moveFollowers(dt);
}

void KitSystem::afterPhysicsStep(double dt) {
    measureCars(dt);
}

namespace {

// One fixed step of the car's speed along its facing (m/s), under a maximum speed (km/h):
// drive, brakes, rolling resistance and the limits, for a body of this mass. The showroom's
// figures come from the same step as the driving.
float forwardSpeedStep(const CarController& car, float maxKmh, float mass, float vf, float throttle,
                       float brake, float h) {
    const float t = unit(throttle);
    const float b = std::clamp(finiteOr(brake, 0.0f), 0.0f, 1.0f);
    const float vmax = std::max(finiteOr(maxKmh, 0.0f), 0.0f) / 3.6f;
    const float vrev = std::max(finiteOr(car.reverseSpeed, 0.0f), 0.0f) / 3.6f;
    const float accel = std::max(finiteOr(car.engineForce, 0.0f), 0.0f) / mass;
    const float stopping = std::max(finiteOr(car.brakeForce, 0.0f), 0.0f) / mass;

    // Drive: full force until close to the limit, then tapering to nothing at it, so
    // the vehicle settles at its maximum speed instead of overshooting it.
    float drive = 0.0f, resist = 0.0f;
    if (t > 0.0f) {
        if (vf < -0.3f)
            resist += stopping * t;  // rolling back: the throttle brakes first
        else
            drive += accel * t * std::clamp((vmax - vf) / std::max(0.5f, 0.12f * vmax), 0.0f, 1.0f);
    } else if (t < 0.0f) {
        if (vf > 0.3f)
            resist += stopping * -t;
        else
            drive -=
                accel * -t * std::clamp((vrev + vf) / std::max(0.5f, 0.12f * vrev), 0.0f, 1.0f);
    }
    resist += stopping * b;
    resist += std::max(finiteOr(car.rollingResistance, 0.0f), 0.0f);
    if (t == 0.0f) resist += std::max(finiteOr(car.engineBraking, 0.0f), 0.0f);

    float nv = vf + drive * h;
    // One step of drive never carries past the limit (a light vehicle, a big step).
    if (drive > 0.0f) nv = std::min(nv, std::max(vf, vmax));
    if (drive < 0.0f) nv = std::max(nv, std::min(vf, -vrev));
    // Resistance slows towards a standstill and never past it.
    float dec = resist * h;
    nv = std::fabs(nv) <= dec ? 0.0f : nv - std::copysign(dec, nv);
    // Above the limit (the maximum was lowered, or a slope of collisions pushed it):
    // ease down to it, harder the further above, never in a jump.
    if (nv > vmax) nv = std::max(vmax, nv - std::min(3.0f, (nv - vmax) * 1.5f + 0.2f) * h);
    if (nv < -vrev) nv = std::min(-vrev, nv + std::min(3.0f, (-vrev - nv) * 1.5f + 0.2f) * h);
    return nv;
}

constexpr float kStep = static_cast<float>(Engine::fixedDelta);
}  // namespace

Handling handlingOf(const CarController& car, float mass) {
    Handling out;
    out.turningCircle = 2.0f * std::max(0.5f, finiteOr(car.turningRadius, 6.0f));
    float v = 0.0f;
    // A minute of simulated driving is far longer than any vehicle takes.
    for (int i = 1; i <= 3600; ++i) {
        v = forwardSpeedStep(car, car.maxSpeed, mass, v, 1.0f, 0.0f, kStep);
        if (v * 3.6f >= 30.0f) {
            out.secondsTo30 = static_cast<float>(i) * kStep;
            break;
        }
    }
    return out;
}

float settledSpeedKmh(const CarController& car, float mass, float maxSpeedKmh) {
    float v = 0.0f;
    for (int i = 0; i < 3600; ++i)
        v = forwardSpeedStep(car, maxSpeedKmh, mass, v, 1.0f, 0.0f, kStep);
    return v * 3.6f;
}

void KitSystem::driveCars(double dt) {
    PhysicsWorld& world = PhysicsWorld::instance();
    const float h = static_cast<float>(dt);
    for (CarController* car : cars_) {
        RigidBody* rb = bodyOn(car->obj());
        if (!rb || rb->isKinematic()) continue;
        b2Body* body = world.bodyOf(*rb);
        if (!body || body->GetType() != b2_dynamicBody) continue;

        const float m = body->GetMass();
        const b2Vec2 v = body->GetLinearVelocity();
        const b2Vec2 fwd = body->GetWorldVector(b2Vec2(0.0f, 1.0f));
        const b2Vec2 right = body->GetWorldVector(b2Vec2(1.0f, 0.0f));
        const float vf = b2Dot(v, fwd);
        const float vl = b2Dot(v, right);
        const float s = unit(car->steer);
        const float t = unit(car->throttle);
        const float nv = forwardSpeedStep(*car, car->maxSpeed, m, vf, car->throttle, car->brake, h);
        // Steering: the turning circle widens with speed; reversing turns the other way.
        // Pressed against scenery with the throttle held, the steered wheels still turn
        // the vehicle as if it crept on, so it swings off the obstacle instead of standing
        // pinned to it until a long reverse.
        const SceneryContacts pressed = touchedScenery(*body);
        if (auto last = driven_.find(car); last != driven_.end())
            knocks(*car, pressed, b2Vec2(last->second.x, last->second.y), m);
        const bool creeping = t != 0.0f && pressed.against && std::fabs(nv) < kContactCreep;
        const float turnSpeed = creeping ? std::copysign(kContactCreep * std::fabs(t), t) : nv;
        float fade = std::max(0.1f, finiteOr(car->steerFadeSpeed, 25.0f) / 3.6f);
        float radius = std::max(0.5f, finiteOr(car->turningRadius, 6.0f)) *
                       (1.0f + std::fabs(turnSpeed) / fade);
        float yawRate = s * turnSpeed / radius;

        // Tyres: sideways sliding dies out. Creeping at an obstacle, the vehicle turns
        // about its rear axle, as wheels do: its middle swings sideways with the nose,
        // which then slides along the obstacle instead of digging into it.
        float nl = vl * std::exp(-std::max(finiteOr(car->grip, 0.0f), 0.0f) * h);
        if (creeping) nl = yawRate * std::max(0.5f * finiteOr(car->wheelBase, 2.6f), 1.0f);
        if (std::fabs(nl) < 1e-3f) nl = 0.0f;
        b2Vec2 dv = (nv - vf) * fwd + (nl - vl) * right;
        // Against scenery the wheels cannot push on into it: what would only press the
        // vehicle harder against it is left out (it held the vehicle there, steering and
        // all), and the rest carries it along the obstacle.
        for (int k = 0; k < pressed.count; ++k) {
            const b2Vec2 n = pressed.normal[k];
            const float into = b2Dot(v + dv, n);
            if (into < 0.0f) dv -= into * n;
        }
        body->ApplyLinearImpulseToCenter(m * dv, true);
        driven_[car] = glm::vec2((v + dv).x, (v + dv).y);

        float w = body->GetAngularVelocity();
        float target = -yawRate;  // Box2D turns the other way round
        body->SetAngularVelocity(creeping ? target : w + (target - w) * std::min(1.0f, 12.0f * h));
    }
}

void KitSystem::measureCars(double) {
    PhysicsWorld& world = PhysicsWorld::instance();
    for (CarController* car : cars_) {
        RigidBody* rb = bodyOn(car->obj());
        b2Body* body = rb ? world.bodyOf(*rb) : nullptr;
        if (!body) {
            car->setMeasuredSpeed(0.0f);
            continue;
        }
        b2Vec2 fwd = body->GetWorldVector(b2Vec2(0.0f, 1.0f));
        car->setMeasuredSpeed(b2Dot(body->GetLinearVelocity(), fwd) * 3.6f);
    }
}

void KitSystem::driveTraffic(double dt) {
    if (traffic_.empty()) return;
    const float h = static_cast<float>(dt);
    PhysicsWorld& world = PhysicsWorld::instance();

    // Everything that can stand in a car's way, as it stands before this step.
    std::vector<Obstacle>& obstacles = obstacles_;
    obstacles.clear();
    obstacles.reserve(traffic_.size() + cars_.size() + walkers_.size());
    auto add = [&obstacles](const void* who, const SceneObject& o, RigidBody* rb,
                            glm::vec2 fallback) {
        const glm::vec3 w = o.worldPosition();
        glm::vec2 half = rb ? PhysicsWorld::instance().solidHalfExtents(*rb, fallback) : fallback;
        obstacles.push_back({who, groundPos(w), half, w});
    };
    for (std::size_t k = 0; k < traffic_.size(); ++k) {
        TrafficLoop& loop = *loops_[k];
        loop.update(*traffic_[k]);
        add(traffic_[k], traffic_[k]->obj(), loop.body(traffic_[k]->obj()), {1.0f, 2.0f});
    }
    for (CarController* c : cars_) add(c, c->obj(), bodyOn(c->obj()), {1.2f, 2.5f});
    for (Pedestrian* p : walkers_) add(p, p->obj(), bodyOn(p->obj()), {0.4f, 0.4f});

    for (std::size_t k = 0; k < traffic_.size(); ++k) {
        TrafficCar* car = traffic_[k];
        SceneObject& o = car->obj();
        if (car->waypoints.size() < 2) continue;
        TrafficLoop& loop = *loops_[k];  // brought up to date above
        if (!(loop.total > 0.1f)) continue;
        const glm::vec3 pos = obstacles[k].world;
        if (!car->joined) {
            car->along = loop.project(pos);
            car->speedMs = std::max(finiteOr(car->speed, 0.0f), 0.0f) / 3.6f;
            car->joined = true;
        }
        car->along = loop.wrap(finiteOr(car->along, 0.0f));
        glm::vec3 here = loop.at(car->along);
        glm::vec3 ahead = loop.at(car->along + 2.5f) - here;
        glm::vec2 fwd = glm::length(glm::vec2(ahead.x, ahead.z)) > 1e-6f
                            ? glm::normalize(glm::vec2(ahead.x, ahead.z))
                            : glm::vec2(0.0f, 1.0f);
        glm::vec2 side(fwd.y, -fwd.x);

        // The nearest thing ahead in the lane.
        const glm::vec2 me = obstacles[k].pos;
        const float myHalfLength = obstacles[k].half.y;
        const float halfLane = std::max(finiteOr(car->laneWidth, 3.0f), 0.1f) * 0.5f;
        const float spacing = std::max(finiteOr(car->spacing, 0.0f), 0.0f);
        const float look = spacing + 30.0f;
        float gap = 1.0e9f;
        for (const Obstacle& ob : obstacles) {
            if (ob.who == car) continue;
            glm::vec2 d = ob.pos - me;
            float lz = glm::dot(d, fwd);
            if (lz <= 0.0f || lz > look + myHalfLength) continue;
            float lx = std::fabs(glm::dot(d, side));
            if (lx >= halfLane + ob.half.x - 0.5f) continue;
            gap = std::min(gap, lz - myHalfLength - std::max(ob.half.x, ob.half.y));
        }
        car->gap = gap;

        // Speed: cruise, or whatever keeps the spacing to what is ahead (0.6 m/s of speed
        // per metre of room beyond the spacing, so it eases to a stop at the spacing).
        const float cruise = std::max(finiteOr(car->speed, 0.0f), 0.0f) / 3.6f;
        float allowed = gap > 1.0e8f ? cruise : std::clamp((gap - spacing) * 0.6f, 0.0f, cruise);
        if (allowed < 0.2f) allowed = 0.0f;  // come to rest rather than creep
        float up = std::max(finiteOr(car->acceleration, 0.0f), 0.0f) * h;
        float down = std::max(finiteOr(car->deceleration, 0.0f), 0.1f) * h;
        if (gap < spacing * 0.5f) down *= 3.0f;  // about to touch: stop hard
        car->speedMs = std::clamp(allowed, car->speedMs - down, car->speedMs + up);
        car->speedMs = std::max(car->speedMs, 0.0f);

        car->along = loop.wrap(car->along + car->speedMs * h);
        glm::vec3 target = loop.at(car->along);
        glm::vec3 toward = loop.at(car->along + 2.5f) - target;
        float yaw = (toward.x * toward.x + toward.z * toward.z) > 1e-10f
                        ? std::atan2(toward.x, toward.z)
                        : phys::yawOf(o.worldRotation());
        target.y = pos.y;
        RigidBody* rb = loop.body(o);
        if (!(rb && world.driveKinematic(*rb, target, yaw, dt))) {
            o.setWorldPosition(target);
            glm::quat r = o.worldRotation();
            o.setWorldRotation(glm::angleAxis(phys::wrapAngle(yaw - phys::yawOf(r)), kUp) * r);
        }
    }
}

void KitSystem::moveWalkers(double dt) {
    const float h = static_cast<float>(dt);
    for (Pedestrian* p : walkers_) {
        SceneObject& o = p->obj();
        if (p->waypoints.empty()) continue;
        // Wait while a vehicle stands close in front.
        glm::vec3 wp = o.worldPosition();
        // Which way it faces matters only once a vehicle is within reach: most steps none is.
        std::optional<glm::vec2> facing;
        auto facingNow = [&] {
            if (!facing) {
                const float yaw = phys::yawOf(o.worldRotation());
                facing = glm::vec2(std::sin(yaw), std::cos(yaw));
            }
            return *facing;
        };
        bool wait = false;
        float reach = std::max(finiteOr(p->stopDistance, 0.0f), 0.0f);
        for (CarController* c : cars_) {
            glm::vec2 d = groundPos(c->obj().worldPosition()) - groundPos(wp);
            glm::vec2 half = halfExtentsOf(c->obj(), {1.2f, 2.5f});
            float dist = glm::length(d) - std::max(half.x, half.y);
            if (dist < reach && glm::dot(d, facingNow()) > 0.0f) {
                wait = true;
                break;
            }
        }
        p->waiting_ = wait;
        if (wait) continue;
        glm::vec3 pos = o.local().position;
        glm::vec3 heading(0.0f);
        float step = std::max(finiteOr(p->speed, 0.0f), 0.0f) * h;
        if (!kits::walkPath(p->waypoints, p->mode == "pingpong", p->nextIndex, p->direction, pos,
                            step, heading))
            continue;
        o.setLocalPosition(pos);
        o.setLocalRotation(kits::turnTowards(o.local().rotation, heading, p->turnSpeed * h));
    }
}

void KitSystem::moveFollowers(double dt) {
    const float h = static_cast<float>(dt);
    for (PathFollower* f : followers_) {
        SceneObject& o = f->obj();
        glm::vec3 pos = o.local().position;
        glm::vec3 heading(0.0f);
        float step = std::max(finiteOr(f->speed, 0.0f), 0.0f) * h;
        if (!kits::walkPath(f->waypoints, f->mode == "pingpong", f->nextIndex, f->direction, pos,
                            step, heading))
            continue;
        o.setLocalPosition(pos);
        o.setLocalRotation(kits::turnTowards(o.local().rotation, heading, f->turnSpeed * h));
    }
}

// ---- once a frame ----------------------------------------------------------------------

void KitSystem::lateUpdate(double gameDt, double realDt) {
    if (controls_.empty() && cameras_.empty()) return;
    SceneObject* player = playerVehicle();  // once a frame: it may scan the scene
    updateControls(realDt, player);
    updateCameras(gameDt, player);
}

void KitSystem::updateControls(double realDt, SceneObject* player) {
    // Behind a modal panel or a full-screen advert the driving input reads as released:
    // a throttle held as the pause advert comes up must not drive on unseen.
    // Input at rest reads the same either way, and is not worth the walk over the interface
    // that telling whether a panel holds the screen costs (the autopilot never touches it).
    static const Input released;
    const Input& now = engine().input;
    const Input& in =
        now != released && screenHeld && screenHeld(engine().scene()) ? released : now;
    const ControlScheme sc = controlScheme();
    for (DrivingControls* dc : controls_) {
        CarController* car = nullptr;
        if (dc->vehicle) {
            if (!dc->vehicle->destroyed()) car = dc->vehicle->get<CarController>();
        } else if (player) {
            car = player->get<CarController>();
        }
        if (car && !hasCar(car)) car = nullptr;  // not live
        ControlOutput out = dc->read(in, sc, realDt);
        if (car != dc->lastCar) {
            if (dc->wrote && dc->lastCar && hasCar(dc->lastCar))
                dc->lastCar->throttle = dc->lastCar->steer = dc->lastCar->brake = 0.0f;
            dc->wrote = false;
            dc->lastCar = car;
        }
        if (!car) continue;
        if (out.active) {
            car->throttle = out.throttle;
            car->steer = out.steer;
            car->brake = out.brake;
            dc->wrote = true;
        } else if (dc->wrote) {
            car->throttle = car->steer = car->brake = 0.0f;
            dc->wrote = false;
        }
    }
}

namespace {

// How many of the ways to come the camera casts along: one every 0.2 s of its foresight.
constexpr int kForesightSteps = 3;

// The heading's share of the way to the vehicle's after t seconds at the rate `smoothing`.
float swung(float smoothing, double t) {
    return smoothing <= 0.0f ? 1.0f : 1.0f - std::exp(-smoothing * static_cast<float>(t));
}

glm::vec3 behind(float yaw) {
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

// Where the camera looks ahead of the vehicle: along its ground velocity while it goes
// forward, bounded by a share of how far the camera stands from it, eased.
void lookAhead(ChaseCamera& cam, const glm::vec3& velocity, float facingYaw, float camDistance,
               double gameDt) {
    glm::vec3 want(0.0f);
    if (glm::dot(velocity, behind(facingYaw)) > 0.0f) {
        want = velocity * ChaseCamera::kLookAheadTime;
        const float most = ChaseCamera::kLookAheadShare * camDistance;
        const float len = glm::length(want);
        if (len > most) want *= most / len;
    }
    const float k =
        1.0f - std::exp(-static_cast<float>(std::max(gameDt, 0.0)) / ChaseCamera::kLookAheadEase);
    cam.lead += (want - cam.lead) * k;
}

}  // namespace

void KitSystem::updateCameras(double gameDt, SceneObject* player) {
    for (ChaseCamera* cam : cameras_) {
        SceneObject* t = cam->target ? cam->target : player;
        if (!t || t->destroyed() || !t->activeInHierarchy()) {
            cam->following = nullptr;
            continue;
        }
        glm::vec3 tp = t->worldPosition();
        float tyaw = phys::yawOf(t->worldRotation());
        if (!std::isfinite(tp.x) || !std::isfinite(tp.y) || !std::isfinite(tp.z) ||
            !std::isfinite(tyaw))
            continue;
        float smoothing = finiteOr(cam->smoothing, 0.0f);
        // A new target, or one that jumped (placed at a marker), is taken up at once.
        const bool jumped = cam->following != t || glm::length(tp - cam->lastTargetPos) > 25.0f;
        bool snap = jumped || smoothing <= 0.0f;
        if (snap) {
            cam->followYaw = tyaw;
        } else {
            cam->followYaw = phys::wrapAngle(
                cam->followYaw + phys::wrapAngle(tyaw - cam->followYaw) * swung(smoothing, gameDt));
        }
        glm::vec3 velocity(0.0f);
        if (!jumped && gameDt > 0.0)
            velocity = (tp - cam->lastTargetPos) / static_cast<float>(gameDt);
        velocity.y = 0.0f;
        cam->following = t;
        cam->lastTargetPos = tp;

        const float wantDistance = std::max(finiteOr(cam->distance, 0.0f), 0.0f);
        const float wantHeight = finiteOr(cam->height, 0.0f);
        if (jumped) {
            cam->shownDistance = wantDistance;
            cam->shownHeight = wantHeight;
        } else {
            const float k = 1.0f - std::exp(-static_cast<float>(std::max(gameDt, 0.0)) /
                                            ChaseCamera::kSettingEase);
            cam->shownDistance += (wantDistance - cam->shownDistance) * k;
            cam->shownHeight += (wantHeight - cam->shownHeight) * k;
        }
        const float distance = cam->shownDistance, height = cam->shownHeight;
        const float minHeight = finiteOr(cam->minHeight, 0.0f);
        const glm::vec3 lift = kUp * finiteOr(cam->lookHeight, 0.0f);
        auto wantedAt = [&](const glm::vec3& at, float yaw) {
            glm::vec3 pos = at - behind(yaw) * distance + kUp * height;
            pos.y = std::max(pos.y, minHeight);  // never through the ground
            return pos;
        };
        const CameraWay now{tp + lift, wantedAt(tp, cam->followYaw)};
        // Where its way will be soon: carried on with the vehicle's velocity, the heading
        // swinging on towards the vehicle's.
        std::vector<CameraWay> soon;
        soon.reserve(kForesightSteps);
        if (!jumped) {
            for (int i = 1; i <= kForesightSteps; ++i) {
                const double ahead = kCameraForesight * i / kForesightSteps;
                const glm::vec3 at = tp + velocity * static_cast<float>(ahead);
                const float yaw =
                    phys::wrapAngle(cam->followYaw + phys::wrapAngle(tyaw - cam->followYaw) *
                                                         swung(smoothing, ahead));
                soon.push_back({at + lift, wantedAt(at, yaw)});
            }
        }
        if (jumped) {
            // A new place: no easing out from the old one.
            cam->reach = 1.0f;
            cam->drop = 0.0f;
            cam->lead = glm::vec3(0.0f);
        }
        // It dips no lower than a little over the point it looks at.
        const float lowest = std::max(now.look.y + 0.3f, minHeight);
        const glm::vec3 pos = clearCameraPosition(*cam, now, soon, lowest, jumped ? 1.0 : gameDt);
        lookAhead(*cam, velocity, tyaw, glm::length(pos - now.look), gameDt);
        SceneObject& co = cam->obj();
        co.setWorldPosition(pos);
        co.setWorldRotation(lookRotation(now.look + cam->lead - pos));
    }
}

}  // namespace fw
