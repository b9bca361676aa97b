// SPDX-License-Identifier: GPL-3.0-or-later
// The course guidance: which course point is next, in the route's order, and how points
// drop out (reached, passed to one side, hidden); when the guidance shows; what the fail
// panel says.
#include <gtest/gtest.h>

#include "physics/PhysicsTestSupport.hpp"
#include "platform/core/Components.hpp"
#include "platform/ui/Widgets.hpp"
#include "services/CourseGuidance.hpp"

namespace fw {
namespace {

using namespace fw::test;

class Guidance : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto level = object("Level");
        auto& route = level->add<CourseRoute>();
        route.task = "Drive to the flag";
        for (glm::vec3 p : {glm::vec3(0, 0, 20), glm::vec3(0, 0, 40), glm::vec3(20, 0, 60)})
            points.push_back(&level->addChild(object("P" + std::to_string(points.size()), p)));
        route.points = points;
        auto cam = object("DrivingCamera");
        camera = &cam->add<Camera>();
        auto hud = object("Hud");
        auto& g = hud->add<CourseGuidance>();
        g.camera = cam.get();
        auto car = object("Car");
        v = vehicle(*car);
        v.rb->setKinematic(true);  // placed by the test alone
        auto pond = object("Pond", {-30, 0, 0});
        circle(*pond, 4.0f, true);
        pond->add<FailureText>().text = "You drove into the pond";
        auto panel = object("FailText");
        panel->add<TextLabel>();
        panel->add<FailureReason>().fallback = "You left the course";
        hudObj = hud.get();
        pondObj = pond.get();
        label = panel->get<TextLabel>();
        install(roots(std::move(level), std::move(cam), std::move(hud), std::move(car),
                      std::move(pond), std::move(panel)));
        step();
    }
    void place(glm::vec3 at, float yawDegrees = 0.0f) {
        v.obj->setWorldPosition(at);
        v.obj->setWorldRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
        step();
    }
    static CourseView view() { return CourseSystem::instance().view(); }
    // Which point is next ("" when none).
    std::string next() const {
        const CourseView cv = view();
        if (!cv.hasNext) return "";
        for (SceneObject* p : points)
            if (glm::length(glm::vec2(p->worldPosition().x, p->worldPosition().z) - cv.next) <
                1e-3f)
                return p->name;
        return "?";
    }

    std::vector<SceneObject*> points;
    Vehicle v;
    Camera* camera = nullptr;
    SceneObject* hudObj = nullptr;
    SceneObject* pondObj = nullptr;
    TextLabel* label = nullptr;
};

TEST_F(Guidance, TheNextPointIsTheFirstOfTheRouteNotYetPassedWithItsBearingAndDistance) {
    struct Row {
        glm::vec3 at;
        float yaw;
        std::string next;
        float bearing;  // degrees, + to the right
        float distance;
    };
    // Driven in this order: each row goes on from what the rows before it passed.
    for (const Row& r : std::vector<Row>{
             {{0, 0, 0}, 0, "P0", 0, 20},
             {{0, 0, 0}, 90, "P0", -90, 20},  // facing +x, the point lies to the left
             {{0, 0, 0}, -45, "P0", 45, 20},
             {{0, 0, 17}, 0, "P1", 0, 23},         // P0 reached
             {{8, 0, 42}, 0, "P2", 33.7f, 21.6f},  // P1 missed 8 m to its side, on past it
             {{0, 0, 0}, 0, "P2", 18.4f, 63.2f},   // back at the start: passed stays passed
         }) {
        place(r.at, r.yaw);
        SCOPED_TRACE("at " + std::to_string(r.at.x) + ", " + std::to_string(r.at.z));
        const CourseView cv = view();
        ASSERT_TRUE(cv.shown);
        EXPECT_EQ(next(), r.next);
        EXPECT_NEAR(glm::degrees(cv.bearing), r.bearing, 0.5f);
        EXPECT_NEAR(cv.distance, r.distance, 0.2f);
    }
    points[2]->setActive(false);
    step();
    EXPECT_EQ(next(), "") << "a hidden point drops out";
}

// Off the course to its side, the route's order still leads: P2 is the nearest point, but
// the vehicle is 35 m beside the way and P0 is still to be driven.
TEST_F(Guidance, TheRoutesOrderGoesBeforeNearness) {
    place({35, 0, 38});
    EXPECT_EQ(next(), "P0");
}

