// SPDX-License-Identifier: GPL-3.0-or-later
// The compass while a field of a shipped level is worked, in both modes: it points at the
// nearest patch still to do, not at the course beyond the field, and goes on to the next
// one as patches are worked.
#include "PlayWorld.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Collider.hpp"
#include "services/CourseGuidance.hpp"

using namespace playtest;

namespace {

class FieldGuidance : public PlayFixture {};

TEST_F(FieldGuidance, WhileAFieldIsWorkedTheCompassPointsAtItsNearestUnworkedPatch) {
    for (auto [mode, level] : {std::pair{Mode::Farming, 3}, std::pair{Mode::Wheat, 0}}) {
        SCOPED_TRACE(modeName(mode) + " level " + std::to_string(level));
        View v = open(mode, level);
        untilSetUp(v);
        frames(2);
        auto* route = v.levelRoots()[static_cast<std::size_t>(level)]->get<fw::CourseRoute>();
        ASSERT_NE(route, nullptr);
        fw::SceneObject* taskStart = route->points.back();
        ASSERT_TRUE(taskStart->tag.rfind("Destroyeee", 0) == 0) << taskStart->path();
        fw::CourseView cv = fw::CourseSystem::instance().view();
        ASSERT_TRUE(cv.hasNext);
        EXPECT_FALSE(cv.working) << "no field is worked before the task starts";
        // The task start carries the vehicle into the field and shows the progress bar.
        fw::Engine::sendTrigger(fw::TriggerPhase::Enter, *v.spawned(),
                                *taskStart->get<fw::Collider>());
        frames(60 * 3);
        ASSERT_TRUE(v.progressBar()->activeInHierarchy());
        cv = fw::CourseSystem::instance().view();
        ASSERT_TRUE(cv.working);
        EXPECT_LT(cv.distance, 20.0f) << "the field is where the vehicle was put";
        // The nearest of the unworked patches, and no course point.
        const std::vector<fw::FieldPatch> patches = fw::CourseSystem::instance().fieldPatches();
        ASSERT_GT(patches.size(), 100u);
        float nearest = 1e9f;
        for (const fw::FieldPatch& p : patches)
            if (!p.worked) nearest = std::min(nearest, glm::length(p.at - cv.vehicle));
        EXPECT_NEAR(cv.distance, nearest, 1e-3f);
        // Worked as the surface changer works it: child 0 on, child 1 off. The compass
        // moves on to another patch.
        const glm::vec2 first = cv.next;
        fw::SceneObject* patch = nullptr;
        fw::engine().scene()->forEachObject([&](fw::SceneObject& o) {
            if (!patch && o.childCount() >= 2 && o.tag.rfind("Harvest", 0) == 0 &&
                glm::length(ground(&o) - first) < 1e-3f)
                patch = &o;
        });
        ASSERT_NE(patch, nullptr);
        patch->child(0)->setActive(true);
        patch->child(1)->setActive(false);
        cv = fw::CourseSystem::instance().view();
        EXPECT_GT(glm::length(cv.next - first), 0.5f);
        EXPECT_TRUE(cv.working);
        std::size_t worked = 0;
        for (const fw::FieldPatch& p : fw::CourseSystem::instance().fieldPatches())
            worked += p.worked ? 1 : 0;
        EXPECT_EQ(worked, 1u) << "the minimap shows the one patch worked";
    }
}

}  // namespace
