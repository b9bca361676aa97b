// SPDX-License-Identifier: GPL-3.0-or-later
// The ghost of a level's best run in play: recorded while the run clock runs, saved with a
// new best time, driving the same path at the same clock times on a later run, and a saved
// row that does not read right dropped with one log line.
#include <cmath>
#include <vector>

#include "PlayWorld.hpp"
#include "platform/core/GameSettings.hpp"
#include "services/GhostRun.hpp"
#include "services/RunClock.hpp"
#include "services/UiInput.hpp"

using namespace playtest;

namespace {

class GhostRuns : public PlayFixture {
  protected:
    struct Seen {
        double t;
        glm::vec3 at;
    };
    // Farming level 3 (control comes with the set-up), driven in a curve for `seconds`,
    // then won; where the vehicle was at each clock time of the drive.
    std::vector<Seen> driveAndWin(double seconds) {
        View v = open(Mode::Farming, 3);
        untilSetUp(v);
        frames(1);
        std::vector<Seen> seen;
        auto* car = v.spawned()->get<fw::CarController>();
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            car->throttle = 0.5f;
            car->steer = 0.15f;
            frames(1);
            seen.push_back({fw::runClock().seconds(), v.spawned()->worldPosition()});
        }
        // As the task script starts it.
        v.spawned()->get<Player>()->startSequence(v.complete());
        frames(200);
        return seen;
    }
    static const fw::SavedGhost* saved() { return fw::SavedPrefs::instance().ghost("farming", 3); }
};

TEST_F(GhostRuns, TheBestRunDrivesAgainOnTheNextRun) {
    const std::vector<Seen> first = driveAndWin(6.0);
    ASSERT_NE(saved(), nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(saved()->time),
                    fw::SavedPrefs::instance().getFloat(fw::keys::bestTime(3)));
    EXPECT_EQ(saved()->vehicle, 0);
    ASSERT_GT(glm::distance(first.front().at, first.back().at), 5.0f) << "it never drove";

    // The next run stands still, its clock started by the instruction panel's OK; its ghost
    // is where the first run was at each clock time.
    View v = open(Mode::Farming, 3);
    untilSetUp(v);
    ASSERT_TRUE(fw::GhostRun::instance().racing());
    frames(1);
    ASSERT_TRUE(fw::pressKey(fw::engine().scene(), "Enter"));
    float worst = 0.0f;
    for (const Seen& s : first) {
        frames(1);
        const auto shown = fw::GhostRun::instance().shown();
        ASSERT_TRUE(shown.has_value()) << "at " << fw::runClock().seconds();
        EXPECT_NEAR(fw::runClock().seconds(), s.t, 1e-6);
        worst = std::max(worst, glm::distance(shown->pose.position, s.at));
    }
    EXPECT_LT(worst, 0.05f);
    // The look is the vehicle template's; the scene has no object for the ghost.
    EXPECT_EQ(fw::GhostRun::instance().shown()->look, v.vehicles()[0].source);
    fw::gameSettings().ghost = false;
    EXPECT_FALSE(fw::GhostRun::instance().shown().has_value());
}

TEST_F(GhostRuns, ASlowerWinKeepsTheGhostAndAFasterOneReplacesIt) {
    driveAndWin(5.0);
    ASSERT_NE(saved(), nullptr);
    const fw::SavedGhost best = *saved();
    driveAndWin(7.0);
    EXPECT_EQ(*saved(), best);
    driveAndWin(3.0);
    ASSERT_NE(saved(), nullptr);
    EXPECT_LT(saved()->time, best.time);
    EXPECT_NE(saved()->frames, best.frames);
}

// Whatever is wrong with a saved row, the level plays without a ghost, says so once, and
// the rest of the saved progress is there.
TEST_F(GhostRuns, ARowThatDoesNotReadRightIsDroppedWithOneLogLine) {
    driveAndWin(4.0);
    ASSERT_NE(saved(), nullptr);
    const fw::SavedGhost good = *saved();
    const fw::GhostTrack track = fw::GhostTrack::decode(good.frames);
    auto withTrack = [&](auto change) {
        fw::GhostTrack t = track;
        change(t);
        fw::SavedGhost g = good;
        g.frames = t.encode();
        return g;
    };
    auto withRow = [&](auto change) {
        fw::SavedGhost g = good;
        change(g);
        return g;
    };
    const struct {
        const char* name;
        fw::SavedGhost row;
        const char* reason;
    } cases[] = {
        {"cut short", withRow([](fw::SavedGhost& g) { g.frames.resize(g.frames.size() - 9); }),
         "checksum"},
        {"another version", withRow([](fw::SavedGhost& g) { g.frames[2] = 9; }), "format 9"},
        {"an unknown vehicle", withTrack([](fw::GhostTrack& t) { t.vehicle = 9; }),
         "frames were driven by vehicle 9"},
        {"a vehicle the level does not have", withRow([&](fw::SavedGhost& g) {
             fw::GhostTrack t = track;
             t.vehicle = g.vehicle = 40;
             g.frames = t.encode();
         }),
         "vehicle 40 is not one"},
        {"fewer samples than its time", withTrack([](fw::GhostTrack& t) { t.samples.resize(30); }),
         "do not cover its time"},
        {"no time", withRow([](fw::SavedGhost& g) { g.time = -1.0; }), "is no time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fw::SavedPrefs::instance().setGhost(c.row);
        fw::process().log.clear();
        View v = open(Mode::Farming, 3);
        untilSetUp(v);
        EXPECT_FALSE(fw::GhostRun::instance().racing());
        ASSERT_EQ(fw::process().log.size(), 1u);
        EXPECT_NE(fw::process().log[0].find("The ghost of farming level 3 was dropped"),
                  std::string::npos);
        EXPECT_NE(fw::process().log[0].find(c.reason), std::string::npos) << fw::process().log[0];
        EXPECT_EQ(fw::SavedPrefs::instance().getInt(fw::keys::level(3)), 1);
        EXPECT_EQ(fw::SavedPrefs::instance().getInt(fw::keys::TotalCash), 1000);
        frames(60);
        EXPECT_FALSE(fw::GhostRun::instance().shown().has_value());
    }
    fw::SavedPrefs::instance().setGhost(good);
    open(Mode::Farming, 3);
    untilSetUp(view());
    EXPECT_TRUE(fw::GhostRun::instance().racing());
}

}  // namespace
