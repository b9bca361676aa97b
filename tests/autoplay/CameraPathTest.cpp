// SPDX-License-Identifier: GPL-3.0-or-later
// The chase camera's path over the autopilot's run of every level, frame by frame, while it
// is the camera the player sees through: it never jumps between two frames, the vehicle
// stays in the lower middle of the picture with its implements in view, and nothing solid
// stands between the camera and the vehicle: no collider, no camera blocker, and none of the
// landscape's drawn-only hedges, trees and buildings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/Autopilot.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scatter.hpp"
#include "platform/kits/CameraClearance.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/scene/ModelFile.hpp"
#include "play/Gameplay.hpp"
#include "support/GameFixture.hpp"
#include "tasks/Player.hpp"

namespace fw {
namespace {

// Between two frames of a run the camera's place beside the vehicle moves less than this
// (a pull-in that snapped moved it metres), and its view turns less than kMaxTurn.
constexpr float kMaxShift = 0.75f;
constexpr float kMaxTurn = 4.0f;  // degrees
// The picture is the window's: 16:9.
constexpr float kAspect = 16.0f / 9.0f;

struct Seen {
    glm::vec2 at{0.0f};  // 0..1 across, 0..1 down from the top
    bool inFront = false;
};

Seen project(const SceneObject& camObj, const Camera& cam, const glm::vec3& p) {
    const glm::vec3 q = glm::vec3(glm::inverse(camObj.worldMatrix()) * glm::vec4(p, 1.0f));
    Seen s;
    s.inFront = q.z > 0.05f;
    if (!s.inFront) return s;
    const float t = std::tan(glm::radians(cam.fieldOfView) / 2.0f);
    s.at = {0.5f + 0.5f * (q.x / q.z) / (t * kAspect), 0.5f - 0.5f * (q.y / q.z) / t};
    return s;
}

// A copy of the landscape that hides a vehicle (its list flagged blocksCamera): drawn only,
// unknown to the physics, so found here from the scene's lists and the model files.
struct LandCopy {
    glm::mat4 inverse;
    glm::vec3 lo, hi;
    glm::vec3 at;  // on the ground, in the world
};

std::vector<LandCopy> blockingLand(const Scene& scene) {
    std::vector<LandCopy> out;
    scene.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components()) {
            const auto* s = dynamic_cast<const Scatter*>(c.get());
            if (!s || !s->blocksCamera || s->model.empty()) continue;
            const auto m = loadModelFile(modelPath(engine().assetDir, s->model));
            for (std::size_t i = 0; i < s->count(); ++i) {
                const glm::mat4 w = o.worldMatrix() * s->local(i);
                out.push_back({glm::inverse(w), m->boundsMin, m->boundsMax, glm::vec3(w[3])});
            }
        }
    });
    return out;
}

// Whether the line from a to b passes through one of the copies, sampled every 5 cm.
bool throughLand(const glm::vec3& a, const glm::vec3& b, const std::vector<const LandCopy*>& near) {
    const int n = std::max(2, static_cast<int>(glm::length(b - a) / 0.05f));
    for (const LandCopy* c : near)
        for (int k = 0; k <= n; ++k) {
            const glm::vec3 q(c->inverse *
                              glm::vec4(a + (b - a) * (static_cast<float>(k) / n), 1.0f));
            if (glm::all(glm::greaterThan(q, c->lo)) && glm::all(glm::lessThan(q, c->hi)))
                return true;
        }
    return false;
}

struct Target {
    const char* mode;
    int level;
};

std::string targetName(const ::testing::TestParamInfo<Target>& info) {
    return std::string(info.param.mode) + "_" + std::to_string(info.param.level);
}

class CameraPath : public test::GameFixture, public ::testing::WithParamInterface<Target> {};

