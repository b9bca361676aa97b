// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Autopilot.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <stdexcept>

#include "app/AutopilotRoute.hpp"
#include "app/Replay.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"
#include "play/Gameplay.hpp"
#include "services/CourseGuidance.hpp"
#include "state/DeviceTier.hpp"
#include "state/LevelChoice.hpp"
#include "state/Modes.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"
#include "state/VehicleChoice.hpp"
#include "tasks/Tags.hpp"

namespace fw {

// ---- the route's components --------------------------------------------------------------

const ClassInfo& AutopilotRoute::classInfo() {
    // The class description is built on the first call and shared afterwards. legs needs at least
    // one entry here, while an empty failLegs gets past this description and is reported by
    // checkRoute.
    static const ClassInfo info = ClassBuilder<AutopilotRoute>("AutopilotRoute")
                                      .field("legs", &AutopilotRoute::legs)
                                      .minItems(1)
                                      .field("failLegs", &AutopilotRoute::failLegs)
                                      .field("cruise", &AutopilotRoute::cruise)
                                      .nonNegative()
                                      .field("lookahead", &AutopilotRoute::lookahead)
                                      .nonNegative()
                                      .build();
    return info;
}

const ClassInfo& AutopilotLeg::classInfo() {
    static const ClassInfo info = ClassBuilder<AutopilotLeg>("AutopilotLeg")
                                      .field("points", &AutopilotLeg::points)
                                      .minItems(2)
                                      .field("speed", &AutopilotLeg::speed)
                                      .nonNegative()
                                      .field("carried", &AutopilotLeg::carried)
                                      .field("hold", &AutopilotLeg::hold)
                                      .nonNegative()
                                      .build();
    return info;
}

const ClassInfo& AutopilotLanes::classInfo() {
    static const ClassInfo info = ClassBuilder<AutopilotLanes>("AutopilotLanes")
                                      .field("count", &AutopilotLanes::count)
                                      .nonNegative()
                                      .field("spacing", &AutopilotLanes::spacing)
                                      .nonNegative()
                                      .field("length", &AutopilotLanes::length)
                                      .nonNegative()
                                      .field("lead", &AutopilotLanes::lead)
                                      .nonNegative()
                                      .field("turnRadius", &AutopilotLanes::turnRadius)
                                      .nonNegative()
                                      .field("speed", &AutopilotLanes::speed)
                                      .nonNegative()
                                      .field("turnSpeed", &AutopilotLanes::turnSpeed)
                                      .nonNegative()
                                      .field("lanes", &AutopilotLanes::lanes)
                                      .nonNegative()
                                      .field("order", &AutopilotLanes::order)
                                      .field("hold", &AutopilotLanes::hold)
                                      .nonNegative()
                                      .build();
    return info;
}

// Puts the three route components into the class registry under the names given to their builders.
void registerAutopilot() {
    auto& r = ClassRegistry::instance();
    r.add(AutopilotRoute::classInfo());
    r.add(AutopilotLeg::classInfo());
    r.add(AutopilotLanes::classInfo());
}

namespace {

constexpr float kPi = 3.14159265f;

// World z becomes the y of the flat vector, so every glm::vec2 position in this code reads as (x,
// z), and height plays no part in following the route.
glm::vec2 ground(const glm::vec3& p) {
    return {p.x, p.z};
}

// Points every `step` metres from a to b, a left out.
void line(std::vector<RoutePoint>& out, glm::vec2 a, glm::vec2 b, float speed, float step = 1.0f) {
    // The piece count is rounded up, so no piece is longer than step, and the last point falls on
    // b. With d = 2.5 and step 1 there are 3 pieces of 0.83 m. At least one piece is made, so b is
    // added even when a and b coincide.
    const float d = glm::length(b - a);
    const int n = std::max(1, static_cast<int>(std::ceil(d / step)));
    for (int k = 1; k <= n; ++k) out.push_back({a + (b - a) * (static_cast<float>(k) / n), speed});
}

// The turn from the end of a lane at (x, z), driven along +z (up) or -z, to the lane at
// x2: a quarter arc to face across, a straight, and a quarter arc into the next lane.
void turn(std::vector<RoutePoint>& out, glm::vec2 end, bool up, float x2, float radius,
          float speed) {
    const float x = end.x, z = end.y;
    const float gap = std::fabs(x2 - x);
    const float side = x2 > x ? 1.0f : -1.0f;
    const float fwd = up ? 1.0f : -1.0f;
    // Each arc may take at most half the gap, or the two would overlap. Lanes 10 m apart with a
    // radius of 3 leave a straight of 4 m; lanes 4 m apart bring the radius down to 2 and leave no
    // straight.
    const float r = std::min(radius, gap / 2.0f);
    // r * pi / 2 is the length of a quarter arc, so the points lie no more than about a metre
    // apart, with two as the least for a tiny radius.
    const int n = std::max(2, static_cast<int>(std::ceil(r * kPi / 2.0f)));
    for (int k = 1; k <= n; ++k) {
        float a = kPi / 2.0f * static_cast<float>(k) / n;
        out.push_back({{x + side * r - side * r * std::cos(a), z + fwd * r * std::sin(a)}, speed});
    }
    // Starts from the last arc point already in the list. When the arcs fill the whole gap this
    // adds a point on top of the previous one, which is why the code that measures pieces guards
    // against zero lengths.
    line(out, out.back().at, {x2 - side * r, z + fwd * r}, speed);
    for (int k = 1; k <= n; ++k) {
        // The angle runs to a quarter turn, where the sine is 1 and the cosine 0, so the arc ends
        // at (x2, z): the next lane starts at the same z at which the last one ended.
        float a = kPi / 2.0f * static_cast<float>(k) / n;
        out.push_back({{x2 - side * r + side * r * std::sin(a), z + fwd * r * std::cos(a)}, speed});
    }
}

std::vector<RoutePoint> expandLanes(const AutopilotLanes& l, float cruise) {
    const int count = std::max(l.count, 0);
    std::vector<int> order;
    if (l.order == "side") {
        for (int i = 0; i < count; ++i) order.push_back(i);
    } else {
        // Any order but "side" takes the lanes by halves, going back and forth between the first
        // half and the second, which gives wider turns than neighbouring lanes would. Five lanes
        // give h = 3 and the order 0, 3, 1, 4, 2. The second push is skipped when an odd count
        // leaves no partner.
        const int h = (count + 1) / 2;
        for (int i = 0; i < h; ++i) {
            order.push_back(i);
            if (i + h < count) order.push_back(i + h);
        }
    }
    // Keeps only the first lanes of the driving order, not the lowest numbers: with five lanes by
    // halves, lanes = 2 drives 0 and 3. Zero means all of them.
    if (l.lanes > 0 && static_cast<std::size_t>(l.lanes) < order.size()) order.resize(l.lanes);
    const float speed = l.speed > 0.0f ? l.speed : cruise;
    const float lo = -l.lead, hi = l.length + l.lead;
    std::vector<RoutePoint> pts;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const float x = static_cast<float>(order[k]) * l.spacing;
        // The direction alternates with the place in the driving order, not with the lane number,
        // since each turn leaves the vehicle facing the other way.
        const bool up = k % 2 == 0;
        glm::vec2 a{x, up ? lo : hi}, b{x, up ? hi : lo};
        // Only the first lane adds its own start. The later ones carry on from the last point of
        // the turn, which already lies at their start.
        if (pts.empty()) pts.push_back({a, speed});
        line(pts, pts.back().at, b, speed);
        if (k + 1 < order.size())
            turn(pts, b, up, static_cast<float>(order[k + 1]) * l.spacing, l.turnRadius,
                 l.turnSpeed);
    }
    return pts;
}

}  // namespace

