// SPDX-License-Identifier: GPL-3.0-or-later
// The compass on the shipped levels of both modes: a coin driven past to one side, well on
// towards the next one, drops out, and the compass points on along the course.
#include "PlayWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "services/CourseGuidance.hpp"

using namespace playtest;

namespace {

class CourseSkip : public PlayFixture {};

TEST_F(CourseSkip, ACoinPassedToOneSideDropsOutOnTheShippedLevels) {
    const struct {
        Mode mode;
        int level;
        std::size_t skipped;  // the route's point left aside: a coin, a coin after it
        float side;           // +1 to the right of the way on, -1 to its left
    } cases[] = {
        {Mode::Farming, 3, 2, -1.0f}, {Mode::Wheat, 0, 1, 1.0f}, {Mode::Wheat, 0, 3, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(modeName(c.mode) + " level " + std::to_string(c.level) + ", point " +
                     std::to_string(c.skipped));
        View v = open(c.mode, c.level);
        untilSetUp(v);
        frames(2);
        auto* route = v.levelRoots()[static_cast<std::size_t>(c.level)]->get<fw::CourseRoute>();
        ASSERT_NE(route, nullptr);
        ASSERT_GT(route->points.size(), c.skipped + 1);
        fw::SceneObject* skipped = route->points[c.skipped];
        fw::SceneObject* after = route->points[c.skipped + 1];
        ASSERT_EQ(skipped->tag.rfind("Coin", 0), 0u) << skipped->path();
        fw::SceneObject* car = v.spawned();
        car->get<fw::RigidBody>()->setKinematic(true);  // put where the test says
        // Driven through every point before it.
        for (std::size_t i = 0; i < c.skipped; ++i) {
            car->setWorldPosition(route->points[i]->worldPosition());
            frames(1);
        }
        fw::CourseView cv = fw::CourseSystem::instance().view();
        ASSERT_TRUE(cv.hasNext);
        ASSERT_LT(glm::length(cv.next - ground(skipped)), 1e-3f) << "the coin is next";
        // On past it, 11 m to the side of the way and 2 m short of the next point: further
        // from the coin than a pass beside it comes, and not yet at the next point.
        const float leg = glm::length(ground(after) - ground(skipped));
        ASSERT_GT(leg, 6.0f);
        const glm::vec2 way = (ground(after) - ground(skipped)) / leg;
        const glm::vec2 to =
            ground(skipped) + way * (leg - 2.0f) + glm::vec2(way.y, -way.x) * (11.0f * c.side);
        ASSERT_GT(glm::length(to - ground(skipped)), 12.0f) << leg;
        car->setWorldPosition({to.x, car->worldPosition().y, to.y});
        frames(1);
        EXPECT_TRUE(skipped->activeSelf()) << "the coin was not picked up";
        cv = fw::CourseSystem::instance().view();
        ASSERT_TRUE(cv.hasNext);
        std::string pointed = "?";
        for (const fw::SceneObject* p : route->points)
            if (glm::length(cv.next - ground(p)) < 1e-3f) pointed = p->path();
        EXPECT_EQ(pointed, after->path()) << cv.distance << " m away";
    }
}

}  // namespace
