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
