// SPDX-License-Identifier: GPL-3.0-or-later
// The autopilot plays every level of both modes the way a new player would and wins it;
// driven into a failure zone, a level ends in its fail panel; two runs are alike to the
// frame.
#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "app/Autopilot.hpp"
#include "app/AutopilotRoute.hpp"
#include "platform/core/Engine.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "services/CourseGuidance.hpp"
#include "state/SaveKeys.hpp"
#include "support/GameFixture.hpp"

namespace {

struct Target {
    const char* mode;
    int level;  // from 1
};

std::string targetName(const ::testing::TestParamInfo<Target>& info) {
    return std::string(info.param.mode) + "_" + std::to_string(info.param.level);
}

// Every saved completion flag of both modes that reads 1.
std::vector<std::string> flagsSet() {
    std::vector<std::string> out;
    auto& prefs = fw::SavedPrefs::instance();
    for (int n = 0; n < 10; ++n) {
        if (prefs.getInt(fw::keys::level(n)) == 1) out.push_back(fw::keys::level(n));
        if (prefs.getInt(fw::keys::levelWheat(n)) == 1) out.push_back(fw::keys::levelWheat(n));
    }
    return out;
}

std::string flagOf(const Target& t) {
    return std::string(t.mode) == "farming" ? fw::keys::level(t.level - 1)
                                            : fw::keys::levelWheat(t.level - 1);
}

class EveryLevel : public fw::test::GameFixture, public ::testing::WithParamInterface<Target> {};

TEST_P(EveryLevel, IsWonWithTheRewardAndItsOwnFlag) {
    const Target t = GetParam();
    fw::AutoplayOptions options;
    options.timeLimit = 600.0;  // a route that loses its way fails well before the default
    fw::AutoplayResult r = fw::autoplay(t.mode, t.level, options);
    EXPECT_TRUE(r.won) << r.note;
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.coins, 1000) << "one win from a fresh store pays 1000 coins, once";
    EXPECT_TRUE(r.levelFlag);
    EXPECT_EQ(flagsSet(), std::vector<std::string>{flagOf(t)});
    EXPECT_EQ(fw::timeScale(), 1.0f) << "the complete panel leaves time running";
    EXPECT_GT(r.frames, 0);
    EXPECT_NEAR(r.gameSeconds, r.frames / 60.0, 0.05);
}

const Target kLevels[] = {
    {"farming", 1}, {"farming", 2}, {"farming", 3}, {"farming", 4}, {"farming", 5},
    {"farming", 6}, {"farming", 7}, {"farming", 8}, {"farming", 9}, {"farming", 10},
    {"wheat", 1},   {"wheat", 2},   {"wheat", 3},   {"wheat", 4},   {"wheat", 5},
    {"wheat", 6},   {"wheat", 7},   {"wheat", 8},   {"wheat", 9},   {"wheat", 10},
};
INSTANTIATE_TEST_SUITE_P(Autoplay, EveryLevel, ::testing::ValuesIn(kLevels), targetName);

// The routes are laid out for every vehicle of the showroom, not just a new player's:
// farming level 3 (two task points, two fields) with each of the others. A longer vehicle
// reaches a task point with its nose before the leg's end, a bigger one turns wider.
class EveryVehicle : public fw::test::GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(EveryVehicle, WinsTheLevelOfTwoFields) {
    fw::AutoplayOptions options;
    options.vehicle = GetParam();
    options.timeLimit = 600.0;
    fw::AutoplayResult r = fw::autoplay("farming", 3, options);
    EXPECT_TRUE(r.won) << r.note;
    EXPECT_EQ(r.coins, 1000);
}
INSTANTIATE_TEST_SUITE_P(Autoplay, EveryVehicle, ::testing::Values(1, 2, 3, 4));

class Autoplay : public fw::test::GameFixture {};

TEST_F(Autoplay, DrivenIntoAFailureZoneTheLevelEndsInItsFailPanel) {
    // farming level 3 has its pond by the field gate, wheat level 4 the quarry's edge
    for (Target t : {Target{"farming", 3}, Target{"wheat", 4}}) {
        SCOPED_TRACE(std::string(t.mode) + " " + std::to_string(t.level));
        fw::AutoplayOptions options;
        options.fail = true;
        options.timeLimit = 120.0;
        fw::AutoplayResult r = fw::autoplay(t.mode, t.level, options);
        EXPECT_TRUE(r.failed) << r.note;
        EXPECT_FALSE(r.won);
        EXPECT_EQ(fw::timeScale(), 0.0f) << "the fail panel stops time";
        EXPECT_EQ(r.coins, 0);
        EXPECT_FALSE(r.levelFlag);
        EXPECT_TRUE(flagsSet().empty());
    }
}

