// SPDX-License-Identifier: GPL-3.0-or-later
// The chase camera keeps out of the scenery: from the point it looks at towards where it
// wants to stand it stops before the first static solid or camera blocker, and eases back
// out when the way is clear. Checked against every arch (checkpoints, finishes, task
// starts) and field gate of the shipped levels with the camera's target just past them.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "physics/PhysicsTestSupport.hpp"
#include "platform/core/Scatter.hpp"
#include "platform/kits/CameraClearance.hpp"
#include "platform/kits/KitSystem.hpp"
#include "platform/scene/ModelFile.hpp"
#include "play/Gameplay.hpp"
#include "state/LevelChoice.hpp"
#include "services/CourseGuidance.hpp"
#include "state/SceneNames.hpp"

namespace fw {
namespace {

using namespace fw::test;

bool staticSolid(const Collider& c) {
    if (c.isTrigger || !c.live()) return false;
    for (const SceneObject* o = &c.obj(); o; o = o->parent())
        if (o->get<RigidBody>()) return false;
    return true;
}

// What the camera must not see through, each in its own frame, so that a point is tested
// against it directly (not the way the camera casts).
struct Solid {
    std::string path;
    glm::mat4 inverse;
    bool unitBox = false;    // a blocker: the unit box of its frame
    bool round = false;      // a round collider: the disc about `centre`
    glm::vec3 centre{0.0f};  // in its frame for a box collider, in the world for a disc
    glm::vec3 half{0.0f};    // a box collider's half size in its frame
    float radius = 0.0f;
    float y0 = 0.0f, y1 = 0.0f;
    glm::vec3 around{0.0f};  // a sphere in the world that holds it all
    float reach = 1.0e9f;
};

Solid blockerSolid(const SceneObject& b) {
    Solid s;
    s.path = b.path();
    s.inverse = glm::inverse(b.worldMatrix());
    s.unitBox = true;
    return s;
}

Solid colliderSolid(const Collider& c) {
    Solid s;
    s.path = c.obj().path();
    const glm::mat4 m = c.obj().worldMatrix();
    s.inverse = glm::inverse(m);
    std::tie(s.y0, s.y1) = solidSpan(c);
    if (c.shape == "circle") {
        s.round = true;
        s.centre = glm::vec3(m * glm::vec4(c.center, 1.0f));
        s.radius = c.radius * std::max(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2])));
    } else {
        s.centre = c.center;
        s.half = c.size * 0.5f;
        s.around = glm::vec3(m * glm::vec4(c.center, 1.0f));
        s.reach = glm::length(glm::vec3(m[0])) * s.half.x + glm::length(glm::vec3(m[2])) * s.half.z;
    }
    return s;
}

bool inside(const Solid& s, const glm::vec3& p) {
    if (s.unitBox) {
        const glm::vec3 q(s.inverse * glm::vec4(p, 1.0f));
        return std::fabs(q.x) < 0.5f && std::fabs(q.y) < 0.5f && std::fabs(q.z) < 0.5f;
    }
    if (p.y <= s.y0 || p.y >= s.y1) return false;
    if (s.round) return glm::length(glm::vec2(p.x - s.centre.x, p.z - s.centre.z)) < s.radius;
    const glm::vec3 q = glm::vec3(s.inverse * glm::vec4(p, 1.0f)) - s.centre;
    return std::fabs(q.x) < s.half.x && std::fabs(q.z) < s.half.z;
}

// The first thing a line from a to b passes through, sampled every few centimetres.
std::string crossed(const glm::vec3& a, const glm::vec3& b, const std::vector<Solid>& solids) {
    const float len = glm::length(b - a);
    const int n = std::max(2, static_cast<int>(len / 0.04f));
    for (const Solid& s : solids) {
        // Far from the line: cannot be on it.
        if (glm::length(glm::vec2(s.around.x - a.x, s.around.z - a.z)) > len + s.reach) continue;
        for (int i = 0; i <= n; ++i)
            if (inside(s, a + (b - a) * (static_cast<float>(i) / n))) return s.path;
    }
    return "";
}