TEST_P(CameraPath, IsSmoothKeepsTheVehicleLowInTheMiddleAndNeverLooksThroughScenery) {
    const Target t = GetParam();
    const bool farming = std::string(t.mode) == "farming";
    std::vector<Camera*> cameras;
    ChaseCamera* chase = nullptr;
    bool hadView = false;
    glm::vec3 lastOffset(0.0f), lastForward(0.0f), lastVehicle(0.0f);
    int seen = 0, jumps = 0, turns = 0, outOfFrame = 0, implementsOut = 0, blocked = 0,
        behindLand = 0, landNear = 0;
    const Scene* landOf = nullptr;
    std::vector<LandCopy> land;
    std::vector<const LandCopy*> nearLand;  // within reach of the camera's line, refreshed
    std::ostringstream firsts;
    auto note = [&](int& count, long long frame, const std::string& what) {
        if (count++ < 3) firsts << "  frame " << frame << ": " << what << "\n";
    };
    AutoplayOptions options;
    options.timeLimit = 600.0;
    options.afterFrame = [&](long long frame) {
        SceneObject* vehicle = nullptr;
        const SceneObject* cover = nullptr;
        if (const Gameplay* m = Gameplay::running(farming ? modes::farming : modes::wheat))
            vehicle = m->spawned, cover = m->blackCover;
        if (!vehicle) return;
        if (engine().scene() != landOf) {
            landOf = engine().scene();
            land = blockingLand(*landOf);
        }
        if (frame % 30 == 0 || !chase) {
            // Half a second at the fastest vehicle's 100 km/h is under 15 m: 40 m round the
            // vehicle holds every copy near the camera's line until the next refresh.
            nearLand.clear();
            for (const LandCopy& c : land)
                if (glm::length(c.at - vehicle->worldPosition()) < 40.0f) nearLand.push_back(&c);
            cameras.clear();
            chase = nullptr;
            engine().scene()->forEachObject([&](SceneObject& o) {
                if (auto* c = o.get<Camera>()) cameras.push_back(c);
                if (auto* c = o.get<ChaseCamera>()) chase = c;
            });
        }
        // The camera the window would draw with: the live one of the highest depth.
        const Camera* view = nullptr;
        for (const Camera* c : cameras)
            if (c->live() && (!view || c->depth >= view->depth)) view = c;
        // Seen: the chase camera draws, it has taken the vehicle up, no black cover hides it.
        const bool chaseView = chase && chase->live() && view && &view->obj() == &chase->obj() &&
                               chase->following == vehicle &&
                               !(cover && cover->activeInHierarchy());
        if (!chaseView) {
            hadView = false;
            return;
        }
        const SceneObject& co = chase->obj();
        const glm::vec3 cam = co.worldPosition(), at = vehicle->worldPosition();
        const glm::vec3 offset = cam - at;
        const glm::vec3 forward = co.worldRotation() * glm::vec3(0, 0, 1);
        const bool placed = glm::length(at - lastVehicle) > 2.0f;  // carried to a marker
        ++seen;
        if (hadView && !placed) {
            const float shift = glm::length(offset - lastOffset);
            if (shift > kMaxShift)
                note(jumps, frame,
                     "the camera moved " + std::to_string(shift) + " m beside the vehicle");
            const float turn =
                glm::degrees(std::acos(std::clamp(glm::dot(forward, lastForward), -1.0f, 1.0f)));
            if (turn > kMaxTurn)
                note(turns, frame, "the view turned " + std::to_string(turn) + " degrees");
        }
        hadView = true;
        lastOffset = offset;
        lastForward = forward;
        lastVehicle = at;

        const Camera& camera = *co.get<Camera>();
        const glm::vec3 look = at + glm::vec3(0, chase->lookHeight, 0);
        const Seen v = project(co, camera, at);
        if (!v.inFront || v.at.x < 1.0f / 3.0f || v.at.x > 2.0f / 3.0f || v.at.y < 0.5f ||
            v.at.y > 0.85f) {
            std::ostringstream s;
            s << "the vehicle is at " << v.at.x << ", " << v.at.y << " of the picture";
            note(outOfFrame, frame, s.str());
        }
        const std::vector<SceneObject*>& assets = vehicle->get<Player>()->attachments;
        for (const SceneObject* a : assets) {
            if (!a->activeInHierarchy()) continue;
            const Seen s = project(co, camera, a->worldPosition());
            if (!s.inFront || s.at.x < 0.0f || s.at.x > 1.0f || s.at.y < 0.0f || s.at.y > 1.0f)
                note(implementsOut, frame, a->path() + " is out of the picture");
        }
        if (cameraWayClear(cam, look, 0.0f) < 1.0f)
            note(blocked, frame, "scenery stands between the camera and the vehicle");
        if (!nearLand.empty()) ++landNear;
        if (throughLand(cam, look, nearLand))
            note(behindLand, frame, "a hedge, tree or building hides the vehicle");
    };
    const AutoplayResult r = autoplay(t.mode, t.level, options);
    ASSERT_TRUE(r.won) << r.note;
    ASSERT_GT(seen, 300) << "the run was seen through the chase camera";
    EXPECT_EQ(jumps, 0) << firsts.str();
    EXPECT_EQ(turns, 0) << firsts.str();
    EXPECT_EQ(outOfFrame, 0) << firsts.str();
    EXPECT_EQ(implementsOut, 0) << firsts.str();
    EXPECT_EQ(blocked, 0) << firsts.str();
    EXPECT_EQ(behindLand, 0) << firsts.str();
    EXPECT_FALSE(land.empty()) << "the level's landscape has hedges and trees";
    std::printf("%d frames seen, %d of them with hedges, trees or buildings within 40 m\n", seen,
                landNear);
}

const Target kLevels[] = {
    {"farming", 1}, {"farming", 2}, {"farming", 3}, {"farming", 4}, {"farming", 5},
    {"farming", 6}, {"farming", 7}, {"farming", 8}, {"farming", 9}, {"farming", 10},
    {"wheat", 1},   {"wheat", 2},   {"wheat", 3},   {"wheat", 4},   {"wheat", 5},
    {"wheat", 6},   {"wheat", 7},   {"wheat", 8},   {"wheat", 9},   {"wheat", 10},
};
INSTANTIATE_TEST_SUITE_P(Autoplay, CameraPath, ::testing::ValuesIn(kLevels), targetName);

}  // namespace
}  // namespace fw
