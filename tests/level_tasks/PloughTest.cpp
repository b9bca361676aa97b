// SPDX-License-Identifier: GPL-3.0-or-later
// The implement animations while the vehicle works a field strip: the stay and exit
// contacts, gated by the vehicle's own tag, the level and a speed of at least 5 km/h.
#include <gtest/gtest.h>

#include <set>

#include "TaskFixture.hpp"

using namespace tasktest;

namespace {

// Contacts are handed straight to the vehicle's scripts and no frame runs after build(), so each
// check sees what the contact itself did.
template <class Mode>
class Plough : public TaskFixture<Mode> {
  public:
    // Positions in `anims` of the animators now switched on; an empty set means that the implement
    // is at rest. Comparing whole sets also catches an animator that should not have started.
    std::set<int> running() const {
        std::set<int> s;
        for (std::size_t i = 0; i < this->anims.size(); ++i)
            if (this->anims[i]->enabled()) s.insert(static_cast<int>(i));
        return s;
    }
};
using FarmingPlough = Plough<Farming>;
using WheatPlough = Plough<Wheat>;

using Modes = ::testing::Types<Farming, Wheat>;
TYPED_TEST_SUITE(Plough, Modes, ModeNames);

// Walks one strip through a fixed order: too slow, just fast enough, stopped inside, left at
// standstill, then worked and left at speed. Each stage starts from the state the one before it
// left, so the order matters.
TYPED_TEST(Plough, StripsStartTheLevelsImplementFromFiveKmhAndStopOnLeaving) {
    struct Row {
        const modes::Mode* mode;
        int level;
        std::set<int> anims;
        bool header;  // Assets[0] comes out with the implement and goes back on leaving
    } const rows[] = {
        {&modes::farming, 2, {1}, false}, {&modes::farming, 3, {3}, false},
        {&modes::farming, 4, {4}, false}, {&modes::farming, 5, {5, 6}, false},
        {&modes::wheat, 0, {1}, false},   {&modes::wheat, 1, {3}, false},
        {&modes::wheat, 5, {0}, true},
    };
    // The fixture's base depends on the template parameter, so its members can't be named bare
    // here; `t` stands in for this->.
    auto* t = this;
    for (const Row& row : rows) {
        // The table holds rows of both modes. Each mode is a single shared object, so comparing
        // addresses picks out the rows of the mode under test.
        if (row.mode != &TypeParam::mode()) continue;
        t->build(row.level);
        const std::string label = "level " + std::to_string(row.level);
        fw::SceneObject* strip = t->spawnPoint(TypeParam::plough);
        t->car->overrideSpeed(4.9f);
        t->enter(strip);
        t->stay(strip);
        EXPECT_EQ(t->running(), std::set<int>{}) << label << " at 4.9 km/h";
        if (row.header) {
            EXPECT_FALSE(t->assets[0]->activeSelf()) << label;
        }
        // The strip and the contact are the same as before and only the speed differs, which shows
        // that 5.0 itself is enough.
        t->car->overrideSpeed(5.0f);
        t->stay(strip);
        EXPECT_EQ(t->running(), row.anims) << label << " at 5 km/h";
        if (row.header) {
            EXPECT_TRUE(t->assets[0]->activeSelf()) << label;
        }
        // Low speed only prevents a start. Once running, the implement is stopped by the exit
        // contact, not by a stay at 0 km/h.
        t->car->overrideSpeed(0.0f);
        t->stay(strip);
        t->stay(strip);
        EXPECT_EQ(t->running(), row.anims) << label << ": stopping inside the strip keeps them on";
        t->exit(strip);
        EXPECT_EQ(t->running(), std::set<int>{}) << label << ": leaving at standstill stops them";
        if (row.header) {
            EXPECT_FALSE(t->assets[0]->activeSelf()) << label;
        }
        // The stay switches the implement on again, so that the exit has something to stop.
        t->car->overrideSpeed(30.0f);
        t->stay(strip);
        t->exit(strip);
        EXPECT_EQ(t->running(), std::set<int>{}) << label << ": leaving at speed stops them";
    }
}

// Moving is the speed's size: reversing down a strip runs the implement as driving does.
TEST_F(FarmingPlough, MovingCountsTheSpeedsMagnitudeInEitherDirection) {
    struct Row {
        float kmh;
        bool runs;
    };
    // The pairs 4.9 and 5.0 sit on either side of the limit, in both directions.
    for (const Row& row : std::vector<Row>{{-11.0f, true},
                                           {-5.0f, true},
                                           {-4.9f, false},
                                           {0.0f, false},
                                           {4.9f, false},
                                           {5.0f, true},
                                           {11.0f, true}}) {
        // A fresh scene for each speed is needed because a slow stay leaves a running animator on:
        // without it, the -4.9 row would still see animator 1 from the -5.0 row.
        build(2);
        fw::SceneObject* strip = spawnPoint("Plough");
        car->overrideSpeed(row.kmh);
        enter(strip);
        stay(strip);
        EXPECT_EQ(running(), row.runs ? std::set<int>{1} : std::set<int>{}) << row.kmh << " km/h";
    }
}

// With all seven switched on, the exit stops 1, 3, 4, 5 and 6, the animators of every farming row
// and not just level 2's own. 0 and 2 belong to no row and keep running.
TEST_F(FarmingPlough, LeavingAStripKeepsTheTaskStartAnimations) {
    build(2);
    for (auto* a : anims) a->setEnabled(true);
    exit(spawnPoint("Plough"));
    // The inner parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(running(), (std::set<int>{0, 2}));
}

// Strips are not counted: leaving `a` stops animator 3 although the vehicle is still inside `b`,
// and the next stay in `b` starts it again.
TEST_F(FarmingPlough, OverlappingStripsLeavingOneStopsUntilTheOthersNextStay) {
    build(3);
    fw::SceneObject* a = spawnPoint("Plough");
    fw::SceneObject* b = spawnPoint("Plough");
    car->overrideSpeed(12.0f);
    stay(a);
    stay(b);
    exit(a);
    EXPECT_EQ(running(), std::set<int>{});
    stay(b);
    EXPECT_EQ(running(), std::set<int>{3});
}

TEST_F(FarmingPlough, NothingRunsWithoutTheRowTagOrPlayerTag) {
    // Level 10 lies past the ten level roots the fixture builds, 0 to 9.
    for (int level : {0, 1, 6, 7, 8, 9, 10}) {
        build(level);
        car->overrideSpeed(20.0f);
        stay(spawnPoint("Plough"));
        EXPECT_EQ(running(), std::set<int>{}) << "level " << level;
    }
    // Level 5 does have a row and the speed is high enough, so only the tag can hold the implement
    // back. The match is exact: lower case and the other mode's tag both fail.
    build(5);
    car->overrideSpeed(20.0f);
    for (const char* tag : {"Plough_Wheat", "plough", "Harvest", "Untagged"}) {
        stay(spawnPoint(tag));
        EXPECT_EQ(running(), std::set<int>{}) << tag;
    }
    // A vehicle not tagged "Player" works no strip and stops nothing on leaving one.
    vehicle->tag = "Untagged";
    fw::SceneObject* strip = spawnPoint("Plough");
    stay(strip);
    EXPECT_EQ(running(), std::set<int>{});
    // All are switched on first, since an exit that does nothing could not be told from one that
    // stops them if they were already off.
    for (auto* a : anims) a->setEnabled(true);
    exit(strip);
    EXPECT_EQ(running().size(), anims.size());
}

TEST_F(WheatPlough, ReversingDownAStripRunsTheImplement) {
    for (float kmh : {-11.0f, -5.0f, 5.0f, 11.0f}) {
        // Rebuilt for each speed, or animator 1 would still be on from the speed before.
        build(0);
        fw::SceneObject* strip = spawnPoint("Plough_Wheat");
        car->overrideSpeed(kmh);
        stay(strip);
        EXPECT_EQ(running(), std::set<int>{1}) << kmh << " km/h";
    }
}

TEST_F(WheatPlough, NothingRunsAtLevelsWithoutARow) {
    for (int level : {2, 3, 4, 6, 7, 8, 9}) {
        build(level);
        car->overrideSpeed(20.0f);
        // Taken after the set-up frame, so it holds what the level itself changed. It covers more
        // than the animators: attachments, panels, cameras, drag and the vehicle's position must
        // stay put too.
        const auto before = snapshot();
        stay(spawnPoint("Plough_Wheat"));
        stay(spawnPoint("Plough"));
        EXPECT_EQ(snapshot(), before) << "level " << level;
    }
}

// At level 5 the header is put away on leaving a strip whatever carries the script, but
// only the player's moving vehicle takes it out; the other implements need the tag both
// ways.
TEST_F(WheatPlough, LevelFiveExitWithoutThePlayerTag) {
    build(5);
    car->overrideSpeed(20.0f);
    fw::SceneObject* strip = spawnPoint("Plough_Wheat");
    vehicle->tag = "Untagged";
    // Fast enough and on the right strip, but without the tag neither animator 0 nor the header
    // comes on.
    stay(strip);
    EXPECT_FALSE(anims[0]->enabled());
    EXPECT_FALSE(assets[0]->activeSelf());

    for (auto* a : anims) a->setEnabled(true);
    assets[0]->setActive(true);
    exit(strip);
    // Animator 0 and the header go off without the tag, while 1 and 3 keep running because their
    // stop asks for it.
    EXPECT_FALSE(anims[0]->enabled());
    EXPECT_FALSE(assets[0]->activeSelf());
    EXPECT_TRUE(anims[1]->enabled() && anims[3]->enabled());

    vehicle->tag = "Player";
    exit(strip);
    // With the tag back, 1 and 3 stop as well. Animator 0 is already off from the exit before, so
    // of the five only 2 and 4 are left.
    EXPECT_EQ(running(), (std::set<int>{2, 4}));

    // Another level: the exit stops Anim[1] and Anim[3] only, and leaves Assets[0].
    build(2);
    // The rebuilt vehicle is tagged "Player" again. Level 2 has no row of its own, yet the exit
    // still stops 1 and 3; animator 0 runs on because only level 5 puts it away.
    for (auto* a : anims) a->setEnabled(true);
    assets[0]->setActive(true);
    exit(spawnPoint("Plough_Wheat"));
    EXPECT_EQ(running(), (std::set<int>{0, 2, 4}));
    EXPECT_TRUE(assets[0]->activeSelf());
}

}  // namespace
