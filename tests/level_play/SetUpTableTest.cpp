// Level set-up and cut-ins of both modes, level by level and tier by tier, against the
// tables of the levels: which vehicle, where, which scenery, when the driving camera
// comes back, which instruction panel shows when, and how much traffic there is.
#include <cmath>

#include "PlayWorld.hpp"
#include "state/VehicleChoice.hpp"

using namespace playtest;

namespace {

struct Row {
    Mode mode;
    int level;
    int scenery;          // prefab_Lvl entry instantiated
    bool cameraAtSetUp;   // the driving camera right after set-up
    double cameraBack;    // seconds after set-up when it is back on (0: at set-up)
    double panelAfter;    // seconds after set-up when the instruction panel shows
    bool trafficAtSetUp;  // traffic created by the set-up itself (else at hand-over)
};

const Row kRows[] = {
    {Mode::Farming, 0, 0, false, 26.0, 26.0, false},
    {Mode::Farming, 1, 0, false, 14.0, 14.0, false},
    {Mode::Farming, 2, 1, true, 0.0, 0.0, true},
    {Mode::Farming, 3, 1, true, 0.0, 0.0, true},
    {Mode::Farming, 4, 1, false, 24.5, 26.5, false},
    {Mode::Farming, 5, 1, true, 0.0, 0.0, true},
    {Mode::Farming, 6, 1, true, 0.0, 0.0, true},
    {Mode::Farming, 7, 1, false, 8.5, 9.5, true},
    {Mode::Farming, 8, 1, false, 10.0, 12.0, true},
    {Mode::Farming, 9, 1, false, 10.0, 12.0, true},
    {Mode::Wheat, 0, 1, true, 0.0, 0.0, true},
    {Mode::Wheat, 1, 1, true, 0.0, 0.0, true},
    {Mode::Wheat, 2, 1, false, 19.5, 20.5, true},
    {Mode::Wheat, 3, 1, false, 8.5, 9.5, true},
    {Mode::Wheat, 4, 1, true, 0.0, 0.0, true},
    {Mode::Wheat, 5, 1, true, 0.0, 0.0, true},
    {Mode::Wheat, 6, 1, true, 0.0, 0.0, true},
    {Mode::Wheat, 7, 1, false, 19.5, 20.5, true},
    {Mode::Wheat, 8, 1, false, 10.5, 12.5, true},
    {Mode::Wheat, 9, 1, true, 0.0, 0.0, true},
};

std::string describe(const Row& r, int tier) {
    return modeName(r.mode) + " level " + std::to_string(r.level) + " tier " + std::to_string(tier);
}

bool near(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b) < 0.01f;
}
bool near(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 0.9999f;
}

class SetUpTable : public PlayFixture {
  protected:
    // Traffic of every level and the passers-by, as counts.
    static int trafficOf(const View& v, int level) { return instances(v.Traffic()[level]); }
    static int allTraffic(const View& v) {
        int n = 0;
        for (auto& t : v.Traffic()) n += instances(t);
        return n;
    }

