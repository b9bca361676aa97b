// SPDX-License-Identifier: GPL-3.0-or-later
// Replays: every level's recorded autopilot run plays back to the frame count and end
// state it was recorded with, and so does a player's run recorded as the window records
// it; a damaged file is refused with its name and the fault; a replay from other scene
// files or another game version is not played.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AssetDir.hpp"
#include "app/Autopilot.hpp"
#include "app/Replay.hpp"
#include "app/ReplayRecorder.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Scene.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"
#include "state/DeviceTier.hpp"
#include "services/CourseGuidance.hpp"
#include "services/UiInput.hpp"
#include "state/SaveKeys.hpp"
#include "support/GameFixture.hpp"
#include "support/RunFieldwork.hpp"

namespace {

const char* kRegenerate =
    "the scene files or the frame changed since these runs were recorded: run `make replays` "
    "(./build/release/fieldwork --headless --autoplay all --record tests/replays/data) and "
    "commit tests/replays/data";

std::vector<std::filesystem::path> recordedRuns() {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(FW_TEST_DIR "/data"))
        if (e.path().extension() == ".fwr") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

class Replays : public fw::test::GameFixture {};

TEST_F(Replays, EveryLevelHasARecordedRun) {
    std::vector<std::string> names;
    for (const auto& f : recordedRuns()) names.push_back(f.filename().string());
    for (const char* mode : {"farming", "wheat"})
        for (int level = 1, count = fw::levelCount(mode); level <= count; ++level) {
            const std::string want = std::string(mode) + "_" + std::to_string(level) + ".fwr";
            EXPECT_NE(std::find(names.begin(), names.end(), want), names.end())
                << want << " is missing; " << kRegenerate;
        }
}

TEST_F(Replays, EachRecordedRunPlaysToItsEndState) {
    const std::uint64_t content = fw::contentHash(fw::defaultAssetDir());
    for (const auto& file : recordedRuns()) {
        SCOPED_TRACE(file.filename().string());
        fw::Replay replay;
        try {
            replay = fw::Replay::load(file);
        } catch (const fw::ReplayError& e) {
            ADD_FAILURE() << e.what() << "; " << kRegenerate;
            continue;
        }
        ASSERT_EQ(replay.gameVersion, fw::gameVersion()) << kRegenerate;
        ASSERT_EQ(replay.contentHash, content) << kRegenerate;
        ASSERT_EQ(replay.outcome, fw::Replay::Won) << "the autopilot's recorded run is a win";
        fw::AutoplayOptions o;
        o.play = &replay;
        const fw::AutoplayResult r = fw::autoplay(replay.mode, replay.level, o);
        EXPECT_TRUE(r.won) << kRegenerate;
        EXPECT_EQ(r.frames, static_cast<long long>(replay.inputs.size())) << kRegenerate;
        EXPECT_EQ(r.endHash, replay.endHash) << kRegenerate;
    }
}

// A recording is what replays: the run recorded now ends where its replay ends, and a
// replay with its steering changed does not (the hash sees the difference).
TEST_F(Replays, ARecordingReplaysAndAChangedInputDoesNot) {
    fw::Replay rec;
    fw::AutoplayOptions o;
    o.record = &rec;
    const fw::AutoplayResult first = fw::autoplay("farming", 3, o);
    ASSERT_TRUE(first.won);
    fw::Replay back = fw::Replay::decode(rec.encode(), "memory");
    fw::AutoplayOptions p;
    p.play = &back;
    const fw::AutoplayResult again = fw::autoplay("farming", 3, p);
    EXPECT_EQ(again.frames, first.frames);
    EXPECT_EQ(again.endHash, first.endHash);

    // A second of the other full lock half way through the drive.
    const std::size_t mid = back.inputs.size() / 2;
    for (std::size_t k = mid; k < mid + 60 && k < back.inputs.size(); ++k) {
        ASSERT_TRUE(back.inputs[k].hasCar);
        back.inputs[k].steer = static_cast<std::int8_t>(back.inputs[k].steer > 0 ? -127 : 127);
    }
    const fw::AutoplayResult changed = fw::autoplay("farming", 3, p);
    EXPECT_NE(changed.endHash, first.endHash);
}

TEST(ReplayFile, DamagedFilesAreRefusedWithTheirFault) {
    fw::Replay r;
    r.gameVersion = "1";
    r.mode = "wheat";
    r.level = 2;
    r.store.push_back({"TotalCash", false, 300, 0.0f});
    r.events.push_back({1, fw::ReplayEvent::Press, "/Canvas/Instructions/Level0/OK"});
    r.events.push_back({2, fw::ReplayEvent::Slide, "/Canvas/SettingsPanel/General/Volume", 0.3f});
    r.inputs = {fw::CarInput{}, fw::CarInput{true, -3, 127, 0}, fw::CarInput{true, -3, 127, 0}};
    r.ticks = {20, 17, 33};
    r.outcome = fw::Replay::Failed;
    r.endHash = 0x1234;
    const std::string good = r.encode();
    const fw::Replay back = fw::Replay::decode(good, "good.fwr");
    EXPECT_EQ(back.encode(), good);
    EXPECT_EQ(back.inputs, r.inputs);
    EXPECT_EQ(back.ticks, r.ticks);
    EXPECT_EQ(back.store.size(), 1u);
    EXPECT_EQ(back.events, r.events);

    // A replay whose fields the encoder writes as they are, though no recorder makes them.
    auto encoded = [&](void (*change)(fw::Replay&)) {
        fw::Replay x = r;
        change(x);
        return x.encode();
    };
    const std::size_t slidePath = good.find("/Canvas/SettingsPanel");
    // The frame count (3) comes just before the event count (2).
    const std::string counts("\x03\0\0\0\x02\0\0\0", 8);
    const std::size_t frameCount = good.find(counts);
    ASSERT_NE(frameCount, std::string::npos);
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "ends early"},
        {"not a replay", "PK\x03\x04" + good.substr(4), "does not start with FWRP"},
        {"cut short", good.substr(0, good.size() - 5), "ends early"},
        {"a byte too many", good + "x", "bytes after its end"},
        {"the first format", good.substr(0, 4) + std::string("\x01\x00", 2) + good.substr(6),
         "older version of the replay format (1; this game reads 2): record the run again"},
        {"a later format", good.substr(0, 4) + std::string("\x03\x00", 2) + good.substr(6),
         "newer version of the replay format (3;"},
        // the count of saved values, after the 28 bytes of the header
        {"a huge count", good.substr(0, 28) + std::string("\xff\xff\xff\x7f", 4) + good.substr(32),
         "more than the file holds"},
        // the kind byte comes before the path's two length bytes
        {"a frame count past all sense",
         good.substr(0, frameCount) + std::string("\xff\xff\xff\xff", 4) +
             good.substr(frameCount + 4),
         "claims 4294967295 frames, more than a replay holds"},
        {"an unknown event", good.substr(0, slidePath - 3) + "\x07" + good.substr(slidePath - 2),
         "an event of kind 7 is none"},
        {"events out of order",
         encoded([](fw::Replay& x) { std::swap(x.events[0].frame, x.events[1].frame); }),
         "an event at frame 1 comes after one at frame 2"},
        {"an event past the end", encoded([](fw::Replay& x) { x.events[1].frame = 3; }),
         "an event at frame 3 is past its end"},
        {"a slide to no value", encoded([](fw::Replay& x) { x.events[1].value = NAN; }),
         "has no finite value"},
        {"a frame too long", encoded([](fw::Replay& x) { x.ticks[2] = 200; }),
         "a frame time of 200/1200 s"},
        {"frame times short of the frames", encoded([](fw::Replay& x) { x.ticks.pop_back(); }),
         "frame times do not cover its frames"},
    };
    for (const auto& c : cases) {
        try {
            fw::Replay::decode(c.bytes, "bad.fwr");
            ADD_FAILURE() << c.what << ": read without complaint";
        } catch (const fw::ReplayError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("bad.fwr"), std::string::npos) << c.what << ": " << m;
            EXPECT_NE(m.find(c.says), std::string::npos) << c.what << ": " << m;
        }
    }
}

