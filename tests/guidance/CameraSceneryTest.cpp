// SPDX-License-Identifier: GPL-3.0-or-later
// The landscape the camera keeps out of: the grid over the blocking copies finds the same
// first hit as testing every copy, wherever the land lies and however wide it is, and only
// the lists flagged as blocking (live, in the world, not flat) join it.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

#include "physics/PhysicsTestSupport.hpp"
#include "platform/core/Scatter.hpp"
#include "platform/kits/CameraClearance.hpp"
#include "platform/kits/CameraScenery.hpp"
#include "services/CourseGuidance.hpp"

namespace fw {
namespace {

using namespace fw::test;

// Every copy of a unit-box list, tested one by one: its place worked out from the list,
// not from what the grid keeps.
float everyCopy(const Scatter& s, const glm::vec3& from, const glm::vec3& to, float radius) {
    float best = 1.0f;
    for (std::size_t i = 0; i < s.count(); ++i) {
        const glm::mat4 m = s.obj().worldMatrix() * s.local(i);
        const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                              glm::length(glm::vec3(m[2])));
        const glm::mat4 inv = glm::inverse(m);
        const glm::vec3 p(inv * glm::vec4(from, 1.0f)), q(inv * glm::vec4(to, 1.0f));
        const glm::vec3 half = glm::vec3(0.5f) + radius / scale;
        best = std::min(best, segmentBoxEntry(p, q - p, -half, half));
    }
    return best;
}

class LandscapeForTheCamera : public GameFixture {};

TEST_F(LandscapeForTheCamera, TheGridFindsTheFirstHitEveryCopyWould) {
    struct Land {
        const char* what;
        glm::vec3 at;
        float yaw;
        float spread;  // metres the copies lie apart over, each way
    };
    const Land lands[] = {
        {"a field's hedgerows", {0, 0, 0}, 0.0f, 60.0f},
        {"an area far out, turned", {-1000, 0, 600}, 37.0f, 250.0f},
        // wider than the grid's cells allow at their size: the cells grow
        {"land kilometres wide", {0, 0, 0}, 0.0f, 40000.0f},
    };
    for (const Land& l : lands) {
        SCOPED_TRACE(l.what);
        std::mt19937 rnd(7);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        auto o = object("Area", l.at, l.yaw);
        auto& s = o->add<Scatter>();
        s.mesh = "box";
        s.blocksCamera = true;
        std::ostringstream pts;
        for (int i = 0; i < 400; ++i)
            pts << l.spread * u(rnd) << " " << 1.0f + u(rnd) << " " << l.spread * u(rnd) << " "
                << 180.0f * u(rnd) << " " << 4.0f + 3.0f * u(rnd) << " " << 2.5f + u(rnd) << " "
                << 1.3f + 0.5f * u(rnd) << "\n";
        s.points = pts.str();
        ASSERT_EQ(s.problem(), "");
        CameraScenery scenery;
        scenery.add(s, {});
        scenery.finish();
        ASSERT_EQ(scenery.boxes().size(), 400u);
        int hits = 0;
        for (int k = 0; k < 3000; ++k) {
            // A camera's way: a few metres from a look point beside one of the copies.
            const float* c = s.values().data() + (k % 400) * Scatter::kStride;
            const glm::vec3 near = glm::vec3(o->worldMatrix() * glm::vec4(c[0], 0, c[2], 1));
            const glm::vec3 from = near + glm::vec3(6.0f * u(rnd), 1.0f + u(rnd), 6.0f * u(rnd));
            const glm::vec3 to = from + glm::vec3(9.0f * u(rnd), 2.0f * u(rnd), 9.0f * u(rnd));
            const float radius = k % 2 ? 0.5f : 0.0f;
            const float want = everyCopy(s, from, to, radius);
            const float got = scenery.firstHit(from, to, radius);
            ASSERT_NEAR(got, want, 1e-4f) << "way " << k;
            if (want < 1.0f) ++hits;
        }
        std::printf("%s: %d of 3000 ways met a copy\n", l.what, hits);
        EXPECT_GT(hits, 300) << "the ways pass through the copies";
    }
}

TEST_F(LandscapeForTheCamera, OnlyLiveBlockingListsStandingInTheWorldJoin) {
    struct Case {
        const char* what;
        const char* mesh;
        bool blocks, followView, active;
        bool joins;
    };
    const Case cases[] = {
        {"a blocking list", "box", true, false, true, true},
        {"a list not flagged", "box", false, false, true, false},
        {"a list round the viewer", "box", true, true, true, false},
        {"a hidden list", "box", true, false, false, false},
        {"a flat list", "plane", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = object("Land");
        auto& s = o->add<Scatter>();
        s.mesh = c.mesh;
        s.points = "0 2 -6 0 10 4 1";
        s.blocksCamera = c.blocks;
        s.followView = c.followView;
        o->setActive(c.active);
        install(roots(std::move(o)));
        const float hit = cameraWayClear({0, 1, 0}, {0, 3, -8}, 0.0f);
        if (c.joins)
            EXPECT_NEAR(hit, 5.5f / 8.0f, 1e-4f) << "it meets the near face";
        else
            EXPECT_EQ(hit, 1.0f);
    }
}

}  // namespace
}  // namespace fw
