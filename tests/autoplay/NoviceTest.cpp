// SPDX-License-Identifier: GPL-3.0-or-later
// The novice driver: its hands count a stop with the throttle held as stuck only past two
// seconds, try to get free the way a new player does, and are the same for the same seed;
// the command prints a line a level and says by its status whether any run was stuck.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autopilot.hpp"
#include "app/NoviceHands.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "support/GameFixture.hpp"
#include "support/RunFieldwork.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Drives the hands for `seconds` with the autopilot asking for full throttle straight on
// and the vehicle reporting `kmh`; returns the last inputs the hands wrote.
struct Inputs {
    float throttle, steer;
};
Inputs drive(fw::NoviceHands& hands, fw::CarController& car, float seconds, float kmh) {
    car.overrideSpeed(kmh);
    const int n = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < n; ++i) {
        car.throttle = 1.0f;
        car.steer = 0.0f;
        car.brake = 0.0f;
        hands.frame(car, std::fabs(car.speed()), false, kDt);
    }
    return {car.throttle, car.steer};
}

TEST(NoviceHands, AStopWithTheThrottleHeldIsStuckOnlyPastTwoSeconds) {
    struct Leg {
        float seconds, kmh;
    };
    struct Case {
        const char* what;
        std::vector<Leg> legs;  // then it drives off at 12 km/h
        int stuck, freed;
        float stuckSeconds;
    } const cases[] = {
        {"a start from rest", {{0.1f, 0.0f}}, 0, 0, 0.0f},
        {"met something and came off it", {{1.0f, 0.0f}}, 0, 1, 0.0f},
        {"just short of stuck", {{1.9f, 0.0f}}, 0, 1, 0.0f},
        {"stuck", {{2.5f, 0.0f}}, 1, 0, 2.5f},
        {"stuck once, however long", {{3.9f, 0.0f}}, 1, 0, 3.9f},
        // Scraping along at a blip above walking pace is still one stop.
        {"blips while scraping", {{1.5f, 0.0f}, {0.2f, 5.0f}, {1.0f, 0.5f}}, 1, 0, 2.7f},
        {"two short stops", {{1.5f, 0.0f}, {1.0f, 5.0f}, {1.5f, 0.0f}}, 0, 2, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fw::NoviceHands hands(7);
        fw::CarController car;
        for (const Leg& l : c.legs) drive(hands, car, l.seconds, l.kmh);
        drive(hands, car, 1.0f, 12.0f);
        EXPECT_EQ(hands.tally().stuckEpisodes, c.stuck);
        EXPECT_EQ(hands.tally().freedStops, c.freed);
        EXPECT_NEAR(hands.tally().stuckSeconds, c.stuckSeconds, 0.05);
    }
}

TEST(NoviceHands, WhileTheGameHoldsTheVehicleNothingIsDrivenOrCounted) {
    fw::NoviceHands hands(3);
    fw::CarController car;
    car.overrideSpeed(0.0f);
    for (int i = 0; i < 600; ++i) {
        car.throttle = 0.5f;
        car.steer = 0.3f;
        car.brake = 0.0f;
        hands.frame(car, 0.0f, true, kDt);
        ASSERT_EQ(car.throttle, 0.5f) << "held, the hands leave the inputs alone";
    }
    EXPECT_EQ(hands.tally().stuckEpisodes, 0);
}

TEST(NoviceHands, PinnedItSteersAwayFirstAndBacksOffLater) {
    fw::NoviceHands hands(11);
    fw::CarController car;
    // The autopilot's intent reaches the hands late: give them a second of it at speed.
    drive(hands, car, 1.0f, 10.0f);
    Inputs c = drive(hands, car, 0.8f, 0.0f);
    EXPECT_GT(c.throttle, 0.9f) << "the foot stays down while it steers away";
    const float away = c.steer;
    EXPECT_EQ(std::fabs(away), 1.0f) << "full lock away";
    c = drive(hands, car, 3.5f, 0.0f);
    EXPECT_LT(c.throttle, 0.0f) << "after a while it backs off";
    EXPECT_EQ(c.steer, -away) << "backing off, it turns the other way";
}

TEST(NoviceHands, TheSameSeedDrivesTheSameAndAnotherOtherwise) {
    auto inputs = [](std::uint64_t seed) {
        fw::NoviceHands hands(seed);
        fw::CarController car;
        car.overrideSpeed(15.0f);
        std::vector<float> out;
        for (int i = 0; i < 60 * 90; ++i) {
            car.throttle = 0.6f;
            car.steer = 0.2f * std::sin(static_cast<float>(i) * 0.01f);
            car.brake = 0.0f;
            hands.frame(car, std::fabs(car.speed()), false, kDt);
            out.push_back(car.steer);
            out.push_back(car.throttle);
        }
        return std::make_pair(out, hands.tally().wrongTurns);
    };
    const auto a = inputs(5), b = inputs(5), c = inputs(6);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.first, c.first);
    EXPECT_GT(a.second, 0) << "ninety seconds hold a wrong turn or more";
}