TEST_F(Autoplay, TwoRunsOfALevelAreAlikeToTheFrame) {
    // farming level 3: the way in, two task points, two fields and the traffic of its ring
    fw::AutoplayResult a = fw::autoplay("farming", 3, {});
    fw::AutoplayResult b = fw::autoplay("farming", 3, {});
    ASSERT_TRUE(a.won) << a.note;
    EXPECT_EQ(a.won, b.won);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.gameSeconds, b.gameSeconds);
    EXPECT_EQ(a.coins, b.coins) << "each run starts from a fresh store";
}

TEST_F(Autoplay, EachPlayStartsFromAFreshGame) {
    fw::SavedPrefs::instance().setInt(fw::keys::TotalCash, 4000);
    fw::SavedPrefs::instance().setInt(fw::keys::level(6), 1);
    fw::AutoplayResult r = fw::autoplay("farming", 7, {});
    EXPECT_TRUE(r.won) << r.note;
    EXPECT_EQ(r.coins, 1000);
    EXPECT_EQ(flagsSet(), std::vector<std::string>{fw::keys::level(6)});
}

TEST_F(Autoplay, ATraceFollowsTheDrive) {
    std::ostringstream trace;
    fw::AutoplayOptions options;
    options.trace = &trace;
    options.traceEvery = 5.0;
    fw::AutoplayResult r = fw::autoplay("wheat", 10, options);
    ASSERT_TRUE(r.won) << r.note;
    const std::string text = trace.str();
    EXPECT_NE(text.find("leg Way"), std::string::npos) << text;
    EXPECT_NE(text.find("(held)"), std::string::npos) << "the finish view holds the vehicle";
}

TEST_F(Autoplay, TargetsAndTheirErrors) {
    using Targets = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(fw::parseAutoplayTarget("farming:3"), (Targets{{"farming", 3}}));
    EXPECT_EQ(fw::parseAutoplayTarget("wheat:10"), (Targets{{"wheat", 10}}));
    Targets all = fw::parseAutoplayTarget("all");
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(all.front(), (std::pair<std::string, int>{"farming", 1}));
    EXPECT_EQ(all.back(), (std::pair<std::string, int>{"wheat", 10}));
    for (const char* bad : {"farming", "farming:", "farming:0", "farming:11", "farming:3x",
                            "wheat:-1", "corn:2", ":4", "", "All"}) {
        SCOPED_TRACE(bad);
        try {
            fw::parseAutoplayTarget(bad);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("--autoplay"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(fw::autoplay("corn", 1, {}), std::invalid_argument);
    // A level past the scene's last is refused by the scene's own count.
    try {
        fw::parseAutoplayTarget("wheat:11");
        ADD_FAILURE() << "wheat:11 was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("wheat has the levels 1 to 10, not 11"),
                  std::string::npos)
            << e.what();
    }
    try {
        fw::autoplay("wheat", 11, {});
        ADD_FAILURE() << "wheat 11 was played";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("no level 11 in wheat (1 to 10)"), std::string::npos)
            << e.what();
    }
    fw::AutoplayOptions fifth;
    fifth.vehicle = 5;
    EXPECT_THROW(fw::autoplay("wheat", 1, fifth), std::invalid_argument);
}

}  // namespace