// Builds the points in the leg's own frame, then moves them into the world. It throws
// std::runtime_error on a leg it cannot use; checkRoute turns that into a message, while autoplay
// lets it through to its caller. An object carrying both kinds of component is read as an
// AutopilotLeg.
std::vector<RoutePoint> expandLeg(const SceneObject& leg, float cruise) {
    std::vector<RoutePoint> local;
    if (const auto* l = leg.get<AutopilotLeg>()) {
        const float speed = l->speed > 0.0f ? l->speed : cruise;
        for (const glm::vec3& p : l->points) local.push_back({ground(p), speed});
    } else if (const auto* l = leg.get<AutopilotLanes>()) {
        // Refused here because expandLanes takes every word other than "side" for halves, so a
        // misspelt order would otherwise pass unnoticed.
        if (l->order != "halves" && l->order != "side")
            throw std::runtime_error("autopilot: the lanes of " + leg.path() +
                                     " have the order \"" + l->order + "\" (halves or side)");
        local = expandLanes(*l, cruise);
    } else {
        throw std::runtime_error("autopilot: " + leg.path() +
                                 " is listed as a leg but carries neither AutopilotLeg nor "
                                 "AutopilotLanes");
    }
    // Reached, for example, by lanes with a count of 0. Callers rely on at least one point:
    // makeTrack indexes the last one without asking.
    if (local.empty())
        throw std::runtime_error("autopilot: the leg " + leg.path() + " has no points");
    const glm::mat4 m = leg.worldMatrix();
    std::vector<RoutePoint> world;
    world.reserve(local.size());
    for (const RoutePoint& p : local) {
        // The 1 in the last place lets the leg's translation apply as well as its rotation and
        // scale. The points enter at height 0, and the resulting height is dropped.
        glm::vec4 w = m * glm::vec4(p.at.x, 0.0f, p.at.y, 1.0f);
        world.push_back({{w.x, w.z}, p.speed});
    }
    return world;
}

// Metres within which the route passes a course point (the level builder's reach, and a
// little for the rounding of the points in the file).
constexpr float kCourseNear = 9.5f;

