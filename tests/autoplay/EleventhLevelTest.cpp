// SPDX-License-Identifier: GPL-3.0-or-later
// A level is data: an eleventh farming level, added to the generator's tables as
// docs/levels.md says and written into an asset folder of its own, loads and is won by the
// autopilot. The shipped game keeps its ten.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/Autopilot.hpp"
#include "app/Boot.hpp"
#include "platform/core/Process.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "state/SaveKeys.hpp"

namespace {

namespace fs = std::filesystem;
using Targets = std::vector<std::pair<std::string, int>>;

class EleventhLevel : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fw-eleventh-level-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(FW_ASSET_DIR, dir / "assets", fs::copy_options::recursive);
    }
    void TearDown() override {
        fw::resetProcess();
        fs::remove_all(dir);
    }
    void boot(const fs::path& assets) {
        fw::BootOptions o;
        o.assetDir = assets;
        o.inMemoryStore = true;
        o.memoryMB = 4096;
        fw::bootGame(o);
    }
};

TEST_F(EleventhLevel, GeneratedEleventhLevelLoadsAndIsWonByTheAutopilot) {
    const std::string command =
        "python3 " FW_TEST_DIR "/eleventh_level.py '" + (dir / "assets" / "scenes").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    boot(dir / "assets");
    EXPECT_EQ(fw::levelCount("farming"), 11);
    EXPECT_EQ(fw::levelCount("wheat"), 10);
    const auto all = fw::parseAutoplayTarget("all");
    ASSERT_EQ(all.size(), 21u);
    EXPECT_EQ(all[10], (Targets::value_type{"farming", 11}));

    fw::AutoplayOptions options;
    options.timeLimit = 300.0;
    const fw::AutoplayResult r = fw::autoplay("farming", 11, options);
    EXPECT_TRUE(r.won) << r.note;
    EXPECT_EQ(r.coins, 1000);
    EXPECT_TRUE(r.levelFlag);
    EXPECT_EQ(fw::SavedPrefs::instance().getInt(fw::keys::level(10)), 1);
    EXPECT_EQ(fw::parseAutoplayTarget("farming:11"), (Targets{{"farming", 11}}));
    EXPECT_THROW(fw::parseAutoplayTarget("farming:12"), std::invalid_argument);
    EXPECT_THROW(fw::autoplay("farming", 12, {}), std::invalid_argument);
}

// The same copy without the eleventh level: the count is the scene's, not the code's.
TEST_F(EleventhLevel, TheShippedScenesHaveTenLevelsAMode) {
    boot(dir / "assets");
    EXPECT_EQ(fw::levelCount("farming"), 10);
    EXPECT_EQ(fw::levelCount("wheat"), 10);
    EXPECT_THROW(fw::parseAutoplayTarget("farming:11"), std::invalid_argument);
    EXPECT_THROW(fw::autoplay("farming", 11, {}), std::invalid_argument);
}

}  // namespace