// The window's clock gives frames of any length; a recording runs each on whole ticks and
// carries the rounding on, so the game keeps time with the clock.
TEST(ReplayRecorderTimes, FramesKeepTimeWithTheClock) {
    const struct {
        const char* what;
        std::vector<double> wall;
    } cases[] = {
        {"a steady display", std::vector<double>(50, 1.0 / 60.0)},
        {"a fast display", std::vector<double>(70, 1.0 / 144.0)},
        {"an uneven clock", {0.0131, 0.0207, 0.0166, 0.034, 0.0004, 0.0004, 0.0004, 0.051}},
        // a frame held up past the longest frame loses the rest, as the window's clock does
        {"a stall", {0.016, 0.35, 0.0167, 0.0161, 0.0172}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fw::ReplayRecorder rec{fw::Replay{}};
        double wall = 0.0, game = 0.0;
        for (double w : c.wall) {
            const double t = rec.frameTime(w);
            const double ticks = t * fw::Replay::kTicksPerSecond;
            EXPECT_EQ(ticks, std::round(ticks)) << "a frame of " << w << " s ran for " << t;
            EXPECT_LE(t, 0.1);
            rec.beforeFrame(t);
            wall += std::min(w, 0.1);
            game += t;
            EXPECT_NEAR(game, wall, 0.5 / fw::Replay::kTicksPerSecond + 1e-9);
        }
        const fw::Replay r = rec.finish(fw::Replay::Neither, 0);
        ASSERT_EQ(r.ticks.size(), c.wall.size());
        double held = 0.0;
        for (std::uint8_t t : r.ticks) held += fw::Replay::seconds(t);
        EXPECT_DOUBLE_EQ(held, game) << "the file holds the times the frames ran for";
    }
}

// A player's run as the window records it: uneven frame times, the set-up fast-forwarded,
// keys that press buttons, the pause menu's settings and its volume slider moved, driving
// keys held. It replays to the same end state; without its slider moves or on even frame
// times it does not.
TEST_F(Replays, APlayersRunWithSlidersAndUnevenFramesReplays) {
    fw::Replay start;
    start.gameVersion = fw::gameVersion();
    start.mode = "farming";
    start.level = 3;
    // Won before: only then does a held fast-forward speed through the set-up.
    fw::SavedPrefs::instance().setInt("Level2", 1);  // "farming 3" is level number 2
    start.store = fw::SavedPrefs::instance().all();
    fw::startPlayedLevel("farming", 3);
    start.deviceTier = fw::currentDeviceTier;
    fw::ReplayRecorder rec(start);

    const double wall[] = {0.0131, 0.0207, 0.0166, 0.034, 0.0152, 0.0171};
    const std::string instruction = "/Canvas/Instructions/Instruction2";
    const std::string volume = "/Canvas/SettingsPanel/General/Volume";
    int shownAt = -1;  // the frame the instruction was closed in
    int engineFrames = 0, draws = 0;
    fw::Input& in = fw::engine().input;
    for (int frame = 0; frame < 1100 && !fw::playedLevelOver(nullptr); ++frame) {
        fw::Scene* scene = fw::engine().scene();
        {
            fw::ReplayRecorder::Listening listening(rec);
            fw::SceneObject* panel = scene->find(instruction);
            if (shownAt < 0 && panel && panel->activeInHierarchy() && fw::pressKey(scene, "Enter"))
                shownAt = frame;
            const int k = shownAt < 0 ? -1 : frame - shownAt;
            // The pause menu shows 3 s after the pause key.
            if (k == 200) {
                EXPECT_TRUE(fw::pressKey(scene, "Escape")) << "pause";
            }
            if (k == 420) {
                EXPECT_TRUE(scene->find("/Canvas/PausePanel/Settings")->get<fw::Button>()->press());
            }
            if (k >= 430 && k < 436) {  // a drag along the slider
                fw::SceneObject* slider = scene->find(volume);
                EXPECT_TRUE(slider->activeInHierarchy());
                slider->get<fw::Slider>()->setValue(0.8f - 0.08f * static_cast<float>(k - 430));
            }
            if (k == 450) {
                EXPECT_TRUE(fw::pressKey(scene, "Escape")) << "the settings close";
            }
            if (k == 460) {
                EXPECT_TRUE(fw::pressKey(scene, "Escape")) << "the game resumes";
            }
        }
        const int k = shownAt < 0 ? -1 : frame - shownAt;
        in.keyThrottle = k > 20 ? 1.0f : 0.0f;
        in.keySteer = k > 120 && k < 160 ? 1.0f : k > 600 && k < 630 ? -1.0f : 0.0f;
        const double dt = rec.frameTime(wall[frame % std::size(wall)]);
        // Fast-forward held through the set-up, as Tab held in the window.
        const bool fastForward = shownAt < 0;
        engineFrames += fw::runFramesForOneDraw(dt, fastForward, [&] {
            if (fw::playedLevelOver(nullptr)) return false;
            rec.beforeFrame(dt);
            return true;
        });
        draws += 1;
    }
    ASSERT_GT(shownAt, 0) << "the instruction never showed";
    ASSERT_GT(engineFrames, draws) << "the set-up was never fast-forwarded";
    ASSERT_EQ(engineFrames, static_cast<int>(rec.frames()));
    const float volumeSet = fw::SavedPrefs::instance().getFloat(fw::keys::VolumeValue);
    ASSERT_NEAR(volumeSet, 0.4f, 1e-6) << "the slider's last value is the saved volume";
    const std::uint64_t endHash = fw::endStateHash();
    const fw::Replay recorded =
        fw::Replay::decode(rec.finish(fw::Replay::Neither, endHash).encode(), "run.fwr");
    ASSERT_EQ(
        std::count_if(recorded.events.begin(), recorded.events.end(),
                      [](const fw::ReplayEvent& e) { return e.kind == fw::ReplayEvent::Slide; }),
        6);

    fw::AutoplayOptions o;
    o.play = &recorded;
    const fw::AutoplayResult again = fw::autoplay("farming", 3, o);
    EXPECT_EQ(again.frames, static_cast<long long>(recorded.inputs.size()));
    EXPECT_EQ(again.endHash, endHash);
    EXPECT_EQ(fw::SavedPrefs::instance().getFloat(fw::keys::VolumeValue), volumeSet);

    const struct {
        const char* what;
        void (*change)(fw::Replay&);
    } losses[] = {
        {"without its slider moves",
         [](fw::Replay& x) {
             std::erase_if(x.events, [](const fw::ReplayEvent& e) {
                 return e.kind == fw::ReplayEvent::Slide;
             });
         }},
        {"on 1/60 s frames", [](fw::Replay& x) { std::fill(x.ticks.begin(), x.ticks.end(), 20); }},
    };
    for (const auto& l : losses) {
        fw::Replay x = recorded;
        l.change(x);
        o.play = &x;
        EXPECT_NE(fw::autoplay("farming", 3, o).endHash, endHash) << l.what;
    }
}

using fw::test::runFieldwork;

// The command line: a recorded run replays "as recorded" (exit 0); one from another game
// version, other scene files or an older replay format says so and stops with exit 2.
TEST(ReplayCommand, PlaysARunAndRefusesOneOfOtherContent) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("fw-replay-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto run = dir / "farming_8.fwr";
    std::string out;
    ASSERT_EQ(runFieldwork("--headless --autoplay farming:8 --record " + run.string(), &out), 0)
        << out;
    out.clear();
    EXPECT_EQ(runFieldwork("--headless --replay " + run.string(), &out), 0) << out;
    EXPECT_NE(out.find("farming 8 won"), std::string::npos) << out;
    EXPECT_NE(out.find("as recorded"), std::string::npos) << out;

    fw::Replay r = fw::Replay::load(run);
    const struct {
        const char* what;
        void (*change)(fw::Replay&);
        const char* says;
    } cases[] = {
        {"version", [](fw::Replay& x) { x.gameVersion = "0.0-old"; }, "game version 0.0-old"},
        {"content", [](fw::Replay& x) { x.contentHash ^= 1; }, "other scene files"},
    };
    for (const auto& c : cases) {
        fw::Replay x = r;
        c.change(x);
        const auto f = dir / (std::string(c.what) + ".fwr");
        x.save(f);
        out.clear();
        EXPECT_EQ(runFieldwork("--headless --replay " + f.string(), &out), 2) << c.what << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.what << ": " << out;
    }
    // A file of the first format (no slider moves, no frame times) is an older version.
    {
        std::string bytes = r.encode();
        bytes[4] = 1;
        bytes[5] = 0;
        const auto f = dir / "format1.fwr";
        std::ofstream(f, std::ios::binary) << bytes;
        out.clear();
        EXPECT_EQ(runFieldwork("--headless --replay " + f.string(), &out), 2) << out;
        EXPECT_NE(out.find("format1.fwr: not a replay this game can read: it is an older version"),
                  std::string::npos)
            << out;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
