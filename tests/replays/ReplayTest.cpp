// Replays: every level's recorded autopilot run plays back to the frame count and end
// state it was recorded with; a damaged file is refused with its name and the fault; a
// replay from other scene files or another game version is not played.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AssetDir.hpp"
#include "app/Autopilot.hpp"
#include "app/Replay.hpp"
#include "support/GameFixture.hpp"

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
        for (int level = 1; level <= 10; ++level) {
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
    r.presses.push_back({1, "/Canvas/Instructions/Level0/OK"});
    r.inputs = {fw::CarInput{}, fw::CarInput{true, -3, 127, 0}, fw::CarInput{true, -3, 127, 0}};
    r.outcome = fw::Replay::Failed;
    r.endHash = 0x1234;
    const std::string good = r.encode();
    const fw::Replay back = fw::Replay::decode(good, "good.fwr");
    EXPECT_EQ(back.encode(), good);
    EXPECT_EQ(back.inputs, r.inputs);
    EXPECT_EQ(back.store.size(), 1u);
    EXPECT_EQ(back.presses.at(0).path, r.presses[0].path);

    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "ends early"},
        {"not a replay", "PK\x03\x04" + good.substr(4), "does not start with FWRP"},
        {"cut short", good.substr(0, good.size() - 5), "ends early"},
        {"a byte too many", good + "x", "bytes after its end"},
        {"a later format", good.substr(0, 4) + std::string("\x02\x00", 2) + good.substr(6),
         "its format is 2"},
        // the count of saved values, after the 28 bytes of the header
        {"a huge count", good.substr(0, 28) + std::string("\xff\xff\xff\x7f", 4) + good.substr(32),
         "more than the file holds"},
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

int runFieldwork(const std::string& args, std::string* output) {
    const std::string cmd = std::string(FW_FIELDWORK_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) *output += buf;
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The command line: a recorded run replays "as recorded" (exit 0); one from another game
// version or other scene files says so and stops with exit 2.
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
    std::filesystem::remove_all(dir);
}

}  // namespace
