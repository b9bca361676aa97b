// SPDX-License-Identifier: GPL-3.0-or-later
// Level set-up and cut-ins of both modes, level by level and tier by tier, against the
// tables of the levels: which vehicle, where, which scenery, when the driving camera
// comes back, which instruction panel shows when, and how much traffic there is.
#include <cmath>

#include "PlayWorld.hpp"
#include "state/VehicleChoice.hpp"

using namespace playtest;

namespace {

// What one level of one mode must show. Both times count from the frame in which the vehicle first
// exists, and the gap between them is spent under the black cover: farming level 4 has 24.5 and
// 26.5, so 2 s of it.
struct Row {
    Mode mode;
    int level;
    // 0 or 1 and nothing else, since check() finds the scenery that must be absent as 1 - scenery.
    int scenery;          // prefab_Lvl entry instantiated
    bool cameraAtSetUp;   // the driving camera right after set-up
    double cameraBack;    // seconds after set-up when it is back on (0: at set-up)
    double panelAfter;    // seconds after set-up when the instruction panel shows
    bool trafficAtSetUp;  // traffic created by the set-up itself (else at hand-over)
};

// Rows with cameraAtSetUp true have both times 0; the others have times above 0, with panelAfter
// at or after cameraBack. check() relies on this to choose its path. Traffic waits for the
// hand-over in farming levels 0, 1 and 4. A new row needs a panelAfter below 30, because the last
// checks are made 30 s after set-up.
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
// q and -q are the same rotation, hence the absolute value. A dot product of 0.9999 allows about
// 1.6 degrees between the two.
bool near(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 0.9999f;
}

class SetUpTable : public PlayFixture {
  protected:
    // Traffic of every level and the passers-by, as counts.
    static int trafficOf(const View& v, int level) { return instances(v.trafficOfLevel()[level]); }
    // Sums over the templates of all levels, so a total of 1 together with a trafficOf() of 1 for
    // the level played shows that no other level's traffic was made.
    static int allTraffic(const View& v) {
        int n = 0;
        for (auto& t : v.trafficOfLevel()) n += instances(t);
        return n;
    }