// Gathers every problem it can find instead of stopping at the first; an empty list means the
// route passed. Only a missing AutopilotRoute ends the check early, as there is nothing else to
// look at.
std::vector<std::string> checkRoute(const SceneObject& root) {
    std::vector<std::string> errors;
    const auto* route = root.get<AutopilotRoute>();
    if (!route) return {root.path() + ": no AutopilotRoute"};
    if (route->legs.empty()) errors.push_back(root.path() + ": the route has no legs");
    for (const auto* list : {&route->legs, &route->failLegs})
        for (const SceneObject* leg : *list) {
            if (!leg) {
                errors.push_back(root.path() + ": an empty leg");
                continue;
            }
            try {
                expandLeg(*leg, route->cruise);
            } catch (const std::runtime_error& e) {
                errors.push_back(e.what());
            }
        }
    if (route->failLegs.empty())
        errors.push_back(root.path() + ": the route has no way into a failure zone");
    // The order of the course is checked only when nothing was wrong so far. The expansion below
    // dereferences each leg and has no handler, so an empty or unusable leg must have been ruled
    // out by then.
    if (const auto* course = root.get<CourseRoute>(); course && errors.empty()) {
        // The guidance leads the player through the course points in this order: the
        // autopilot's legs must pass them in the same one.
        std::vector<glm::vec2> way;
        for (const SceneObject* leg : route->legs)
            for (const RoutePoint& p : expandLeg(*leg, route->cruise)) way.push_back(p.at);
        // s[k] is the distance driven from the start of the route to way[k], across the joins
        // between legs, so that positions on different legs can be compared.
        std::vector<float> s(way.size(), 0.0f);
        for (std::size_t k = 1; k < way.size(); ++k)
            s[k] = s[k - 1] + glm::length(way[k] - way[k - 1]);
        // Along the route, where it first passes near a point at or after `from` metres
        // (less a little: two points side by side may come in either order).
        auto passes = [&](glm::vec2 at, float from) {
            for (std::size_t k = 0; k + 1 < way.size(); ++k) {
                if (s[k + 1] < from - 2.0f) continue;
                const glm::vec2 a = way[k], ab = way[k + 1] - way[k];
                const float l2 = glm::dot(ab, ab);
                // The nearest place on the piece, as a fraction from 0 at its start to 1 at its
                // end. A piece of no length, as where one leg starts on the end of the last,
                // counts as its start point instead of dividing by zero.
                const float u =
                    l2 > 1e-9f ? std::clamp(glm::dot(at - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
                const float along = s[k] + u * std::sqrt(l2);
                if (along >= from - 2.0f && glm::length(at - (a + ab * u)) <= kCourseNear)
                    return along;
            }
            // No real distance along the route is negative, so -1 can stand for a point that is
            // not passed.
            return -1.0f;
        };
        float from = 0.0f;
        for (const SceneObject* point : course->points) {
            if (!point) continue;
            const glm::vec3 w = point->worldPosition();
            const float along = passes({w.x, w.z}, from);
            if (along < 0.0f) {
                errors.push_back(root.path() + ": the route does not pass " + point->path() +
                                 " in the order of its CourseRoute");
                // from stays as it was, so one missed point gives one message and the points after
                // it are still judged from the last one that was found.
                continue;
            }
            // A point may be found up to 2 m before from. Without the max that allowance would add
            // up: with from at 50 and a point found at 48.5, from stays 50 rather than slipping
            // back at point after point.
            from = std::max(from, along);
        }
    }
    return errors;
}

// ---- the command's target ------------------------------------------------------------------

namespace {
// The level manager of a mode in a scene (started or not), or nothing.
const Gameplay* managerIn(const Scene& scene, const modes::Mode& mode) {
    // The first match in the scene's walk wins. Modes are told apart by address, so the manager
    // must refer to the same Mode object as the caller, not to an equal copy.
    const Gameplay* found = nullptr;
    scene.forEachObject([&](const SceneObject& o) {
        if (const auto* m = o.get<Gameplay>(); m && !found && &m->mode() == &mode) found = m;
    });
    return found;
}
}  // namespace

// The number of plans held by the mode's level manager, read from its scene file. Throws
// std::invalid_argument for an unknown mode and std::runtime_error when the scene or its manager
// cannot be found, so the engine must know its scene list beforehand.
int levelCount(const std::string& modeName) {
    const modes::Mode* mode = modes::modeNamed(modeName);
    if (!mode) throw std::invalid_argument("no mode \"" + modeName + "\" (farming or wheat)");
    const int index = engine().sceneIndexOf(mode->gameplayScene);
    if (index < 0)
        throw std::runtime_error(std::string("no scene is called \"") + mode->gameplayScene + "\"");
    // The scene is read on its own, beside the running game: nothing of it starts.
    const auto scene = loadSceneFile(engine().sceneList()[static_cast<std::size_t>(index)].file);
    const Gameplay* m = managerIn(*scene, *mode);
    if (!m)
        throw std::runtime_error(std::string("the scene \"") + mode->gameplayScene +
                                 "\" has no level manager of its mode");
    return static_cast<int>(m->plans.size());
}

std::vector<std::pair<std::string, int>> parseAutoplayTarget(const std::string& text) {
    std::vector<std::pair<std::string, int>> out;
    if (text == "all") {
        // All farming levels come first, then all wheat levels, each counted from 1.
        for (const modes::Mode* mode : {&modes::farming, &modes::wheat}) {
            const std::string name(mode->name);
            const int count = levelCount(name);
            for (int l = 1; l <= count; ++l) out.emplace_back(name, l);
        }
        return out;
    }
    auto colon = text.find(':');
    // With no colon this takes the whole text, which is harmless because the next test refuses a
    // text without a colon whatever the mode says.
    std::string mode = text.substr(0, colon);
    if (colon == std::string::npos || !modes::modeNamed(mode))
        throw std::invalid_argument("--autoplay takes farming:LEVEL, wheat:LEVEL or all, not \"" +
                                    text + "\"");
    std::string num = text.substr(colon + 1);
    // stoi stops at the first character that is no digit and reports how many it used, so "3x"
    // gives 3 with used = 1 against a size of 2 and is refused. A number too large for an int
    // throws and leaves used at 0. The empty text needs its own test, as 0 would match its size.
    std::size_t used = 0;
    int level = 0;
    try {
        level = std::stoi(num, &used);
    } catch (...) {
        used = 0;
    }
    if (used != num.size() || num.empty() || level < 1)
        throw std::invalid_argument("--autoplay: the level is counted from 1, not \"" + num + "\"");
    // How many levels the mode has is for its scene to say, once the game knows its scenes.
    if (engine().sceneIndexOf(modes::modeNamed(mode)->gameplayScene) >= 0) {
        const int count = levelCount(mode);
        if (level > count)
            throw std::invalid_argument("--autoplay: " + mode + " has the levels 1 to " +
                                        std::to_string(count) + ", not " + num);
    }
    out.emplace_back(mode, level);
    return out;
}

namespace {

// What the autopilot reads of a level manager, for either mode.
struct View {
    // These pointers own nothing and any of them may be null. They are a snapshot of one moment,
    // so autoplay takes a new View on each frame and again after replayed events.
    SceneObject* vehicle = nullptr;
    SceneObject* levelRoot = nullptr;
    SceneObject* instructions = nullptr;
    SceneObject* drvCam = nullptr;
    SceneObject* black = nullptr;
    SceneObject* completep = nullptr;
    SceneObject* failp = nullptr;
    SceneObject* loose = nullptr;  // the "lost" banner before the fail panel
};

View viewOf(const Gameplay* m, int level) {
    View v;
    if (!m) return v;
    v.vehicle = m->spawned;
    // A level outside the manager's list leaves levelRoot null, and autoplay then does not drive.
    if (level >= 0 && level < static_cast<int>(m->levelRoots.size()))
        v.levelRoot = m->levelRoots[level];
    v.instructions = m->instructionPanels;
    v.drvCam = m->drivingCam;
    v.black = m->blackCover;
    v.completep = m->completePanel;
    v.failp = m->failPanel;
    v.loose = m->lostBanner;
    return v;
}

// Takes null, so the fields of a View can be passed in unchecked.
bool live(const SceneObject* o) {
    return o && !o->destroyed() && o->activeInHierarchy();
}

// The failure zone of the level nearest the vehicle, by its name without the number
// ("Ditch", "Pond"): what a lost run ended in.
std::string nearestFailZone(SceneObject& levelRoot, const SceneObject& vehicle) {
    const glm::vec3 at = vehicle.worldPosition();
    std::string best = "unknown";
    float bestD = 1e30f;
    // The lambda is handed itself as an argument because it has no name to call itself by. An
    // inactive object ends the walk of its branch, so zones beneath it are not considered.
    auto walk = [&](auto& self, const SceneObject& o) -> void {
        if (!o.activeInHierarchy()) return;
        if (o.tag == tags::Fail) {
            const glm::vec3 d = o.worldPosition() - at;
            // Compared as squared distance over the ground; the order is the same as for true
            // distances, and height does not count.
            const float dd = d.x * d.x + d.z * d.z;
            if (dd < bestD) {
                bestD = dd;
                best = o.name;
            }
        }
        for (const auto& ch : o.children()) self(self, *ch);
    };
    walk(walk, levelRoot);
    // "Pond12" becomes "Pond". One character is always left, so a name made of digits alone does
    // not end up empty. With no active zone in the level the result is "unknown".
    while (best.size() > 1 && std::isdigit(static_cast<unsigned char>(best.back())))
        best.pop_back();
    return best;
}

// Presses what a player presses to get on with the level: the buttons of the instruction
// panel that shows.
void closeInstructions(SceneObject* panels, std::vector<std::string>* pressed) {
    if (!live(panels)) return;
    for (std::size_t i = 0; i < panels->childCount(); ++i) {
        SceneObject* panel = panels->child(i);
        if (!live(panel)) continue;
        // The buttons are gathered before any is pressed, and each is tested right before its own
        // press, so one that an earlier press has hidden or disabled is passed over.
        std::vector<Button*> buttons;
        panel->getAllInChildren(buttons);
        for (Button* b : buttons)
            if (b->object()->activeInHierarchy() && b->interactable) {
                // The path is taken before the press, while the button is still where the replay
                // will have to look for it.
                if (pressed) pressed->push_back(b->object()->path());
                b->press();
            }
    }
}

// Brings a difference of two headings into -pi..pi, so that it is the short way round: 3.0 against
// -3.0 differs by 6.0, which becomes about -0.28.
float wrapAngle(float a) {
    while (a > kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}

constexpr float kDecel = 1.6f;  // m/s² the driver plans to brake with
constexpr float kCrawl = 1.7f;  // m/s at the end of a leg that stops there

// The four lists have one entry per point and are read with the same index. s starts at 0 and
// never falls, which the binary search in pointAt needs. The speeds inside pts are in km/h, while
// cap and envelope are in m/s.
struct Track {
    std::string name;
    std::vector<RoutePoint> pts;
    std::vector<float> s;         // distance along the track at each point
    std::vector<float> cap;       // m/s the vehicle may have at each point
    std::vector<float> envelope;  // m/s it may have there and still slow down for what follows
    bool carried = false;
    float hold = 0.0f;
};

// A leg as the driver follows it, for a vehicle of the car controller's handling; `stops`
// when the vehicle is to come to rest at its end (a task point's leg, the last leg).
Track makeTrack(const SceneObject& leg, float cruise, const CarController& car, bool stops) {
    Track t;
    t.name = leg.name;
    t.pts = expandLeg(leg, cruise);
    if (const auto* l = leg.get<AutopilotLeg>()) {
        t.carried = l->carried;
        // A carried leg stops at its end even when it is not the last, because the driver waits
        // there to be moved.
        stops = stops || l->carried;
        t.hold = l->hold;
    } else if (const auto* l = leg.get<AutopilotLanes>()) {
        t.hold = l->hold;
    }
    const std::size_t n = t.pts.size();
    t.s.assign(n, 0.0f);
    for (std::size_t i = 1; i < n; ++i)
        t.s[i] = t.s[i - 1] + glm::length(t.pts[i].at - t.pts[i - 1].at);
    // The speed each point allows: its own, and what the turning circle takes at the bend
    // there (the circle widens with speed: r = tr (1 + v / fade), so v = fade (r / tr - 1)).
    const float tr = std::max(car.turningRadius, 0.5f);
    // The car's values get a floor so that a car with zeros in its settings cannot cause a
    // division by zero here or in Driver::frame. The fade speed counts in km/h, hence the division
    // by 3.6 on the result below.
    const float fade = std::max(car.steerFadeSpeed, 1.0f);
    t.cap.assign(n, 0.0f);
    for (std::size_t k = 0; k < n; ++k) {
        float v = t.pts[k].speed / 3.6f;
        // The first and last points have no piece on one side, so no bend can be measured there
        // and they keep their own speed.
        if (k > 0 && k + 1 < n) {
            const glm::vec2 a = t.pts[k].at - t.pts[k - 1].at, b = t.pts[k + 1].at - t.pts[k].at;
            const float la = glm::length(a), lb = glm::length(b);
            if (la > 1e-3f && lb > 1e-3f) {
                const float ang = std::fabs(wrapAngle(std::atan2(b.x, b.y) - std::atan2(a.x, a.y)));
                // Curvature is the change of heading over the mean length of the two pieces: 0.2
                // rad between pieces of 1 m is 0.2 per metre, a bend of 5 m radius.
                const float kappa = ang / (0.5f * (la + lb));
                // Only 0.85 of the bend's radius is counted on, leaving some steering in hand. A
                // curvature of 0.1 with a turning radius of 5 and a fade of 20 gives 20 * (1.7 -
                // 1) = 14 km/h. Bends tighter than the car can take would come out negative, so 4
                // km/h is the floor. A nearly straight stretch sets no limit.
                if (kappa > 1e-3f)
                    v = std::min(v, std::max(4.0f, fade * (0.85f / kappa / tr - 1.0f)) / 3.6f);
            }
        }
        t.cap[k] = v;
    }
    // A crawl rather than zero: a wanted speed of 0 would leave the vehicle standing short of the
    // end, and the leg would not be finished.
    if (stops) t.cap[n - 1] = std::min(t.cap[n - 1], kCrawl);
    t.envelope = t.cap;
    // Runs backwards, since each entry depends on the one after it, using v² = u² + 2·a·d. If 1.7
    // m/s is allowed 10 m further on, this point may have sqrt(2.89 + 32) = 5.9 m/s, unless its
    // own cap is lower. The loop's form stops at 0 without wrapping the unsigned index.
    for (std::size_t k = n - 1; k-- > 0;) {
        const float ds = t.s[k + 1] - t.s[k];
        t.envelope[k] = std::min(
            t.cap[k], std::sqrt(t.envelope[k + 1] * t.envelope[k + 1] + 2.0f * kDecel * ds));
    }
    return t;
}

// Pure pursuit along the legs of a route: steer for the point a look-ahead distance down
// the track, and drive at the track's speed, slowed ahead of curves that the vehicle's
// turning circle cannot take faster and ahead of the end of a leg that stops.
class Driver {
  public:
    // Takes over the tracks and starts at the first leg. The look-ahead is in metres and is the
    // distance used at standstill; frame adds to it with speed.
    Driver(std::vector<Track> legs, float lookahead)
        : legs_(std::move(legs)), lookahead_(lookahead) {}

    std::string legName() const { return leg_ < legs_.size() ? legs_[leg_].name : "(done)"; }
    bool finished() const { return leg_ >= legs_.size(); }
    int recoveries() const { return recoveries_; }

    // Sets the car's controls for one frame, and is to be called once per frame with the game time
    // that passes. The cases are tried in order: a jump, hands off, waiting or done, the hold at
    // the start of a leg, arrival, backing off, and last the steering. Speeds are in km/h here.
    void frame(SceneObject& vehicle, CarController& car, bool held, float dt) {
        const glm::vec2 pos = ground(vehicle.worldPosition());
        // Carried away by a task point: the leg that led there is over, even when the
        // vehicle reached the point before the leg's end (a long vehicle's nose).
        if (haveLast_ && glm::length(pos - last_) > 4.0f) {
            // More than 4 m in one frame would be over 800 km/h at 60 frames a second, so it
            // cannot be driving. The first carried leg from the present one onward is taken as the
            // one that ended. If none is left, the jump changes nothing.
            for (std::size_t j = leg_; j < legs_.size(); ++j)
                if (legs_[j].carried) {
                    leg_ = j;
                    nextLeg();
                    break;
                }
        }
        // Updated ahead of all the early returns, so the distance is measured between neighbouring
        // frames and a jump during a cut-in is noticed as well.
        last_ = pos;
        haveLast_ = true;
        if (held) {
            set(car, 0.0f, 0.0f, 0.0f);
            // Standing still while held must not count towards being stuck, or the vehicle would
            // back off as soon as it is released.
            stuck_ = 0.0f;
            return;
        }
        // While waiting the brake stays on until a jump is seen above; nextLeg then clears the
        // flag.
        if (finished() || waiting_) {
            set(car, 0.0f, 0.0f, 1.0f);
            return;
        }
        Track& t = legs_[leg_];
        // The hold is loaded once per leg, on its first frame with hands on, so time spent held by
        // a cut-in is not taken off it.
        if (!holdStarted_) {
            holdStarted_ = true;
            holdLeft_ = t.hold;
        }
        if (holdLeft_ > 0.0f) {
            holdLeft_ -= dt;
            set(car, 0.0f, 0.0f, 1.0f);
            return;
        }
        const float along = progress(t, pos);
        // Half a metre short counts as arrived, as the projection may never quite reach the last
        // point.
        if (along >= t.s.back() - 0.5f) {
            if (t.carried) {
                waiting_ = true;
                set(car, 0.0f, 0.0f, 1.0f);
            } else {
                nextLeg();
            }
            return;
        }
        const float v = car.speed();
        // Throttle and steering are both turned round, so while rolling backwards the nose keeps
        // swinging the way it was being steered.
        if (reversing_ > 0.0f) {
            reversing_ -= dt;
            set(car, -0.7f, -lastSteer_, 0.0f);
            return;
        }

        const glm::mat3 rot = glm::mat3_cast(vehicle.worldRotation());
        const glm::vec3 f3 = rot * glm::vec3(0, 0, 1), r3 = rot * glm::vec3(1, 0, 0);
        // The axes are flattened to the ground and brought back to length 1, so a slope does not
        // distort the angle to the target.
        const glm::vec2 fwd = glm::normalize(glm::vec2(f3.x, f3.z));
        const glm::vec2 right = glm::normalize(glm::vec2(r3.x, r3.z));

        // The look-ahead grows by 0.8 s of travel: with 4 m set and 18 km/h, which is 5 m/s, the
        // target lies 8 m down the track. A fixed short distance would make the steering swing at
        // speed.
        const float ld = lookahead_ + 0.8f * std::fabs(v) / 3.6f;
        const glm::vec2 target = pointAt(t, along + ld);
        const glm::vec2 d = target - pos;
        const float lateral = glm::dot(d, right), ahead = glm::dot(d, fwd);
        const float alpha = std::atan2(lateral, ahead);
        const float dist = std::max(glm::length(d), 0.5f);
        // The arc that leaves along the present heading and passes through the target has this
        // curvature. The distance has a floor of 0.5 m so that a target almost under the vehicle
        // does not blow it up.
        const float curvature = 2.0f * std::sin(alpha) / dist;
        const float fade = std::max(car.steerFadeSpeed, 1.0f);
        // The tightest circle at this speed, by the same rule as in makeTrack. Curvature times
        // this radius is the share of full lock needed: at 10 km/h, with a turning radius of 5 and
        // a fade of 20, it is 7.5 m, so a curvature of 0.066 asks for about half lock.
        const float radius = std::max(car.turningRadius, 0.5f) * (1.0f + std::fabs(v) / fade);
        float steer = std::clamp(curvature * radius, -1.0f, 1.0f);
        // With the target behind, the sine shrinks again and would ask for less steering the worse
        // the heading is, so full lock towards its side is used.
        if (ahead < 0.0f) steer = lateral >= 0.0f ? 1.0f : -1.0f;

        float want = wantedSpeed(t, seg_, along);
        // More than about 40 degrees off the target, the vehicle first turns at no more than 6
        // km/h.
        if (std::fabs(alpha) > 0.7f) want = std::min(want, 6.0f);

        // Speed: a little throttle holds it, the brake for more than a little too fast.
        const float err = want - v;
        // On the wanted speed the throttle rests at 0.12, and 1 km/h too slow gives 0.42. From 1
        // to 2.5 km/h too fast neither pedal is used, which keeps them from alternating; at 5 too
        // fast the brake is 0.4.
        float throttle = 0.0f, brake = 0.0f;
        if (err > -1.0f)
            throttle = std::clamp(0.12f + 0.3f * err, 0.0f, 1.0f);
        else if (err < -2.5f)
            brake = std::clamp(-err * 0.08f, 0.05f, 1.0f);
        set(car, throttle, steer, brake);
        lastSteer_ = steer;

        // Pressed against something: back off a little and try again.
        if (want > 3.0f && std::fabs(v) < 0.8f)
            stuck_ += dt;
        else
            stuck_ = 0.0f;
        // Three seconds of hardly moving while more than 3 km/h is wanted start two seconds of
        // backing off. The count starts afresh, so a vehicle that is still blocked tries again
        // after another three.
        if (stuck_ > 3.0f) {
            stuck_ = 0.0f;
            reversing_ = 2.0f;
            ++recoveries_;
        }
    }

  private:
    static void set(CarController& car, float throttle, float steer, float brake) {
        car.throttle = throttle;
        car.steer = steer;
        car.brake = brake;
    }

    // Everything that belongs to one leg is reset together. seg_ matters most: an index left from
    // a longer track could lie outside the next one.
    void nextLeg() {
        ++leg_;
        seg_ = 0;
        waiting_ = false;
        holdStarted_ = false;
    }

    // Distance along the track of the vehicle's projection; the search only goes forward
    // (and not too far), so a track that passes near itself is followed in order.
    float progress(const Track& t, glm::vec2 pos) {
        std::size_t best = seg_;
        float bestD = 1e30f, bestAlong = t.s[seg_];
        const std::size_t last = t.pts.size() - 1;
        // At most 16 pieces are looked at from the last known one, so the neighbouring lane, a few
        // metres away but much further along the track, is not mistaken for the present place.
        const std::size_t end = std::min(last, seg_ + 16);
        for (std::size_t i = seg_; i < end; ++i) {
            const glm::vec2 a = t.pts[i].at, b = t.pts[i + 1].at;
            const glm::vec2 ab = b - a;
            const float l2 = glm::dot(ab, ab);
            const float u = l2 > 1e-9f ? std::clamp(glm::dot(pos - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
            const float dd = glm::length(pos - (a + ab * u));
            // A piece has to be nearer by a clear margin to win, so at a point shared by two
            // pieces the earlier one is kept and rounding does not push the position on.
            if (dd < bestD - 1e-4f) {
                bestD = dd;
                best = i;
                bestAlong = t.s[i] + u * std::sqrt(l2);
            }
        }
        seg_ = best;
        return bestAlong;
    }

    // The point at distance s along the track, past its end along its last piece.
    static glm::vec2 pointAt(const Track& t, float s) {
        const std::size_t n = t.pts.size();
        if (s >= t.s.back()) {
            glm::vec2 a = t.pts[n - 2].at, b = t.pts[n - 1].at;
            // Past the end the target runs on in the direction of the last piece, so the steering
            // stays steady up to the finish. If the last two points coincide there is no direction
            // to take, and +z is used.
            glm::vec2 dir = glm::length(b - a) > 1e-6f ? glm::normalize(b - a) : glm::vec2(0, 1);
            return b + dir * (s - t.s.back());
        }
        auto it = std::upper_bound(t.s.begin(), t.s.end(), s);
        std::size_t i = static_cast<std::size_t>(it - t.s.begin());
        // Keeps i - 1 and i inside the track, so a distance at or below the start falls on the
        // first piece.
        i = std::clamp<std::size_t>(i, 1, n - 1);
        const float len = t.s[i] - t.s[i - 1];
        const float u = len > 1e-6f ? (s - t.s[i - 1]) / len : 0.0f;
        return t.pts[i - 1].at + (t.pts[i].at - t.pts[i - 1].at) * u;
    }

    // The track's speed here: its own, lowered for what comes within braking distance (a
    // slower stretch, a curve tighter than the vehicle can take at speed, the end of a leg
    // that stops), from the envelope worked out when the track was made.
    static float wantedSpeed(const Track& t, std::size_t seg, float along) {
        const std::size_t k = std::min(seg + 1, t.pts.size() - 1);
        // Measured to the next point, not the last one, so braking is planned between points too:
        // 2 m/s allowed 5 m ahead gives sqrt(4 + 16) = 4.5 m/s, or 16 km/h.
        const float ahead = std::max(t.s[k] - along, 0.0f);
        const float vms = std::min(t.pts[k].speed / 3.6f, std::sqrt(t.envelope[k] * t.envelope[k] +
                                                                    2.0f * kDecel * ahead));
        return vms * 3.6f;
    }

    std::vector<Track> legs_;
    float lookahead_;
    std::size_t leg_ = 0;
    // The piece of the present track the vehicle was last found on, set by progress and read by
    // wantedSpeed right after it; it does not go back within a leg.
    std::size_t seg_ = 0;
    bool waiting_ = false;
    bool holdStarted_ = false;
    float holdLeft_ = 0.0f;
    glm::vec2 last_{0.0f};
    // False until the first frame, so the vehicle's starting place is not taken for a jump from
    // the origin.
    bool haveLast_ = false;
    // stuck_ and reversing_ are in seconds of game time, the first counting up and the second
    // down.
    float stuck_ = 0.0f, reversing_ = 0.0f, lastSteer_ = 0.0f;
    int recoveries_ = 0;
};

}  // namespace

// Plays one level from a fresh process state to its end, driven by the autopilot or by the frames
// of options.play, and optionally records it. Bad arguments and unusable routes throw; a lost or
// abandoned run is an ordinary result. It replaces the process state, the store and the loaded
// scene, so nothing of a game already running is kept.
AutoplayResult autoplay(const std::string& mode, int level, const AutoplayOptions& options) {
    const modes::Mode* playMode = modes::modeNamed(mode);
    if (!playMode)
        throw std::invalid_argument("autoplay: no mode \"" + mode + "\" (farming or wheat)");
    if (level < 1)
        throw std::invalid_argument("autoplay: no level " + std::to_string(level) +
                                    " (they are counted from 1)");
    if (options.vehicle < 0 || options.vehicle > 4)
        throw std::invalid_argument("autoplay: no vehicle " + std::to_string(options.vehicle) +
                                    " in the showroom (0 to 4)");
    AutoplayResult r;
    r.mode = mode;
    r.level = level;
    // Levels count from 1 for callers, but from 0 in the game's lists and save keys.
    const int n = level - 1;

    using Clock = std::chrono::steady_clock;
    const auto wall0 = Clock::now();
    // A new player: the process as it starts, an empty store, the main menu's device tier.
    const int memory = process().memoryOverrideMB;
    resetProcess();
    // The override is carried across the reset and is back in place before the device tier is
    // worked out from the system memory.
    process().memoryOverrideMB = memory;
    SavedPrefs::instance().openInMemory();
    fw::currentDeviceTier = deviceTier(systemMemoryMB());
    fw::chosenVehicle = options.vehicle;
    const Replay* play = options.play;
    Replay* record = options.record;
    // A replay brings its own starting store, tier, control scheme and vehicle. They replace the
    // new player's values and must be in place before the scene loads, as the scene starts from
    // them.
    if (play) {
        auto& prefs = SavedPrefs::instance();
        for (const auto& e : play->store) {
            if (e.isFloat)
                prefs.setFloat(e.key, e.floatValue);
            else
                prefs.setInt(e.key, e.intValue);
        }
        fw::currentDeviceTier = play->deviceTier;
        setControlScheme(static_cast<ControlScheme>(play->controlScheme));
        fw::chosenVehicle = play->vehicle;
    }
    // The starting state is noted after all the settings above and before the level runs, so that
    // it is what the run really began with. Clearing the lists lets the same Replay be used again.
    if (record) {
        record->mode = mode;
        record->level = level;
        record->vehicle = fw::chosenVehicle;
        record->deviceTier = fw::currentDeviceTier;
        record->controlScheme = static_cast<int>(controlScheme());
        record->store = SavedPrefs::instance().all();
        record->events.clear();
        record->inputs.clear();
        record->ticks.clear();
    }
    playMode->levelNo() = n;
    setTimeScale(1.0f);
    engine().loadNow(playMode->gameplayScene);
    // The manager publishes itself on its first frame; the scene has it already.
    if (const Gameplay* m = engine().scene() ? managerIn(*engine().scene(), *playMode) : nullptr;
        m && n >= static_cast<int>(m->plans.size()))
        throw std::invalid_argument("autoplay: no level " + std::to_string(level) + " in " + mode +
                                    " (1 to " + std::to_string(m->plans.size()) + ")");
    r.loadWallSeconds = std::chrono::duration<double>(Clock::now() - wall0).count();

    constexpr double dt = 1.0 / 60.0;
    constexpr std::uint8_t dtTicks = 20;
    // Compared exactly, since even a difference in the last bit would step the engine by another
    // time in the replay than in the recorded run.
    static_assert(Replay::seconds(dtTicks) == dt, "a replay holds the autopilot's frame exactly");
    std::size_t nextEvent = 0;
    std::unique_ptr<Driver> driver;
    std::unique_ptr<NoviceHands> hands;
    if (options.novice) hands = std::make_unique<NoviceHands>(options.noviceSeed);
    SceneObject* driven = nullptr;
    const double t0 = gameTime();
    double nextTrace = t0;
    // A second limit in frames, twice what timeLimit needs at 60 a second, for a run whose game
    // clock is slowed or stopped: 300 s allow 36000 frames.
    const long long frameLimit = static_cast<long long>(options.timeLimit * 60.0 * 2.0);
    for (;;) {
        View v = viewOf(Gameplay::running(*playMode), n);
        if (live(v.completep)) {
            r.won = true;
            break;
        }
        if (live(v.failp)) {
            r.failed = true;
            break;
        }
        // Caught on the first frame the banner shows and then left alone, while the vehicle is
        // still near the zone that ended the run.
        if (hands && r.failCause.empty() && live(v.loose) && v.vehicle && v.levelRoot)
            r.failCause = nearestFailZone(*v.levelRoot, *v.vehicle);
        // A replay ends with its frames, however long the run was.
        if (!play && (gameTime() - t0 > options.timeLimit || r.frames > frameLimit)) {
            r.note = "gave up after " + std::to_string(static_cast<int>(gameTime() - t0)) +
                     " s on the leg " + (driver ? driver->legName() : std::string("(none)"));
            break;
        }
        CarController* car = v.vehicle ? v.vehicle->get<CarController>() : nullptr;
        if (play) {
            const auto frame = static_cast<std::size_t>(r.frames);
            // The recorded inputs decide the length. A replay can therefore end with neither panel
            // shown, leaving both won and failed false.
            if (frame >= play->inputs.size()) break;
            if (options.beforeFrame && !options.beforeFrame(r.frames)) {
                r.note = "stopped at frame " + std::to_string(r.frames);
                break;
            }
            // The events go first, as in the recorded run, where buttons were pressed before the
            // car's controls were set and the engine stepped.
            play->playEvents(frame, &nextEvent);
            // The events may have changed the scene's vehicle.
            v = viewOf(Gameplay::running(*playMode), n);
            car = v.vehicle ? v.vehicle->get<CarController>() : nullptr;
            const CarInput& in = play->inputs[frame];
            // A frame recorded without a car, or one that has none now, leaves the controls alone
            // but still steps the engine, so the frames stay in line.
            if (in.hasCar && car) Replay::apply(in, *car);
            engine().frame(Replay::seconds(play->ticks[frame]));
            if (options.afterFrame) options.afterFrame(r.frames);
            ++r.frames;
            continue;
        }
        std::vector<std::string> pressed;
        closeInstructions(v.instructions, record ? &pressed : nullptr);
        if (record)
            for (auto& path : pressed)
                record->events.push_back(
                    {static_cast<std::uint32_t>(r.frames), ReplayEvent::Press, std::move(path)});
        // Notes whether this frame's input has been stored, so that exactly one is added per
        // frame.
        bool carTaken = false;
        if (car && v.levelRoot) {
            // The route can be laid out only once the vehicle exists, since the speeds depend on
            // its handling. Another vehicle object gets a new driver, which starts at the first
            // leg.
            if (driven != v.vehicle) {
                const auto* route = v.levelRoot->get<AutopilotRoute>();
                if (!route)
                    throw std::runtime_error("autopilot: " + v.levelRoot->path() +
                                             " has no AutopilotRoute");
                const auto& legs = options.fail ? route->failLegs : route->legs;
                if (legs.empty())
                    throw std::runtime_error("autopilot: the route of " + v.levelRoot->path() +
                                             " has no " + (options.fail ? "failLegs" : "legs"));
                std::vector<Track> tracks;
                for (std::size_t i = 0; i < legs.size(); ++i)
                    tracks.push_back(
                        makeTrack(*legs[i], route->cruise, *car, i + 1 == legs.size()));
                driver = std::make_unique<Driver>(std::move(tracks), route->lookahead);
                driven = v.vehicle;
            }
            const Camera* cam = v.drvCam ? v.drvCam->get<Camera>() : nullptr;
            const RigidBody* body = v.vehicle->get<RigidBody>();
            // In a cut-in, behind the black cover, braked or frozen by a script: hands off.
            const bool held = (cam && !cam->enabled()) || live(v.black) ||
                              (body && (body->isKinematic() || body->drag >= 5.0f));
            // The frame time is scaled, so the driver's holds and timers run in game time and
            // stand still when the game does.
            driver->frame(*v.vehicle, *car, held, static_cast<float>(dt * timeScale()));
            // The hands come after the driver and before the recording, so they work on the
            // controls it just set and the replay keeps what they leave.
            if (hands) {
                const float ground =
                    body ? glm::length(glm::vec2(body->velocity.x, body->velocity.z)) * 3.6f
                         : std::fabs(car->speed());
                hands->frame(*car, ground, held, static_cast<float>(dt * timeScale()));
            }
            if (options.trace && gameTime() >= nextTrace) {
                // Moved on by the interval and not set from the present time, so small delays do
                // not add up over the run.
                nextTrace += options.traceEvery;
                glm::vec3 p = v.vehicle->worldPosition();
                *options.trace << std::fixed << std::setprecision(2) << gameTime() - t0 << " s  at "
                               << p.x << ", " << p.z << "  " << car->speed() << " km/h  leg "
                               << driver->legName() << (held ? "  (held)" : "") << "\n";
            }
            if (record) {
                record->inputs.push_back(Replay::take(*car));
                carTaken = true;
            }
        }
        // Frames without a car get an empty input, which keeps inputs and ticks the same length,
        // as the replay reads both by frame number.
        if (record && !carTaken) record->inputs.push_back(CarInput{});
        if (record) record->ticks.push_back(dtTicks);
        engine().frame(dt);
        if (options.afterFrame) options.afterFrame(r.frames);
        ++r.frames;
    }
    r.gameSeconds = gameTime() - t0;
    if (hands) r.novice = hands->tally();
    // Taken right after the last frame, before anything else is read, and also whenever recording,
    // because the replay carries it for comparison.
    if (options.endHash || record) r.endHash = endStateHash();
    if (record) {
        record->outcome = r.won ? Replay::Won : r.failed ? Replay::Failed : Replay::Neither;
        record->endHash = r.endHash;
    }
    r.wallSeconds = std::chrono::duration<double>(Clock::now() - wall0).count();
    if (driver && driver->recoveries() > 0 && r.note.empty() && !r.won && !r.failed)
        r.note = std::to_string(driver->recoveries()) + " times stuck";
    auto& prefs = SavedPrefs::instance();
    // Coins, the completion flag and the ghost come from the in-memory store, so they show what
    // the level really saved and not what the panels said.
    r.coins = prefs.getInt(keys::TotalCash);
    r.levelFlag = prefs.getInt(playMode->completionKey(n)) == 1;
    if (const SavedGhost* g = prefs.ghost(mode, n)) r.ghostBytes = g->frames.size();
    return r;
}

// Writes one line, such as "farming 2 won 83.25 s 1200 coins, ghost 5120 bytes". Anything but a
// win prints as failed, so a run that gave up is told apart by its note in brackets. The stream
// keeps the two-decimal format afterwards.
void printResult(std::ostream& out, const AutoplayResult& r) {
    out << r.mode << " " << r.level << " " << (r.won ? "won" : "failed") << " " << std::fixed
        << std::setprecision(2) << r.gameSeconds << " s " << r.coins << " coins";
    if (r.ghostBytes) out << ", ghost " << r.ghostBytes << " bytes";
    if (!r.note.empty()) out << " (" << r.note << ")";
    out << "\n";
}

}  // namespace fw