// A point skipped along the course drops out: the compass goes on to the point after it
// instead of pointing back. Each row starts again from the start, before P0; the vehicle
// is then put where the driver went on to. P0 (0, 20), P1 (0, 40), P2 (20, 60), the finish.
TEST_F(Guidance, APointSkippedAlongTheCourseDropsOut) {
    const struct {
        const char* why;
        std::vector<glm::vec3> path;
        std::string next;
    } rows[] = {
        {"P0 passed 13 m to its side, 7 m on", {{-13, 0, 27}}, "P1"},
        {"P0 left 13 m behind on the course", {{0, 0, 33}}, "P1"},
        {"P0 just over its line, nearer P1 than P0 is", {{-6, 0, 23}}, "P1"},
        {"P0 and P1 skipped by a cut across to P2's leg", {{-14, 0, 25}, {14, 0, 48}}, "P2"},
        {"beside P0, not over its line", {{-13, 0, 19}}, "P0"},
        {"over P0's line far off the course", {{-40, 0, 30}}, "P0"},
        {"the finish is never skipped", {{0, 0, 33}, {30, 0, 62}}, "P2"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        // A new run of the level, as a restart loads it: nothing passed yet.
        CourseSystem::instance().sceneLoaded(*engine().scene());
        place({0, 0, 0});
        ASSERT_EQ(next(), "P0");
        for (const glm::vec3& at : r.path) place(at);
        EXPECT_EQ(next(), r.next);
    }
}

// A skip needs the vehicle to have been on the near side of the point: a course that turns
// back at its first point has the start beyond that point's line, and the point waits to be
// reached.
TEST_F(Guidance, APointTheVehicleWasNeverBeforeIsNotSkipped) {
    points[0]->parent()->setActive(false);
    auto level = object("Back");
    auto& route = level->add<CourseRoute>();
    std::vector<SceneObject*> back;
    for (glm::vec3 p : {glm::vec3(0, 0, 40), glm::vec3(10, 0, 0), glm::vec3(10, 0, -30)})
        back.push_back(&level->addChild(object("B" + std::to_string(back.size()), p)));
    route.points = back;
    engine().scene()->addRoot(std::move(level));
    const auto nextOf = [&] {
        const CourseView cv = view();
        for (SceneObject* p : back)
            if (cv.hasNext && glm::length(glm::vec2(p->worldPosition().x, p->worldPosition().z) -
                                          cv.next) < 1e-3f)
                return p->name;
        return std::string("?");
    };
    for (glm::vec3 at : {glm::vec3(0, 0, 0), glm::vec3(0, 0, 20)}) {
        place(at);
        EXPECT_EQ(nextOf(), "B0");
    }
    place({0, 0, 38});
    EXPECT_EQ(nextOf(), "B1");
}

// The route's coins of either mode's tag count once hidden (picked up); a coin hidden from
// the start was never there, and one hidden with its group (a level child switched off)
// was not picked up.
TEST_F(Guidance, TheRoutesCoinsCountOnceHiddenByThemselves) {
    points[0]->parent()->setActive(false);
    auto level = object("CoinLevel");
    auto& route = level->add<CourseRoute>();
    auto group = object("Group");
    std::vector<SceneObject*> c;
    const char* tags[] = {"Coin", "Coin_Wheat", "Coin", "Coin", "Gate"};
    for (int i = 0; i < 5; ++i) {
        auto p = object("C" + std::to_string(i), {0, 0, 20.0f + 20.0f * static_cast<float>(i)});
        p->tag = tags[i];
        c.push_back(&(i == 3 ? *group : *level).addChild(std::move(p)));
    }
    level->addChild(std::move(group));
    route.points = c;
    c[2]->setActive(false);
    engine().scene()->addRoot(std::move(level));
    step();
    auto tally = [] { return CourseSystem::instance().coins(); };
    EXPECT_EQ(tally().taken, 0);
    EXPECT_EQ(tally().total, 3);
    EXPECT_EQ(view().coins.total, 3);
    c[1]->setActive(false);
    c[3]->parent()->setActive(false);
    c[4]->setActive(false);
    step();
    EXPECT_EQ(tally().taken, 1);
    EXPECT_FALSE(tally().all());
    c[3]->parent()->setActive(true);
    c[3]->setActive(false);
    c[0]->setActive(false);
    step();
    EXPECT_EQ(tally().taken, 3);
    EXPECT_EQ(view().coins.taken, 3);
    EXPECT_TRUE(tally().all());
    EXPECT_EQ(formatCoinCount(tally()), "Coins 3/3");
}

// A field beside the course: its patches draw the compass only while the HUD's progress
// bar shows (a field being worked), the nearest unworked one first, of either mode's tag;
// a patch of a field that is not shown, or one worked, does not; a field all worked gives
// the compass back to the course.
TEST_F(Guidance, WhileAFieldIsWorkedTheCompassPointsAtItsNearestUnworkedPatch) {
    auto bar = object("Progress");
    bar->add<Image>();
    bar->setActive(false);
    SceneObject* progress = &engine().scene()->addRoot(std::move(bar));
    hudObj->get<CourseGuidance>()->progress = progress;
    SceneObject* level = points[0]->parent();
    auto makePatch = [&](SceneObject& parent, const char* tag, glm::vec3 at) {
        auto p = object("Patch", at);
        p->tag = tag;
        p->addChild(object("Worked")).setActive(false);
        p->addChild(object("Unworked"));
        return &parent.addChild(std::move(p));
    };
    SceneObject* near = makePatch(*level, "Harvest", {-30, 0, 5});
    SceneObject* far = makePatch(*level, "Harvest_Wheat", {-30, 0, 25});
    SceneObject& hidden = level->addChild(object("OtherField"));
    makePatch(hidden, "Harvest", {-22, 0, 1});  // nearer than either
    hidden.setActive(false);
    makePatch(*level, "Plough", {-21, 0, 0});  // not a crop patch
    place({-20, 0, 0});
    EXPECT_EQ(next(), "P0");
    EXPECT_FALSE(view().working);
    progress->setActive(true);
    const glm::vec2 nearAt{-30, 5}, farAt{-30, 25};
    EXPECT_TRUE(view().working);
    EXPECT_LT(glm::length(view().next - nearAt), 1e-3f);
    EXPECT_NEAR(view().distance, glm::length(glm::vec2(-10, 5)), 1e-3f);
    near->child(0)->setActive(true);
    near->child(1)->setActive(false);
    EXPECT_LT(glm::length(view().next - farAt), 1e-3f);
    far->child(0)->setActive(true);
    far->child(1)->setActive(false);
    EXPECT_FALSE(view().working);
    EXPECT_EQ(next(), "P0");
    // The minimap's patches: the two shown, both worked; the hidden field's left out.
    const std::vector<FieldPatch> shown = CourseSystem::instance().fieldPatches();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].worked && shown[1].worked);
}