void walk(SceneObject& o, const std::function<void(SceneObject&)>& f) {
    f(o);
    for (auto& ch : o.children()) walk(*ch, f);
}

class ShippedCamera : public GameFixture {};

TEST_F(ShippedCamera, BehindEveryArchAndGateTheLineToTheLookPointCrossesNothingSolid) {
    int placements = 0, wouldClip = 0;
    for (const bool farming : {true, false}) {
        for (int level = 0; level < 10; ++level) {
            resetProcess();
            SetUp();
            if (farming)
                fw::chosenFarmingLevel = level;
            else
                fw::chosenWheatLevel = level;
            engine().loadNow(farming ? scenes::GameplayFarming : scenes::GameplayWheat);
            step(200);  // past the loading panel: the level and its vehicle are out
            SceneObject* root = farming ? Gameplay::running(modes::farming)->levelRoots[level]
                                        : Gameplay::running(modes::wheat)->levelRoots[level];
            SceneObject* player = farming ? Gameplay::running(modes::farming)->spawned
                                          : Gameplay::running(modes::wheat)->spawned;
            ASSERT_TRUE(root && player);
            // What the level shows in its course: every arch and gate in it, and the
            // field gate of the farm yard.
            std::vector<SceneObject*> arches;
            auto pick = [&](SceneObject& o) {
                bool arch = o.name == "FieldGate";
                for (auto& c : o.components())
                    if (c->info().name == "Checkpoint") arch = true;
                if (o.tag.rfind("Complete", 0) == 0 || o.tag.rfind("Destroyeee", 0) == 0)
                    arch = true;
                if (arch) arches.push_back(&o);
            };
            walk(*root, pick);
            for (auto& r : engine().scene()->roots())
                if (r->name == "World") walk(*r, pick);
            for (SceneObject* a : arches)
                for (SceneObject* p = a; p; p = p->parent()) p->setActive(true);
            step();
            std::vector<Solid> solids;
            engine().scene()->forEachObject([&](SceneObject& o) {
                if (!o.activeInHierarchy()) return;
                if (auto* bl = o.get<CameraBlocker>(); bl && bl->live())
                    solids.push_back(blockerSolid(o));
                for (auto& c : o.components())
                    if (auto* col = dynamic_cast<const Collider*>(c.get());
                        col && staticSolid(*col))
                        solids.push_back(colliderSolid(*col));
            });
            ChaseCamera* cam = nullptr;
            engine().scene()->forEachObject([&](SceneObject& o) {
                if (auto* c = o.get<ChaseCamera>(); c && c->live()) cam = c;
            });
            ASSERT_NE(cam, nullptr);
            ASSERT_FALSE(arches.empty()) << (farming ? "farming " : "wheat ") << level + 1;
            for (SceneObject* a : arches) {
                const glm::vec3 at = a->worldPosition();
                const float yaw = glm::degrees(phys::yawOf(a->worldRotation()));
                // Through it either way, a little askew, until the wanted camera stands in
                // it (8 m behind, where the banners hang at its height).
                for (float turn : {0.0f, 180.0f})
                    for (float askew : {-25.0f, 0.0f, 25.0f})
                        for (float past : {1.5f, 3.0f, 5.0f, 7.0f, 7.8f, 8.2f, 9.0f}) {
                            const float y = glm::radians(yaw + turn + askew);
                            const glm::vec3 fwd{std::sin(y), 0.0f, std::cos(y)};
                            player->setWorldPosition(at + fwd * past);
                            player->setWorldRotation(glm::angleAxis(y, glm::vec3(0, 1, 0)));
                            cam->following = nullptr;  // taken up at once, as after a jump
                            KitSystem::instance().updateCameras(1.0 / 60.0, player);
                            const glm::vec3 look =
                                player->worldPosition() + glm::vec3(0, cam->lookHeight, 0);
                            const glm::vec3 back{std::sin(cam->followYaw), 0.0f,
                                                 std::cos(cam->followYaw)};
                            const glm::vec3 wanted = player->worldPosition() -
                                                     back * cam->distance +
                                                     glm::vec3(0, cam->height, 0);
                            ++placements;
                            if (!crossed(look, wanted, solids).empty()) ++wouldClip;
                            const std::string hit =
                                crossed(cam->obj().worldPosition(), look, solids);
                            EXPECT_EQ(hit, "") << a->path() << " turned " << turn + askew << ", "
                                               << past << " m past it";
                        }
            }
        }
    }
    std::printf(
        "%d placements behind arches and gates; the wanted camera would stand behind "
        "scenery in %d of them, the camera itself in none\n",
        placements, wouldClip);
    EXPECT_GT(wouldClip, 100) << "the placements put scenery in the camera's way";
}

