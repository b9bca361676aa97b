// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/CourseGuidance.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/Components.hpp"
#include "platform/core/Scatter.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/CameraClearance.hpp"
#include "platform/kits/KitSystem.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Shapes.hpp"
#include "platform/ui/Widgets.hpp"

namespace fw {

namespace {

bool g_alive = false;

bool live(const SceneObject* o) {
    return o && !o->destroyed() && o->activeInHierarchy();
}

glm::vec2 ground(const glm::vec3& p) {
    return {p.x, p.z};
}

// How near the vehicle's origin comes to a point when it drives through it: the reach of
// the point's own trigger, and a little more for the vehicle's half length.
float reachOf(const SceneObject& p) {
    float r = 2.0f;
    if (const auto* c = p.get<Collider>()) {
        const glm::mat4 m = p.worldMatrix();
        const float sx = glm::length(glm::vec3(m[0])), sz = glm::length(glm::vec3(m[2]));
        r = c->shape == "circle" ? c->radius * std::max(sx, sz)
                                 : 0.5f * std::max(c->size.x * sx, c->size.z * sz);
    }
    return r + 2.5f;
}

bool within(const SceneObject& o, const SceneObject& root) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Where the course goes through point i: the way square to its line across the course
// (between the way in from the point before and the way on to the next live one), and that
// next point. None for the last point, and for a hairpin, which has no way through.
struct Crossing {
    glm::vec2 at, way, next;
};
std::optional<Crossing> crossingOf(const CourseRoute& route, std::size_t i) {
    const SceneObject* q = nullptr;
    for (std::size_t j = i + 1; j < route.points.size() && !q; ++j)
        if (live(route.points[j])) q = route.points[j];
    if (!q) return std::nullopt;
    Crossing c{ground(route.points[i]->worldPosition()), glm::vec2(0.0f),
               ground(q->worldPosition())};
    const glm::vec2 out = c.next - c.at;
    if (glm::length(out) < 1e-3f) return std::nullopt;
    c.way = glm::normalize(out);
    if (i > 0 && route.points[i - 1]) {
        const glm::vec2 in = c.at - ground(route.points[i - 1]->worldPosition());
        if (glm::length(in) > 1e-3f) c.way += glm::normalize(in);
    }
    if (glm::length(c.way) < 0.3f) return std::nullopt;
    c.way = glm::normalize(c.way);
    return c;
}

bool isCropPatch(const SceneObject& o) {
    return (o.tag == "Harvest" || o.tag == "Harvest_Wheat") && o.childCount() >= 2;
}

// A patch shows its look on child 0 once worked and on child 1 until then.
bool unworked(const SceneObject& patch) {
    const SceneObject* look = patch.child(1);
    return look && look->activeSelf();
}

void collectPatches(const SceneObject& o, std::vector<const SceneObject*>& out) {
    if (isCropPatch(o)) {
        out.push_back(&o);
        return;
    }
    for (const auto& c : o.children()) collectPatches(*c, out);
}

bool isCoin(const SceneObject* p) {
    return p && (p->tag == "Coin" || p->tag == "Coin_Wheat");
}

// Metres from the vehicle within which a point that goes away was taken by it.
constexpr float kTakenNear = 12.0f;
// A skipped point drops out once the vehicle is this far on past its line...
constexpr float kLeftBehind = 4.0f;
// ...and no further to its side than this: off the course, its order still leads.
constexpr float kCourseWidth = 30.0f;

const char* kFieldMaterials[] = {"Soil", "SownSoil", "Stubble", "Worked", "Unworked", "Meadow"};

}  // namespace

// ---- components --------------------------------------------------------------------------

#define FW_COURSE_JOIN(T, list)                                                  \
    void T::onActivated() {                                                      \
        if (CourseSystem::alive())                                               \
            CourseSystem::instance().join(CourseSystem::instance().list, this);  \
    }                                                                            \
    void T::onDeactivated() {                                                    \
        if (CourseSystem::alive())                                               \
            CourseSystem::instance().leave(CourseSystem::instance().list, this); \
    }

FW_COURSE_JOIN(CourseRoute, routes)
FW_COURSE_JOIN(CourseGuidance, huds)
void CourseGuidance::onAddedToScene() {
    if (CourseSystem::alive())
        CourseSystem::instance().join(CourseSystem::instance().allHuds, this);
}
void CourseGuidance::onRemovedFromScene() {
    if (CourseSystem::alive())
        CourseSystem::instance().leave(CourseSystem::instance().allHuds, this);
}
FW_COURSE_JOIN(WaitCover, covers)
FW_COURSE_JOIN(FailureText, failures)
FW_COURSE_JOIN(FailureReason, reasons)
#undef FW_COURSE_JOIN

const ClassInfo& CourseRoute::classInfo() {
    static const ClassInfo info = ClassBuilder<CourseRoute>("CourseRoute")
                                      .field("points", &CourseRoute::points)
                                      .minItems(1)
                                      .field("task", &CourseRoute::task)
                                      .build();
    return info;
}

const ClassInfo& CourseGuidance::classInfo() {
    static const ClassInfo info = ClassBuilder<CourseGuidance>("CourseGuidance")
                                      .field("camera", &CourseGuidance::camera)
                                      .field("vehicle", &CourseGuidance::vehicle)
                                      .field("progress", &CourseGuidance::progress)
                                      .build();
    return info;
}

const ClassInfo& WaitCover::classInfo() {
    static const ClassInfo info =
        ClassBuilder<WaitCover>("WaitCover").field("showTask", &WaitCover::showTask).build();
    return info;
}

const ClassInfo& FailureText::classInfo() {
    static const ClassInfo info =
        ClassBuilder<FailureText>("FailureText").field("text", &FailureText::text).build();
    return info;
}

const ClassInfo& FailureReason::classInfo() {
    static const ClassInfo info = ClassBuilder<FailureReason>("FailureReason")
                                      .field("fallback", &FailureReason::fallback)
                                      .build();
    return info;
}

void registerCourseGuidance() {
    auto& r = ClassRegistry::instance();
    r.add(CourseRoute::classInfo());
    r.add(CourseGuidance::classInfo());
    r.add(WaitCover::classInfo());
    r.add(FailureText::classInfo());
    r.add(FailureReason::classInfo());
}

// ---- the system ----------------------------------------------------------------------------

CourseSystem& CourseSystem::instance() {
    static CourseSystem s;
    return s;
}

bool CourseSystem::alive() {
    return g_alive;
}

CourseSystem::CourseSystem() {
    g_alive = true;
    lendCameraObstacles(&blockers, &scenery);
}

CourseSystem::~CourseSystem() {
    lendCameraObstacles(nullptr, nullptr);
    g_alive = false;
}

void CourseSystem::sceneLoaded(Scene& s) {
    sceneUnloading(s);
    scene_ = &s;
    s.forEachObject([this](SceneObject& o) {
        for (auto& c : o.components()) {
            if (auto* h = detail::componentAs<CourseGuidance>(c.get())) join(allHuds, h);
            if (!c->live()) continue;
            Component* p = c.get();
            if (auto* x = detail::componentAs<CourseRoute>(p))
                join(routes, x);
            else if (auto* x = detail::componentAs<CourseGuidance>(p))
                join(huds, x);
            else if (auto* x = detail::componentAs<WaitCover>(p))
                join(covers, x);
            else if (auto* x = detail::componentAs<FailureText>(p))
                join(failures, x);
            else if (auto* x = detail::componentAs<FailureReason>(p))
                join(reasons, x);
            else if (auto* x = detail::componentAs<CameraBlocker>(p))
                join(blockers, x);
            else if (auto* x = detail::componentAs<Scatter>(p))
                scenery.add(*x, engine().assetDir);
        }
    });
    // The landscape stays where the scene file put it: its grid is made once.
    scenery.finish();
}

void CourseSystem::sceneUnloading(Scene&) {
    scene_ = nullptr;
    wonBefore_ = false;
    routes.clear();
    huds.clear();
    allHuds.clear();
    covers.clear();
    failures.clear();
    reasons.clear();
    blockers.clear();
    scenery.clear();
    tracked_ = nullptr;
    trackedVehicle_ = nullptr;
    passed_.clear();
    seen_.clear();
    armed_.clear();
    coin_.clear();
    coins_ = {};
    shapes_.clear();
    shapesFor_ = nullptr;
    shapesStale_ = true;
    patches_.clear();
    patchesFor_ = nullptr;
    lastFailure_.clear();
}

CourseGuidance* CourseSystem::liveHud() const {
    for (CourseGuidance* h : huds)
        if (h->live()) return h;
    return nullptr;
}

CourseRoute* CourseSystem::liveRoute() const {
    for (CourseRoute* r : routes)
        if (r->live()) return r;
    return nullptr;
}

SceneObject* CourseSystem::vehicleOf(const CourseGuidance* hud) const {
    if (hud && live(hud->vehicle)) return hud->vehicle;
    if (!KitSystem::alive()) return nullptr;
    SceneObject* v = KitSystem::instance().playerVehicle();
    return live(v) ? v : nullptr;
}

void CourseSystem::track(const CourseRoute& route, const SceneObject& vehicle) {
    if (&route != tracked_ || &vehicle != trackedVehicle_ ||
        passed_.size() != route.points.size()) {
        tracked_ = &route;
        trackedVehicle_ = &vehicle;
        passed_.assign(route.points.size(), 0);
        seen_.assign(route.points.size(), 0);
        armed_.assign(route.points.size(), 0);
        // A coin the scene hides from the start was never there to be picked up.
        coin_.assign(route.points.size(), 0);
        coins_ = {};
        for (std::size_t i = 0; i < route.points.size(); ++i) {
            const SceneObject* p = route.points[i];
            if (isCoin(p) && !p->destroyed() && p->activeSelf()) {
                coin_[i] = 1;
                ++coins_.total;
            }
        }
    }
    coins_.taken = 0;
    for (std::size_t i = 0; i < route.points.size(); ++i)
        if (coin_[i] && (route.points[i]->destroyed() || !route.points[i]->activeSelf()))
            ++coins_.taken;
    const glm::vec2 at = ground(vehicle.worldPosition());
    // The last point reached: everything before it is behind the driver, taken or not. A
    // point that went away after it showed (a coin picked up, a task start that carried
    // the vehicle off) was reached as well.
    int reached = -1;
    for (std::size_t i = 0; i < route.points.size(); ++i) {
        const SceneObject* p = route.points[i];
        if (!live(p)) {
            // Gone while the vehicle stood beside it last frame (before a carry): taken.
            if (seen_[i] == 2) passed_[i] = 1;
            seen_[i] = 0;
        } else {
            seen_[i] = glm::length(at - ground(p->worldPosition())) < kTakenNear ? 2 : 1;
            const glm::vec2 pp = ground(p->worldPosition());
            if (glm::length(at - pp) <= reachOf(*p)) passed_[i] = 1;
        }
        if (passed_[i]) reached = static_cast<int>(i);
    }
    for (int i = 0; i < reached; ++i) passed_[static_cast<std::size_t>(i)] = 1;
    // Skipped: the vehicle has gone on along the course past the next point without
    // touching it (a coin left aside, a corner cut). A point the vehicle has been on the
    // near side of drops out once the vehicle is over its line within the course's width,
    // and either nearer the point after it than the skipped one is, or a few metres on;
    // then the point after it is tested the same way. The finish is only ever reached.
    for (std::size_t i = 0; i < route.points.size(); ++i) {
        if (passed_[i] || armed_[i] || !live(route.points[i])) continue;
        if (const auto c = crossingOf(route, i); c && glm::dot(at - c->at, c->way) <= 0.0f)
            armed_[i] = 1;
    }
    for (std::size_t i = 0; i < route.points.size(); ++i) {
        if (passed_[i] || !live(route.points[i])) continue;
        const auto c = crossingOf(route, i);
        if (!c || !armed_[i]) break;
        const glm::vec2 d = at - c->at;
        const float on = glm::dot(d, c->way);
        const float aside = std::fabs(d.x * c->way.y - d.y * c->way.x);
        const bool nearerNext = glm::length(at - c->next) < glm::length(c->next - c->at);
        if (aside >= kCourseWidth || !(on > kLeftBehind || (on > 0.0f && nearerNext))) break;
        passed_[i] = 1;
    }
}

void CourseSystem::rebuildShapes(Scene& s) const {
    shapes_.clear();
    s.forEachObject([this](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        const Renderer* r = o.get<Renderer>();
        if (!r || !r->enabled()) return;
        const Material* m = r->drawnMaterial();
        if (!m) return;
        MapShape sh;
        if (m->name == "Track" || m->name == "Road") {
            sh.kind = MapShape::Road;
        } else if (m->name == "Water") {
            sh.kind = MapShape::Water;
        } else if (std::find(std::begin(kFieldMaterials), std::end(kFieldMaterials), m->name) !=
                   std::end(kFieldMaterials)) {
            sh.kind = MapShape::Field;
        } else {
            return;
        }
        const glm::mat4 w = o.worldMatrix();
        const glm::vec3 sx = glm::vec3(w[0]), sz = glm::vec3(w[2]);
        const glm::vec2 c = ground(glm::vec3(w[3]));
        if (r->mesh == "cylinder" || r->mesh == "sphere") {
            sh.round = true;
            sh.a = c;
            sh.width = 0.5f * std::max(glm::length(sx), glm::length(sz));
        } else {
            const glm::vec2 along = ground(sz) * 0.5f;
            sh.a = c - along;
            sh.b = c + along;
            sh.width = glm::length(sx);
        }
        if (std::isfinite(sh.a.x) && std::isfinite(sh.b.x) && std::isfinite(sh.width))
            shapes_.push_back(sh);
    });
    // Fields first, then water, then the roads on top, as the map draws them.
    std::stable_sort(shapes_.begin(), shapes_.end(), [](const MapShape& a, const MapShape& b) {
        auto rank = [](MapShape::Kind k) {
            return k == MapShape::Field ? 0 : k == MapShape::Water ? 1 : 2;
        };
        return rank(a.kind) < rank(b.kind);
    });
}

void CourseSystem::lateUpdate(double, double) {
    if (!scene_) return;
    // Nothing to follow before a level shows (a loading panel): no search for a vehicle.
    CourseRoute* route = liveRoute();
    SceneObject* vehicle = route ? vehicleOf(liveHud()) : nullptr;
    if (vehicle) track(*route, *vehicle);
    // The map follows what shows: the fields a level turns on as it goes.
    if (++shapesAge_ >= 120) {
        shapesAge_ = 0;
        shapesStale_ = true;
    }
    // A vehicle that enters a failure zone stays there while the level fails: a look now
    // and then finds it, and every frame while a fail panel may say so.
    bool reasonShows = false;
    for (const FailureReason* r : reasons) reasonShows = reasonShows || r->live();
    if (vehicle && PhysicsWorld::alive() && (reasonShows || ++failureAge_ >= 8)) {
        failureAge_ = 0;
        for (FailureText* f : failures) {
            if (!f->live()) continue;
            const Collider* zone = f->obj().get<Collider>();
            if (!zone || !zone->live()) continue;
            for (const Collider* c : PhysicsWorld::instance().overlapping(*zone))
                if (within(c->obj(), *vehicle)) {
                    lastFailure_ = f->text;
                    break;
                }
        }
    }
    for (FailureReason* r : reasons) {
        if (!r->live()) continue;
        if (auto* label = r->obj().get<TextLabel>())
            label->text = lastFailure_.empty() ? r->fallback : lastFailure_;
    }
}

const std::vector<MapShape>& CourseSystem::mapShapes() const {
    const CourseRoute* route = liveRoute();
    if (route != shapesFor_ || shapesStale_) {
        shapesFor_ = route;
        shapesStale_ = false;
        shapes_.clear();
        if (route && scene_) rebuildShapes(*scene_);
    }
    return shapes_;
}

CourseView CourseSystem::view() const {
    CourseView v;
    const CourseGuidance* hud = liveHud();
    if (!hud) return v;
    if (hud->camera) {
        const Camera* cam = hud->camera->get<Camera>();
        if (!live(hud->camera) || !cam || !cam->enabled()) return v;
    }
    const CourseRoute* route = liveRoute();
    if (!route) return v;
    const SceneObject* vehicle = vehicleOf(hud);
    if (!vehicle) return v;
    v.shown = true;
    v.vehicle = ground(vehicle->worldPosition());
    v.heading = phys::yawOf(vehicle->worldRotation());
    if (const auto* car = vehicle->get<CarController>()) {
        v.hasSpeed = true;
        v.speedKmh = car->speed();
        v.limitKmh = car->maxSpeed;
    }
    if (live(hud->progress))
        if (const auto* im = hud->progress->get<Image>(); im && im->enabled()) v.progress = im;
    if (route != tracked_ || vehicle != trackedVehicle_) return v;
    v.coins = coins_;
    for (std::size_t i = 0; i < route->points.size(); ++i) {
        const SceneObject* p = route->points[i];
        if (passed_[i] || !live(p)) continue;
        v.ahead.push_back(ground(p->worldPosition()));
    }
    // Working a field: its nearest patch still to do, not the course beyond the field.
    if (v.progress) {
        float best = 0.0f;
        for (const SceneObject* p : patchesOf(route)) {
            if (!p->activeInHierarchy() || !unworked(*p)) continue;
            const float d = glm::length(ground(p->worldPosition()) - v.vehicle);
            if (!v.working || d < best) {
                v.working = true;
                best = d;
                v.next = ground(p->worldPosition());
            }
        }
    }
    if (!v.working && !v.ahead.empty()) v.next = v.ahead.front();
    if (v.working || !v.ahead.empty()) {
        v.hasNext = true;
        const glm::vec2 d = v.next - v.vehicle;
        v.distance = glm::length(d);
        v.bearing = phys::wrapAngle(std::atan2(d.x, d.y) - v.heading);
    }
    return v;
}

std::string formatCoinCount(const CoinTally& c) {
    return "Coins " + std::to_string(c.taken) + "/" + std::to_string(c.total);
}

CoinTally CourseSystem::coins() const {
    return tracked_ && tracked_ == liveRoute() ? coins_ : CoinTally{};
}

const std::vector<const SceneObject*>& CourseSystem::patchesOf(const CourseRoute* route) const {
    if (route != patchesFor_) {
        patchesFor_ = route;
        patches_.clear();
        // A level's fields are its own children; a patch is only switched, never made.
        if (route) collectPatches(route->obj(), patches_);
    }
    return patches_;
}

std::vector<FieldPatch> CourseSystem::fieldPatches() const {
    std::vector<FieldPatch> out;
    for (const SceneObject* p : patchesOf(liveRoute()))
        if (p->activeInHierarchy()) out.push_back({ground(p->worldPosition()), !unworked(*p)});
    return out;
}

std::string CourseSystem::liveTask() const {
    const CourseRoute* r = liveRoute();
    return r ? r->task : std::string();
}

bool CourseSystem::waitCoverShown(bool* showTask) const {
    bool any = false, task = false;
    for (const WaitCover* c : covers)
        if (c->live()) {
            any = true;
            task = task || c->showTask;
        }
    if (showTask) *showTask = task;
    return any;
}

bool CourseSystem::playerWaits() const {
    if (waitCoverShown()) return true;
    // The driving view is off while the level plays without the driver (a cut-in, a
    // finish view); a paused game or an open panel has the HUD's camera on.
    for (const CourseGuidance* h : allHuds) {
        if (!h->camera || h->camera->destroyed()) continue;
        const Camera* cam = h->camera->get<Camera>();
        if (!cam) continue;
        return !(h->camera->activeInHierarchy() && cam->enabled());
    }
    return false;
}

}  // namespace fw