    void check(const Row& r, int tier) {
        SCOPED_TRACE(describe(r, tier));
        const int selected = 2;
        View v = open(r.mode, r.level, tier, selected);
        ASSERT_TRUE(v.g1 || v.g2) << fw::engine().lastLoadError;

        // Loading: nothing of the level yet.
        EXPECT_TRUE(v.start_Loading()->activeSelf());
        EXPECT_EQ(v.MyPlayer(), nullptr);
        for (auto* root : v.Levels()) EXPECT_FALSE(root->activeSelf());
        EXPECT_EQ(v.LevelNO()->text, std::to_string(r.level + 1));

        untilSetUp(v);
        const double t0 = fw::gameTime();

        // The vehicle: wheat levels 4 to 6 always use the combine harvester.
        const bool harvester = r.mode == Mode::Wheat && r.level >= 4 && r.level <= 6;
        EXPECT_EQ(v.spawnedTemplate(), harvester ? 3 : selected);
        EXPECT_EQ(fw::chosenVehicle, selected);
        EXPECT_TRUE(near(v.MyPlayer()->worldPosition(), v.strtpos()[r.level]->worldPosition()));
        EXPECT_TRUE(near(v.MyPlayer()->worldRotation(), v.strtpos()[r.level]->worldRotation()));
        if (r.mode == Mode::Farming) {
            EXPECT_EQ(v.MyPlayer()->get<Player1>()->manager, v.g1);
        } else {
            EXPECT_EQ(v.MyPlayer()->get<Player2>()->manager, v.g2);
        }

        EXPECT_FALSE(v.start_Loading()->activeSelf());
        for (int i = 0; i < 10; ++i) EXPECT_EQ(v.Levels()[i]->activeSelf(), i == r.level) << i;
        EXPECT_EQ(instances(v.prefab_Lvl()[r.scenery]), 1);
        EXPECT_EQ(instances(v.prefab_Lvl()[1 - r.scenery]), 0);

        const bool traffic = tier == 1 || tier == 2;
        const int trafficNow = r.trafficAtSetUp && traffic ? 1 : 0;
        EXPECT_EQ(allTraffic(v), trafficNow);
        EXPECT_EQ(trafficOf(v, r.level), trafficNow);
        EXPECT_EQ(instances(v.Passengers()), trafficNow);

        EXPECT_EQ(cameraOn(v.drv_cam()), r.cameraAtSetUp);
        EXPECT_EQ(v.shownInstructionPanel(), r.panelAfter == 0.0 ? r.level : -1);

        if (r.cameraBack > 0.0) {
            toFrameBefore(t0 + r.cameraBack);
            EXPECT_FALSE(cameraOn(v.drv_cam())) << "camera back too early";
            EXPECT_EQ(v.shownInstructionPanel(), -1);
            frames(1);
            EXPECT_TRUE(cameraOn(v.drv_cam())) << "camera not back";
            if (r.panelAfter > r.cameraBack) {
                // The switch to driving happens under the black cover.
                EXPECT_TRUE(v.black_panel()->activeSelf());
                EXPECT_EQ(v.shownInstructionPanel(), -1);
                toFrameBefore(t0 + r.panelAfter);
                EXPECT_TRUE(v.black_panel()->activeSelf());
                EXPECT_EQ(v.shownInstructionPanel(), -1);
                frames(1);
            }
            EXPECT_FALSE(v.black_panel()->activeSelf());
            EXPECT_EQ(v.shownInstructionPanel(), r.level);
        }

        // Long after: the traffic step ran exactly once, for this level's template.
        advanceTo(t0 + 30.0);
        EXPECT_EQ(allTraffic(v), traffic ? 1 : 0);
        EXPECT_EQ(trafficOf(v, r.level), traffic ? 1 : 0);
        EXPECT_EQ(instances(v.Passengers()), traffic ? 1 : 0);
        EXPECT_EQ(v.shownInstructionPanel(), r.level);
        EXPECT_EQ(instances(v.prefab_Lvl()[r.scenery]), 1);
        EXPECT_EQ(instances(v.Players()[harvester ? 3 : selected]), 1);
    }
};

TEST_F(SetUpTable, EveryLevelOfBothModesOnEveryTier) {
    for (const Row& r : kRows)
        for (int tier : {0, 1, 2}) {
            check(r, tier);
            if (HasFatalFailure()) return;
        }
}