// A wall behind a vehicle that has just been placed pulls the camera in at once (a new
// place is a cut); gone, the camera eases back out within kCameraEase. The distance and
// height the scripts set stay as they were.
TEST_F(ShippedCamera, ItPullsInAtOnceAndEasesBackOut) {
    auto car = object("Car");
    Vehicle v = vehicle(*car);
    v.rb->setKinematic(true);
    auto camObj = object("Camera");
    auto& cam = camObj->add<ChaseCamera>();
    cam.smoothing = 0.0f;
    auto wall = object("Wall", {0, 0, -4});
    box(*wall, {10, 4, 0.5f}, false);
    SceneObject* w = wall.get();
    SceneObject* co = camObj.get();
    install(roots(std::move(car), std::move(camObj), std::move(wall)));
    step(2);
    const glm::vec3 look = v.obj->worldPosition() + glm::vec3(0, cam.lookHeight, 0);
    const float wanted = std::sqrt(8.0f * 8.0f + 2.0f * 2.0f);
    auto reachOut = [&] { return glm::length(co->worldPosition() - look); };
    // The wall gap short of where the camera's rod meets the wall's near face (z = -3.75),
    // along the way back.
    EXPECT_NEAR(co->worldPosition().z, -3.75f + kCameraRadius + kCameraWallGap * 8.0f / wanted,
                0.01f);
    EXPECT_LT(reachOut(), wanted * 0.5f);
    w->setActive(false);
    const float in = reachOut();
    step(9);  // 0.15 s
    EXPECT_GT(reachOut(), in + 0.1f * wanted) << "on its way out";
    EXPECT_LT(reachOut(), wanted * 0.95f) << "not in one go";
    step(static_cast<int>(kCameraEase * 60.0f));
    EXPECT_NEAR(reachOut(), wanted, 1e-3f);
    EXPECT_FLOAT_EQ(cam.distance, 8.0f);
    EXPECT_FLOAT_EQ(cam.height, 3.0f);
}

// Moves a kinematic vehicle along z by `speed` m/s for `frames` frames, checking in each that
// nothing stands between the camera and the vehicle and that the camera's place beside the
// vehicle moves less than 0.75 m; `each` sees the vehicle and the camera after the frame.
template <class Each>
void driveStraight(SceneObject& vehicleObj, const ChaseCamera& cam, float speed, int frames,
                   Each each) {
    const SceneObject& co = cam.obj();
    glm::vec3 lastOffset = co.worldPosition() - vehicleObj.worldPosition();
    for (int i = 0; i < frames; ++i) {
        vehicleObj.setWorldPosition(vehicleObj.worldPosition() + glm::vec3(0, 0, speed / 60.0f));
        step();
        const glm::vec3 at = vehicleObj.worldPosition(), c = co.worldPosition();
        EXPECT_EQ(cameraWayClear(c, at + glm::vec3(0, cam.lookHeight, 0), 0.0f), 1.0f)
            << "frame " << i;
        EXPECT_LT(glm::length((c - at) - lastOffset), 0.75f) << "frame " << i;
        lastOffset = c - at;
        each(i, at, c);
    }
}

