// SPDX-License-Identifier: GPL-3.0-or-later
// The vehicle's set-up for its level: attachments, chase camera and the trolleys that are
// hitched a fixed time into the level.
#include <gtest/gtest.h>

#include <set>

#include "TaskFixture.hpp"

using namespace tasktest;

namespace {

// Builds a level through the shared fixture and compares the active attachments and the chase
// camera's distance and height with one table row per mode and level. check() follows a row along
// the clock: right after the build, one frame before the trolley is due, on the frame it is due,
// and 15 seconds later. The table test runs once per mode and picks out that mode's rows. Two
// farming-only tests add a collider that depends on the level and a vehicle switched off during
// the wait. Attachments are known by their index in the fixture's assets.
struct SetUpRow {
    int level;
    std::set<int> shown;  // attachments on right after the set-up
    float distance;
    float height;
    double routineWait;     // 0: no trolley routine
    std::set<int> hitched;  // attachments the routine adds
    // Read only when routineWait is above 0, so rows without a routine leave it at 0.
    float distanceAfter;    // the chase distance once the routine has run
};

template <class Mode>
class VehicleSetUp : public TaskFixture<Mode> {
  protected:
    // Gathers the indexes of all active attachments, so comparing with a row's set also catches
    // one that is on but should be off.
    std::set<int> shownAssets() const {
        std::set<int> s;
        for (std::size_t i = 0; i < this->assets.size(); ++i)
            if (this->assets[i]->activeSelf()) s.insert(static_cast<int>(i));
        return s;
    }
    void check(const SetUpRow& row) {
        fw::setTimeScale(0.0f);  // the set-up sets the scale back to 1 whatever it was
        this->build(row.level);
        const std::string label = "level " + std::to_string(row.level);
        EXPECT_EQ(fw::timeScale(), 1.0f) << label;
        EXPECT_EQ(shownAssets(), row.shown) << label;
        EXPECT_EQ(this->chase->distance, row.distance) << label;
        EXPECT_EQ(this->chase->height, row.height) << label;
        if (row.routineWait > 0.0) {
            // Stopping one frame short and then stepping once pins the hitch to a single frame,
            // neither early nor late.
            this->frames(framesFor(row.routineWait) - 1);
            EXPECT_EQ(shownAssets(), row.shown) << label << " just before the trolley";
            EXPECT_EQ(this->chase->distance, row.distance) << label;
            this->frames(1);
            std::set<int> all = row.shown;
            all.insert(row.hitched.begin(), row.hitched.end());
            EXPECT_EQ(shownAssets(), all) << label << " with the trolley";
            EXPECT_EQ(this->chase->distance, row.distanceAfter) << label;
            EXPECT_EQ(this->chase->height, row.height) << label;
        }
        this->waitSeconds(15.0);  // nothing more comes later
        // Without a routine, hitched is empty and this equals shown; wheat level 8 ends with {5}
        // plus {6}.
        std::set<int> all = row.shown;
        all.insert(row.hitched.begin(), row.hitched.end());
        EXPECT_EQ(shownAssets(), all) << label << " later";
    }
};

using FarmingSetUp = VehicleSetUp<Farming>;
using Modes = ::testing::Types<Farming, Wheat>;
TYPED_TEST_SUITE(VehicleSetUp, Modes, ModeNames);

constexpr float D = SceneDistance;
constexpr float H = SceneHeight;

TYPED_TEST(VehicleSetUp, EachLevelShowsItsAttachmentsAndHitchesItsTrolleyOnTime) {
    const modes::Mode* F = &modes::farming;
    const modes::Mode* W = &modes::wheat;
    const std::vector<std::pair<const modes::Mode*, SetUpRow>> rows = {
        {F, {0, {0}, 12, H, 0, {}, 0}},       {F, {1, {0}, D, H, 14.0, {1}, 12}},
        {F, {2, {}, D, H, 0, {}, 0}},         {F, {3, {3}, 10, H, 0, {}, 0}},
        {F, {4, {5}, 12, H, 0, {}, 0}},       {F, {5, {6}, 12, H, 0, {}, 0}},
        {F, {6, {6, 7}, 12, H, 0, {}, 0}},    {F, {7, {}, D, H, 8.5, {0, 8}, 12}},
        {F, {8, {}, D, H, 10.5, {0, 9}, 12}}, {F, {9, {}, D, H, 10.5, {0, 10}, 12}},
        {W, {0, {0}, 10, H, 0, {}, 0}},       {W, {1, {1}, 10, H, 0, {}, 0}},
        {W, {2, {2}, 12, H, 0, {}, 0}},       {W, {3, {}, D, H, 10.5, {4, 5}, 12}},
        {W, {4, {}, 12, 6, 0, {}, 0}},        {W, {5, {}, 12, 6, 0, {}, 0}},
        {W, {6, {}, 12, 6, 0, {}, 0}},        {W, {7, {5}, 12, H, 0, {}, 0}},
        {W, {8, {5}, 12, H, 10.5, {6}, 12}},  {W, {9, {5, 7}, 12, H, 0, {}, 0}},
    };
    // Modes are matched by address, so each typed run checks ten of the twenty rows.
    for (const auto& [mode, row] : rows)
        if (mode == &TypeParam::mode()) this->check(row);
}

TEST_F(FarmingSetUp, LevelSixCarriesAssetSixWithoutItsBoxCollider) {
    build(6);
    EXPECT_FALSE(assets[6]->get<fw::Collider>()->enabled());
    EXPECT_TRUE(assets[7]->get<fw::Collider>()->enabled());
    // Level 5 shows asset 6 as well, so its enabled collider ties the switch-off to level 6.
    build(5);
    EXPECT_TRUE(assets[6]->get<fw::Collider>()->enabled());
}

// A trolley routine runs on the vehicle: a vehicle switched off meanwhile never gets it.
TEST_F(FarmingSetUp, TrolleyRoutineEndsWithItsVehicle) {
    build(8);
    waitSeconds(5.0);
    vehicle->setActive(false);
    // Passes the 10.5 s mark with the vehicle off. The 10 s after switching it on again would also
    // reveal a routine that had merely paused with 5.5 s left.
    waitSeconds(10.0);
    vehicle->setActive(true);
    waitSeconds(10.0);
    EXPECT_FALSE(assets[9]->activeSelf());
    EXPECT_EQ(chase->distance, SceneDistance);
}

}  // namespace
