// SPDX-License-Identifier: GPL-3.0-or-later
// The gameplay scene files were laid out by tools/gen_gameplay.py, which also checks that
// every route keeps clear of the scenery and of the failure zones it should not touch. A
// hand edit of the YAML must go into the generator too (or the generator be dropped), so
// that the two never tell different stories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(SceneGenerator, TheCommittedGameplayFilesAreItsOutput) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 here";
    const std::filesystem::path root = std::filesystem::path(FW_ASSET_DIR).parent_path();
    const std::string cmd = "python3 -B '" + (root / "tools" / "gen_gameplay.py").string() +
                            "' --check '" + (root / "assets" / "scenes").string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd
                                           << "\n(its messages above name the files that differ or "
                                              "the routes that run into something)";
}

}  // namespace

namespace {

// Every fence stands at least the turning circle of the largest vehicle with its implement
// from a field's working area: a field as the generator lays it out passes, and a fence put
// up 6 m beside it (where the fields' fences stood before) is named.
TEST(SceneGenerator, FencesLeaveRoomToTurnAtEveryField) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 here";
    const std::filesystem::path root = std::filesystem::path(FW_ASSET_DIR).parent_path();
    const std::string script =
        "import sys; sys.path.insert(0, '" + (root / "tools" / "scenegen").string() +
        "')\n"
        "import level, vehicles\n"
        "assert level.TURN_ROOM >= vehicles.turning_sweep(level.TURN_SPEED) > 10, level.TURN_ROOM\n"
        "L = level.Level('farming', 0, (0, 0), 'a field')\n"
        "L.field('Field', (0, 0), 30, 4, 8, 'PloughPatch')\n"
        "assert L.turning_room() == [], L.turning_room()\n"
        "L.fence((-7.5, -5), (-7.5, 20), name='Close')\n"
        "p = L.turning_room()\n"
        "assert len(p) == 1 and 'Close' in p[0] and 'Field' in p[0], p\n";
    const std::string cmd = "python3 -B -c \"" + script + "\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << script;
}

}  // namespace
