// The shipped menu scenes load and carry what their scripts need.
#include <gtest/gtest.h>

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