// What the cut-ins show and hide besides the camera and the panel.
TEST_F(SetUpTable, CutInSetsComeAndGoWithTheirCutIns) {
    {
        SCOPED_TRACE("farming level 0: kind A");
        View v = open(Mode::Farming, 0);
        untilSetUp(v);
        const double t0 = fw::gameTime();
        EXPECT_TRUE(v.levelChild(0, 0)->activeSelf());
        EXPECT_FALSE(v.levelChild(0, 1)->activeSelf());
        EXPECT_TRUE(v.Farming_Object()[3]->activeSelf());
        v.black_panel()->setActive(true);  // kind A lifts a cover it did not show
        toFrameBefore(t0 + 26.0);
        EXPECT_TRUE(v.levelChild(0, 0)->activeSelf());
        EXPECT_TRUE(v.black_panel()->activeSelf());
        frames(1);
        EXPECT_FALSE(v.levelChild(0, 0)->activeSelf());
        EXPECT_TRUE(v.levelChild(0, 1)->activeSelf());
        EXPECT_FALSE(v.Farming_Object()[3]->activeSelf());
        EXPECT_FALSE(v.black_panel()->activeSelf());
    }
    {
        SCOPED_TRACE("farming level 1: kind A keeps farm object 3");
        View v = open(Mode::Farming, 1);
        untilSetUp(v);
        toFrameBefore(fw::gameTime() + 14.0);
        EXPECT_FALSE(v.levelChild(1, 1)->activeSelf());
        frames(1);
        EXPECT_TRUE(v.levelChild(1, 1)->activeSelf());
        EXPECT_TRUE(v.Farming_Object()[3]->activeSelf());
    }
    {
        SCOPED_TRACE("farming level 2: immediate");
        View v = open(Mode::Farming, 2);
        untilSetUp(v);
        EXPECT_TRUE(v.levelChild(2, 1)->activeSelf());
        EXPECT_FALSE(v.levelChild(2, 0)->activeSelf());
    }
    {
        SCOPED_TRACE("farming level 4: kind B");
        View v = open(Mode::Farming, 4);
        untilSetUp(v);
        const double t0 = fw::gameTime();
        EXPECT_TRUE(v.levelChild(4, 0)->activeSelf());
        toFrameBefore(t0 + 24.5);
        EXPECT_TRUE(v.levelChild(4, 0)->activeSelf());
        frames(1);
        EXPECT_FALSE(v.levelChild(4, 0)->activeSelf());
    }
    {
        SCOPED_TRACE("farming level 7: kind C");
        View v = open(Mode::Farming, 7);
        untilSetUp(v);
        const double t0 = fw::gameTime();
        EXPECT_TRUE(v.Farming_Object()[4]->activeSelf());
        EXPECT_TRUE(v.Farming_Object()[5]->activeSelf());
        EXPECT_FALSE(v.levelChild(7, 0)->activeSelf());
        toFrameBefore(t0 + 8.5);
        EXPECT_TRUE(v.Farming_Object()[4]->activeSelf());
        frames(1);
        EXPECT_FALSE(v.Farming_Object()[4]->activeSelf());
        EXPECT_FALSE(v.Farming_Object()[5]->activeSelf());
        EXPECT_FALSE(v.levelChild(7, 0)->activeSelf());
        toFrameBefore(t0 + 9.5);
        EXPECT_FALSE(v.levelChild(7, 0)->activeSelf());
        frames(1);
        EXPECT_TRUE(v.levelChild(7, 0)->activeSelf());
    }
    for (auto [mode, level, first] :
         {std::tuple{Mode::Farming, 8, 10.0}, std::tuple{Mode::Farming, 9, 10.0},
          std::tuple{Mode::Wheat, 2, 19.5}, std::tuple{Mode::Wheat, 3, 8.5},
          std::tuple{Mode::Wheat, 7, 19.5}, std::tuple{Mode::Wheat, 8, 10.5}}) {
        SCOPED_TRACE(modeName(mode) + " level " + std::to_string(level) + ": kind D");
        View v = open(mode, level);
        untilSetUp(v);
        const double t0 = fw::gameTime();
        EXPECT_TRUE(v.levelChild(level, 0)->activeSelf());
        toFrameBefore(t0 + first);
        EXPECT_TRUE(v.levelChild(level, 0)->activeSelf());
        frames(1);
        EXPECT_FALSE(v.levelChild(level, 0)->activeSelf());
    }
}

}  // namespace