// Driving under an arch's banner, the camera that follows dips under it (it sees the
// banner coming) rather than coming in close, without a jump between two frames, and
// never with the banner between it and the vehicle.
TEST_F(ShippedCamera, ItDipsUnderABannerItSeesComing) {
    auto car = object("Car", {0, 0, -6});
    Vehicle v = vehicle(*car);
    v.rb->setKinematic(true);
    auto camObj = object("Camera");
    auto& cam = camObj->add<ChaseCamera>();
    auto banner = object("Banner", {0, 3.1f, 0});
    banner->setLocalScale({10.0f, 0.6f, 0.3f});
    banner->add<CameraBlocker>();
    SceneObject* co = camObj.get();
    install(roots(std::move(car), std::move(camObj), std::move(banner)));
    step(2);
    float lowest = co->worldPosition().y, closest = 1e9f;
    // 8 m/s for 2.5 s: the banner passes over the camera
    driveStraight(*v.obj, cam, 8.0f, 150, [&](int, glm::vec3 at, glm::vec3 c) {
        lowest = std::min(lowest, c.y);
        closest = std::min(closest, glm::length(glm::vec2(c.x - at.x, c.z - at.z)));
    });
    EXPECT_LT(lowest, cam.height - kCameraDipStep) << "it dipped";
    EXPECT_GT(closest, 0.9f * cam.distance) << "rather than coming in";
    EXPECT_NEAR(co->worldPosition().y, cam.height, 1e-3f) << "and rose again past it";
}

// Backing up towards a wall, the camera behind rises over it (eased, without a jump) and
// keeps the vehicle in the middle of its view, never with the wall between them.
TEST_F(ShippedCamera, BackingUpToAWallTheVehicleStaysInView) {
    auto car = object("Car");
    Vehicle v = vehicle(*car);
    v.rb->setKinematic(true);
    auto camObj = object("Camera");
    auto& cam = camObj->add<ChaseCamera>();
    auto wall = object("Wall", {0, 0, -6.5f});
    box(*wall, {10, 1.8f, 0.5f}, false);
    SceneObject* co = camObj.get();
    install(roots(std::move(car), std::move(camObj), std::move(wall)));
    step(2);
    float nearest = 1e9f;
    // 2 m/s back for 1 s: its tail stops 2.25 m short of the wall
    driveStraight(*v.obj, cam, -2.0f, 60, [&](int i, glm::vec3 at, glm::vec3 c) {
        const glm::vec3 forward = co->worldRotation() * glm::vec3(0, 0, 1);
        const float off = glm::degrees(std::acos(glm::dot(forward, glm::normalize(at - c))));
        EXPECT_LT(off, 20.0f) << "frame " << i << ": the vehicle is off the middle of the view";
        nearest = std::min(nearest, glm::length(at - c));
    });
    EXPECT_GT(nearest, 0.6f * cam.distance) << "it rose rather than coming into the cab";
}

// Whether the line from a to b passes through a copy of the list (its model's box, placed as
// the copy is drawn), sampled every few centimetres: worked out here from the model file,
// not by the camera's own cast.
bool throughCopies(const glm::vec3& a, const glm::vec3& b, const Scatter& s) {
    const auto m = loadModelFile(modelPath(engine().assetDir, s.model));
    const int n = std::max(2, static_cast<int>(glm::length(b - a) / 0.04f));
    for (std::size_t i = 0; i < s.count(); ++i) {
        const glm::mat4 inv = glm::inverse(s.obj().worldMatrix() * s.local(i));
        for (int k = 0; k <= n; ++k) {
            const glm::vec3 q(inv * glm::vec4(a + (b - a) * (static_cast<float>(k) / n), 1.0f));
            if (glm::all(glm::greaterThan(q, m->boundsMin)) &&
                glm::all(glm::lessThan(q, m->boundsMax)))
                return true;
        }
    }
    return false;
}