namespace {

// A small level root of our own, with a route whose legs are its children.
struct RouteFixture {
    std::unique_ptr<fw::SceneObject> root = std::make_unique<fw::SceneObject>("Level");
    fw::AutopilotRoute& route = root->add<fw::AutopilotRoute>();
    fw::SceneObject& leg(const std::string& name) {
        auto child = std::make_unique<fw::SceneObject>(name);
        return root->addChild(std::move(child));
    }
};

TEST(AutopilotRoutes, ALanePatternDrivesEachLaneEndToEndAndTurnsOutsideThem) {
    RouteFixture f;
    fw::SceneObject& field = f.leg("Field");
    field.setWorldPosition({100.0f, 0.0f, 50.0f});
    auto& lanes = field.add<fw::AutopilotLanes>();
    lanes.count = 6;
    lanes.spacing = 3.0f;
    lanes.length = 20.0f;
    lanes.lead = 4.0f;
    lanes.turnRadius = 3.0f;  // half of the narrowest turn (from lane 3 to lane 1)
    lanes.speed = 20.0f;
    lanes.turnSpeed = 8.0f;
    std::vector<fw::RoutePoint> pts = fw::expandLeg(field, 25.0f);
    ASSERT_GT(pts.size(), 100u);
    // In the field's frame: lanes 0, 3, 1, 4, 2, 5, up and down in turn.
    auto local = [](const fw::RoutePoint& p) { return p.at - glm::vec2(100.0f, 50.0f); };
    EXPECT_NEAR(glm::length(local(pts.front()) - glm::vec2(0.0f, -4.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(local(pts.back()) - glm::vec2(15.0f, -4.0f)), 0.0f, 1e-3f);
    const int order[] = {0, 3, 1, 4, 2, 5};
    std::size_t from = 0;
    for (int k = 0; k < 6; ++k) {
        const float x = 3.0f * order[k];
        const float start = k % 2 == 0 ? -4.0f : 24.0f, end = k % 2 == 0 ? 24.0f : -4.0f;
        auto at = [&](float z, std::size_t after) {
            for (std::size_t i = after; i < pts.size(); ++i)
                if (glm::length(local(pts[i]) - glm::vec2(x, z)) < 1e-3f) return i;
            return pts.size();
        };
        std::size_t a = at(start, from), b = at(end, a);
        ASSERT_LT(b, pts.size()) << "lane " << order[k];
        for (std::size_t i = a; i <= b; ++i) {
            EXPECT_NEAR(local(pts[i]).x, x, 1e-3f);
            if (i > a) {
                EXPECT_FLOAT_EQ(pts[i].speed, 20.0f) << "the turns go at their own speed";
            }
        }
        from = b;
    }
    float lo = 0.0f, hi = 0.0f;
    for (const auto& p : pts) {
        lo = std::min(lo, local(p).y), hi = std::max(hi, local(p).y);
        EXPECT_GE(local(p).x, -1e-3f) << "no turn swings out of the field's sides";
        EXPECT_LE(local(p).x, 15.0f + 1e-3f);
    }
    EXPECT_NEAR(lo, -7.0f, 0.05f) << "a turn reaches one turn radius past the lanes' ends";
    EXPECT_NEAR(hi, 27.0f, 0.05f);
}

// The guidance leads through the course points in the CourseRoute's order; a route that
// passes them in another order, or misses one, is named with the point.
TEST(AutopilotRoutes, TheLegsPassTheCoursePointsInTheCoursesOrder) {
    struct Row {
        std::vector<float> along;  // z of each course point, in the course's order
        std::string missed;        // the point named, "" when the route is sound
    };
    for (const Row& row : std::vector<Row>{{{10.0f, 40.0f, 80.0f}, ""},
                                           {{10.0f, 80.0f, 40.0f}, "/Level/P2"},
                                           {{10.0f, 40.0f, 140.0f}, "/Level/P2"}}) {
        RouteFixture f;
        fw::SceneObject& way = f.leg("Way");
        way.add<fw::AutopilotLeg>().points = {{0, 0, 0}, {0, 0, 100}};
        fw::SceneObject& fail = f.leg("Fail");
        fail.add<fw::AutopilotLeg>().points = {{0, 0, 0}, {5, 0, 0}};
        f.route.legs = {&way};
        f.route.failLegs = {&fail};
        auto& course = f.root->add<fw::CourseRoute>();
        for (std::size_t i = 0; i < row.along.size(); ++i) {
            fw::SceneObject& p = f.leg("P" + std::to_string(i));
            p.setWorldPosition({3.0f, 0.0f, row.along[i]});
            course.points.push_back(&p);
        }
        const std::vector<std::string> errors = fw::checkRoute(*f.root);
        if (row.missed.empty()) {
            EXPECT_EQ(errors, std::vector<std::string>{});
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(row.missed + " in the order"), std::string::npos) << errors[0];
        }
    }
}

TEST(AutopilotRoutes, ARouteThatCannotBeDrivenIsNamedWithItsLeg) {
    RouteFixture f;
    EXPECT_NE(fw::checkRoute(*f.root)[0].find("no legs"), std::string::npos);
    fw::SceneObject& bare = f.leg("Bare");
    fw::SceneObject& lanes = f.leg("Lanes");
    lanes.add<fw::AutopilotLanes>().order = "spiral";
    fw::SceneObject& empty = f.leg("Empty");
    empty.add<fw::AutopilotLanes>().count = 0;
    f.route.legs = {&bare, &lanes, &empty};
    const std::vector<std::string> errors = fw::checkRoute(*f.root);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("/Level/Bare"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("neither AutopilotLeg nor AutopilotLanes"), std::string::npos);
    EXPECT_NE(errors[1].find("\"spiral\""), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("/Level/Empty has no points"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("failure zone"), std::string::npos) << errors[3];
    fw::SceneObject plain("Plain");
    EXPECT_EQ(fw::checkRoute(plain), std::vector<std::string>{"/Plain: no AutopilotRoute"});
}

}  // namespace