class Novice : public fw::test::GameFixture {};

TEST_F(Novice, APlayWithANoviceIsRepeatableAndEndsAsAPlayDoes) {
    fw::AutoplayOptions o;
    o.novice = true;
    o.noviceSeed = 42;
    o.timeLimit = 600.0;
    const fw::AutoplayResult a = fw::autoplay("farming", 1, o);
    const fw::AutoplayResult b = fw::autoplay("farming", 1, o);
    EXPECT_TRUE(a.won || a.failed || !a.note.empty());
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.endHash, b.endHash);
    EXPECT_EQ(a.novice.stuckEpisodes, b.novice.stuckEpisodes);
    if (a.failed) {
        EXPECT_FALSE(a.failCause.empty());
    }
    // The autopilot's own play is not touched by the novice's option being there.
    const fw::AutoplayResult plain = fw::autoplay("farming", 1, {});
    EXPECT_TRUE(plain.won) << plain.note;
    EXPECT_NE(plain.endHash, a.endHash);
}

using fw::test::runFieldwork;

// The fields of farming level 3 and wheat level 1, fenced all round, are where a novice's
// tractor met the fences most.
TEST(NoviceCommand, PrintsALineALevelAndNoRunIsStuck) {
    std::string out;
    for (const char* target : {"farming:3", "wheat:1"}) {
        SCOPED_TRACE(target);
        out.clear();
        EXPECT_EQ(
            runFieldwork(
                std::string("--headless --autoplay-novice ") + target + " --runs 3 --seed 9", &out),
            0)
            << out;
        std::istringstream lines(out);
        std::string header, line, mode;
        std::getline(lines, header);
        EXPECT_NE(header.find("stuck"), std::string::npos) << out;
        std::getline(lines, line);
        std::istringstream fields(line);
        int level = 0, runs = 0, won = 0;
        fields >> mode >> level >> runs >> won;
        EXPECT_EQ(mode + ":" + std::to_string(level), target) << out;
        EXPECT_EQ(runs, 3) << out;
        EXPECT_GE(won, 1) << out;
        EXPECT_NE(out.find("stuck episodes in all: 0 "), std::string::npos) << out;
    }
}

TEST(NoviceCommand, BadValuesAreNamed) {
    struct Case {
        const char* args;
        const char* message;
    } const cases[] = {
        {"--headless --autoplay-novice corn:2", "corn:2"},
        {"--headless --autoplay-novice farming:3 --runs 0",
         "--runs: \"0\" is not a number of runs"},
        {"--headless --autoplay-novice farming:3 --seed x", "--seed: \"x\" is not a seed"},
        {"--headless --autoplay farming:3 --runs 3", "--runs and --seed go with --autoplay-novice"},
        {"--headless --autoplay-novice farming:3 --autoplay farming:3", "cannot be combined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        EXPECT_EQ(runFieldwork(c.args, &out), 2);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

}  // namespace