// Backing up carefully towards the landscape's drawn-only hedges and trees (no collider) and
// stopping there, the camera keeps them out of its line of sight and the vehicle in view, as
// it does a wall; a list not flagged as blocking (a bush's) it looks through, and stays where
// it wants.
TEST_F(ShippedCamera, BackingUpToALandscapeHedgeOrTreeTheVehicleStaysInView) {
    struct Case {
        const char* what;
        const char* model;
        const char* points;  // one copy behind the vehicle, which backs up from z = 0
        bool blocks;
        float speed, back;  // m/s and metres it backs up before it stops
    };
    const Case cases[] = {
        // across its way, 2.04 m tall: the vehicle stops with its tail 2 m short of it, where
        // the line to a camera 8 m behind passes through it
        {"a hedge", "hedge", "0 0 -7 0 1.5 1.2 1", true, 1.0f, 2.4f},
        // 9 m behind, a crown too tall to rise over: the camera would stand in it
        {"a tree", "tree", "0 0 -9 30 1 1 1", true, 2.0f, 1.0f},
        {"an unflagged hedge", "hedge", "0 0 -7 0 1.5 1.2 1", false, 1.0f, 2.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetProcess();
        SetUp();
        auto car = object("Car");
        Vehicle v = vehicle(*car);
        v.rb->setKinematic(true);
        auto camObj = object("Camera");
        auto& cam = camObj->add<ChaseCamera>();
        auto land = object("Land");
        auto& copies = land->add<Scatter>();
        copies.model = c.model;
        copies.points = c.points;
        copies.blocksCamera = c.blocks;
        SceneObject* co = camObj.get();
        install(roots(std::move(car), std::move(camObj), std::move(land)));
        step(2);
        const float wanted = std::sqrt(cam.distance * cam.distance + 4.0f);
        int through = 0;
        float nearest = 1e9f, furthest = 0.0f, last = 0.0f, aside = 0.0f;
        auto each = [&](int i, glm::vec3 at, glm::vec3 p) {
            const glm::vec3 look = at + glm::vec3(0, cam.lookHeight, 0);
            if (throughCopies(p, look, copies)) ++through;
            const glm::vec3 forward = co->worldRotation() * glm::vec3(0, 0, 1);
            const float off = glm::degrees(std::acos(glm::dot(forward, glm::normalize(at - p))));
            EXPECT_LT(off, 20.0f) << "frame " << i << ": the vehicle is off the middle";
            const glm::vec3 own = at + glm::vec3(0.0f, cam.height, -cam.distance);
            aside = std::max(aside, glm::length(p - own));
            last = glm::length(look - p);
            nearest = std::min(nearest, last);
            furthest = std::max(furthest, last);
        };
        driveStraight(*v.obj, cam, -c.speed, static_cast<int>(c.back / c.speed * 60.0f), each);
        driveStraight(*v.obj, cam, 0.0f, 60, each);  // stopped there
        if (c.blocks) {
            EXPECT_EQ(through, 0) << "frames with the copy between camera and vehicle";
            EXPECT_GT(nearest, 0.5f * cam.distance) << "it rose or came in, not into the cab";
            EXPECT_GT(aside, kCameraDipStep) << "the copy was in its way: it moved aside";
        } else {
            EXPECT_GT(through, 0) << "the fixture puts the copy in the camera's way";
            EXPECT_NEAR(nearest, wanted, 1e-3f) << "it does not keep clear of what hides nothing";
            EXPECT_NEAR(furthest, wanted, 1e-3f);
        }
        std::printf(
            "%s: the camera stood %.2f to %.2f m from the look point (%.2f at the end), up to "
            "%.2f m from its own place\n",
            c.what, nearest, furthest, last, aside);
    }
}

// A new player backing up towards a hedgerow with trees in it, sawing at the wheel on full
// reverse and then stamping on the brake short of it: no frame has a hedge or a tree between
// the camera and the vehicle, the camera never jumps, and the vehicle stays in the picture.
TEST_F(ShippedCamera, ANoviceBackingUpToAHedgerowKeepsTheVehicleInView) {
    auto car = object("Car", {0, 0, 0}, 160.0f);  // its back to the hedgerow, askew
    Vehicle v = vehicle(*car, 20.0f);
    auto camObj = object("Camera");
    auto& cam = camObj->add<ChaseCamera>();
    auto land = object("Land");
    auto& hedges = land->add<Scatter>();
    hedges.model = "hedge";
    hedges.blocksCamera = true;
    auto& trees = land->add<Scatter>();
    trees.model = "tree";
    trees.blocksCamera = true;
    // A hedgerow across z = 14 as the landscape lays one: 4.4 m pieces, each a little turned,
    // with a tree every dozen metres.
    std::string h, tr;
    for (int i = 0; i < 10; ++i) {
        const float x = -22.0f + 4.4f * static_cast<float>(i);
        h += std::to_string(x) + " 0 14 " + std::to_string((i * 7) % 9 - 4) + " 1.1 1.1 1\n";
        if (i % 3 == 1)
            tr += std::to_string(x + 1.0f) + " 0 14.5 " + std::to_string(40 * i) + " 1.1 1.1 1.1\n";
    }
    hedges.points = h;
    trees.points = tr;
    SceneObject* co = camObj.get();
    install(roots(std::move(car), std::move(camObj), std::move(land)));
    step(2);
    glm::vec3 lastOffset = co->worldPosition() - v.obj->worldPosition();
    int frames = 0, through = 0, jumps = 0, outOfView = 0;
    float worst = 0.0f, nearest = 1e9f;
    bool braking = false;
    for (int i = 0; i < 600 && !(braking && std::fabs(v.car->speed()) < 0.1f); ++i, ++frames) {
        // Reverse until the tail is 2 m short of the hedgerow, then the brake.
        braking = braking || v.obj->worldPosition().z > 14.0f - 0.64f - 2.0f - 2.0f;
        v.car->throttle = braking ? 0.0f : -1.0f;
        v.car->brake = braking ? 1.0f : 0.0f;
        v.car->steer = 0.7f * std::sin(static_cast<float>(i) / 60.0f * 4.0f);
        step();
        const glm::vec3 at = v.obj->worldPosition(), p = co->worldPosition();
        const glm::vec3 look = at + glm::vec3(0, cam.lookHeight, 0);
        if (throughCopies(p, look, hedges) || throughCopies(p, look, trees)) ++through;
        if (glm::length((p - at) - lastOffset) > 0.75f) ++jumps;
        lastOffset = p - at;
        nearest = std::min(nearest, glm::length(look - p));
        const glm::vec3 forward = co->worldRotation() * glm::vec3(0, 0, 1);
        const float off = glm::degrees(
            std::acos(std::clamp(glm::dot(forward, glm::normalize(at - p)), -1.0f, 1.0f)));
        worst = std::max(worst, off);
        if (off > 25.0f) ++outOfView;  // the view is 60 degrees tall
    }
    EXPECT_TRUE(braking) << "it came up to the hedgerow";
    EXPECT_EQ(through, 0) << "frames with a hedge or tree between camera and vehicle";
    EXPECT_EQ(jumps, 0);
    EXPECT_EQ(outOfView, 0);
    std::printf(
        "the novice backed up %.1f m in %d frames; the camera came within %.2f m of the look "
        "point, the vehicle up to %.1f degrees off the middle of the view\n",
        v.obj->worldPosition().z, frames, nearest, worst);
}

}  // namespace
}  // namespace fw
