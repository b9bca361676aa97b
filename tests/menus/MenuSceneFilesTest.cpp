// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped menu scenes load and carry what their scripts need.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/Registry.hpp"
#include "platform/core/Process.hpp"
#include "platform/scene/SceneLoader.hpp"

namespace {

TEST(MenuSceneFiles, EveryMenuSceneLoads) {
    fw::registerEverything();
    for (const char* file : {"splash.yaml", "mainmenu.yaml", "showroom.yaml", "modeselection.yaml",
                             "levelselection_farming.yaml", "levelselection_wheat.yaml"}) {
        SCOPED_TRACE(file);
        try {
            auto scene = fw::loadSceneFile(std::filesystem::path(FW_ASSET_DIR) / "scenes" / file);
            EXPECT_FALSE(scene->roots().empty());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    fw::resetProcess();
}

}  // namespace

namespace {

// A menu scene whose lists do not fit together is refused with the file and the rule,
// instead of a script reading past a list's end later.
TEST(MenuSceneFiles, ListsThatDoNotFitTogetherAreRefused) {
    fw::registerEverything();
    // Laid out as the asset folder is, so that the scenes find their models.
    const auto dir =
        std::filesystem::temp_directory_path() / ("fw-menu-checks-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directory_symlink(std::filesystem::path(FW_ASSET_DIR) / "models",
                                              dir / "models");
    // The files a scene includes (the showroom measures the gameplay vehicle templates).
    for (const auto& f :
         std::filesystem::directory_iterator(std::filesystem::path(FW_ASSET_DIR) / "scenes"))
        if (f.path().filename() != "showroom.yaml")
            std::filesystem::copy_file(f.path(), dir / "scenes" / f.path().filename());
    struct Case {
        const char* file;
        std::string from, to, expect;
    } cases[] = {
        {"showroom.yaml", "VehiclePrice: [0, 1500, 3000, 5000, 8000]", "VehiclePrice: [0, 1500]",
         "VehiclePrice needs a price for each of the 5 vehicles"},
        // A level's record is the record of the level its button picks: on a button that
        // picks none, the widget would show some other level's.
        {"levelselection_farming.yaml", "onClick: [\"/Manager/LevelSelection1.SelectLevel(0)\"]",
         "onClick: [\"/Manager/LevelSelection1.Back\"]", "Best sits on no level button"},
        {"levelselection_wheat.yaml", "onClick: [\"/Manager/LevelSelection2.SelectLevel(0)\"]",
         "onClick: []", "sits on no level button"},
        // The saved keys are the game's, not the scene's.
        {"levelselection_wheat.yaml", "{ type: BestTimeText }",
         "{ type: BestTimeText, key: BestTime_Wheat0 }", "BestTimeText has no field"},
    };
    for (const auto& c : cases) {
        std::ifstream in(std::filesystem::path(FW_ASSET_DIR) / "scenes" / c.file);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        auto at = s.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        s.replace(at, c.from.size(), c.to);
        const auto broken = dir / "scenes" / c.file;
        std::ofstream(broken) << s;
        try {
            fw::loadSceneFile(broken);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const fw::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(broken.string()), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
    fw::resetProcess();
}

}  // namespace