    // Plays one row on one tier in time order: loading, set-up, the end of the cut-in if there is
    // one, and 30 s after set-up. The steps can't be swapped, as toFrameBefore() fails once the
    // due frame has been reached.
    void check(const Row& r, int tier) {
        SCOPED_TRACE(describe(r, tier));
        // Neither 0, the default of open(), nor 3, the harvester, so a vehicle taken from either
        // of those by mistake is noticed.
        const int selected = 2;
        View v = open(r.mode, r.level, tier, selected);
        // The accessors of View go through g, so it has to be non-null before the first of them is
        // used.
        ASSERT_TRUE(v.g) << fw::engine().lastLoadError;

        // Loading: nothing of the level yet.
        EXPECT_TRUE(v.loadingPanel()->activeSelf());
        EXPECT_EQ(v.spawned(), nullptr);
        for (auto* root : v.levelRoots()) EXPECT_FALSE(root->activeSelf());
        EXPECT_EQ(v.levelLabel()->text, std::to_string(r.level + 1));

        untilSetUp(v);
        // untilSetUp() steps one frame at a time, so this is the game time of the very frame that
        // made the vehicle.
        const double t0 = fw::gameTime();

        // The vehicle: wheat levels 4 to 6 always use the combine harvester.
        const bool harvester = r.mode == Mode::Wheat && r.level >= 4 && r.level <= 6;
        EXPECT_EQ(v.spawnedTemplate(), harvester ? 3 : selected);
        // The harvester stands in for this level without overwriting the player's choice.
        EXPECT_EQ(fw::chosenVehicle, selected);
        EXPECT_TRUE(near(v.spawned()->worldPosition(), v.startPoints()[r.level]->worldPosition()));
        EXPECT_TRUE(near(v.spawned()->worldRotation(), v.startPoints()[r.level]->worldRotation()));
        EXPECT_EQ(v.spawned()->get<Player>()->manager, v.g);

        EXPECT_FALSE(v.loadingPanel()->activeSelf());
        for (int i = 0; i < 10; ++i) EXPECT_EQ(v.levelRoots()[i]->activeSelf(), i == r.level) << i;
        EXPECT_EQ(instances(v.sceneries()[r.scenery]), 1);
        EXPECT_EQ(instances(v.sceneries()[1 - r.scenery]), 0);

        const bool traffic = tier == 1 || tier == 2;
        // Farming level 4 on tier 1 expects 0 here and 1 at the end, farming level 7 on tier 1
        // expects 1 both times, and on tier 0 both stay at 0.
        const int trafficNow = r.trafficAtSetUp && traffic ? 1 : 0;
        EXPECT_EQ(allTraffic(v), trafficNow);
        EXPECT_EQ(trafficOf(v, r.level), trafficNow);
        EXPECT_EQ(instances(v.passersBy()), trafficNow);

        EXPECT_EQ(cameraOn(v.drivingCam()), r.cameraAtSetUp);
        // -1 means no panel. shownInstructionPanel() gives -2 when several are up, so a second
        // panel fails this check as well.
        EXPECT_EQ(v.shownInstructionPanel(), r.panelAfter == 0.0 ? r.level : -1);

        if (r.cameraBack > 0.0) {
            toFrameBefore(t0 + r.cameraBack);
            EXPECT_FALSE(cameraOn(v.drivingCam())) << "camera back too early";
            EXPECT_EQ(v.shownInstructionPanel(), -1);
            frames(1);
            EXPECT_TRUE(cameraOn(v.drivingCam())) << "camera not back";
            // In farming levels 0 and 1 both times are equal, and the frame just stepped ends the
            // whole cut-in. Calling toFrameBefore() for that same frame would fail, so the second
            // wait is made just for a later panel.
            if (r.panelAfter > r.cameraBack) {
                // The switch to driving happens under the black cover.
                EXPECT_TRUE(v.blackCover()->activeSelf());
                EXPECT_EQ(v.shownInstructionPanel(), -1);
                toFrameBefore(t0 + r.panelAfter);
                EXPECT_TRUE(v.blackCover()->activeSelf());
                EXPECT_EQ(v.shownInstructionPanel(), -1);
                frames(1);
            }
            EXPECT_FALSE(v.blackCover()->activeSelf());
            EXPECT_EQ(v.shownInstructionPanel(), r.level);
        }

        // Long after: the traffic step ran exactly once, for this level's template.
        advanceTo(t0 + 30.0);
        // 30 s lies past the latest hand-over, 26.5 s in farming level 4, so late traffic has to
        // exist by now. A traffic step that ran twice would give 2.
        EXPECT_EQ(allTraffic(v), traffic ? 1 : 0);
        EXPECT_EQ(trafficOf(v, r.level), traffic ? 1 : 0);
        EXPECT_EQ(instances(v.passersBy()), traffic ? 1 : 0);
        EXPECT_EQ(v.shownInstructionPanel(), r.level);
        EXPECT_EQ(instances(v.sceneries()[r.scenery]), 1);
        EXPECT_EQ(instances(v.vehicles()[harvester ? 3 : selected]), 1);
    }
};

TEST_F(SetUpTable, EveryLevelOfBothModesOnEveryTier) {
    for (const Row& r : kRows)
        for (int tier : {0, 1, 2}) {
            check(r, tier);
            // An ASSERT in check() leaves only check(), so without this test the loop would go on
            // loading scenes after a fatal failure.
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
        EXPECT_TRUE(v.fieldObjects()[3]->activeSelf());
        v.blackCover()->setActive(true);  // kind A lifts a cover it did not show
        toFrameBefore(t0 + 26.0);
        EXPECT_TRUE(v.levelChild(0, 0)->activeSelf());
        EXPECT_TRUE(v.blackCover()->activeSelf());
        frames(1);
        EXPECT_FALSE(v.levelChild(0, 0)->activeSelf());
        EXPECT_TRUE(v.levelChild(0, 1)->activeSelf());
        EXPECT_FALSE(v.fieldObjects()[3]->activeSelf());
        EXPECT_FALSE(v.blackCover()->activeSelf());
    }
    {
        SCOPED_TRACE("farming level 1: kind A keeps farm object 3");
        View v = open(Mode::Farming, 1);
        untilSetUp(v);
        toFrameBefore(fw::gameTime() + 14.0);
        EXPECT_FALSE(v.levelChild(1, 1)->activeSelf());
        frames(1);
        EXPECT_TRUE(v.levelChild(1, 1)->activeSelf());
        EXPECT_TRUE(v.fieldObjects()[3]->activeSelf());
    }
    {
        SCOPED_TRACE("farming level 2: immediate");
        View v = open(Mode::Farming, 2);
        untilSetUp(v);
        // Nothing to wait for: without a cut-in the second child is up from set-up on and the
        // first is off.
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
        // The cut-in set goes when the camera comes back at 24.5 s, not with the panel at 26.5 s.
        EXPECT_FALSE(v.levelChild(4, 0)->activeSelf());
    }
    {
        SCOPED_TRACE("farming level 7: kind C");
        View v = open(Mode::Farming, 7);
        untilSetUp(v);
        const double t0 = fw::gameTime();
        EXPECT_TRUE(v.fieldObjects()[4]->activeSelf());
        EXPECT_TRUE(v.fieldObjects()[5]->activeSelf());
        // Here child 0 is off during the cut-in, the reverse of kinds A, B and D. It comes on with
        // the panel at 9.5 s, one second after the two field objects have gone.
        EXPECT_FALSE(v.levelChild(7, 0)->activeSelf());
        toFrameBefore(t0 + 8.5);
        EXPECT_TRUE(v.fieldObjects()[4]->activeSelf());
        frames(1);
        EXPECT_FALSE(v.fieldObjects()[4]->activeSelf());
        EXPECT_FALSE(v.fieldObjects()[5]->activeSelf());
        EXPECT_FALSE(v.levelChild(7, 0)->activeSelf());
        toFrameBefore(t0 + 9.5);
        EXPECT_FALSE(v.levelChild(7, 0)->activeSelf());
        frames(1);
        EXPECT_TRUE(v.levelChild(7, 0)->activeSelf());
    }
    // The third value equals cameraBack of the same level in kRows, as child 0 is hidden when the
    // camera returns. A change to one of them has to be made in the other too.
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