TEST_F(Guidance, ItHidesWithTheDrivingCameraAndTheHud) {
    EXPECT_TRUE(view().shown);
    EXPECT_FALSE(CourseSystem::instance().playerWaits());
    camera->setEnabled(false);
    EXPECT_FALSE(view().shown);
    EXPECT_TRUE(CourseSystem::instance().playerWaits()) << "a cut-in: the player waits";
    camera->setEnabled(true);
    hudObj->setActive(false);
    EXPECT_FALSE(view().shown);
    EXPECT_FALSE(CourseSystem::instance().playerWaits()) << "a paused game: no fast-forward";
}

TEST_F(Guidance, TheFailPanelSaysWhichZoneThePlayerEndedIn) {
    EXPECT_EQ(label->text, "You left the course");
    place({-30, 0, 1});
    step();
    EXPECT_EQ(label->text, "You drove into the pond");
    place({0, 0, 0});
    EXPECT_EQ(label->text, "You drove into the pond") << "the last zone touched";
}

TEST_F(Guidance, TheLiveRoutesTaskShowsOnAWaitCover) {
    EXPECT_FALSE(CourseSystem::instance().waitCoverShown());
    auto cover = object("Black");
    cover->add<WaitCover>().showTask = true;
    engine().scene()->addRoot(std::move(cover));
    bool task = false;
    EXPECT_TRUE(CourseSystem::instance().waitCoverShown(&task));
    EXPECT_TRUE(task);
    EXPECT_TRUE(CourseSystem::instance().playerWaits());
    EXPECT_EQ(CourseSystem::instance().liveTask(), "Drive to the flag");
}

}  // namespace
}  // namespace fw
