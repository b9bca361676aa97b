// SPDX-License-Identifier: GPL-3.0-or-later
// Where the menus place their adverts, and the memory rule of the heavier ones.
#include "MenuTestSupport.hpp"
#include "menus/Bottom_Banner.hpp"
#include "menus/Interstitial.hpp"
#include "menus/LevelSelection.hpp"
#include "menus/Top_Banners.hpp"
#include "services/AdService.hpp"
#include "menus/VehicleSelection.hpp"

using namespace menutest;

namespace {

fw::AdService& ads() {
    return fw::AdService::instance();
}

class AdvertHooksTest : public MenuTest {};

TEST_F(AdvertHooksTest, TopBannerShowsWithTheMenuPanelAndGoesWithIt) {
    ads().showTopLeftBanner();  // left over from a level
    enter("Mainmenu");
    EXPECT_FALSE(ads().topShown());
    toFrameBefore(3.0);
    EXPECT_FALSE(ads().topShown());
    frames(1);
    EXPECT_TRUE(ads().topShown());
    EXPECT_FALSE(ads().topLeftShown());
    // The next screen takes it down with its scene and puts up its own after loading.
    enter("Vehicale Selection");
    EXPECT_FALSE(ads().topShown());
    toFrameBefore(3.0);
    EXPECT_FALSE(ads().topShown());
    frames(1);
    EXPECT_TRUE(ads().topShown());
}

// 2050 MB is a low-memory device: no rectangle, no Interstitial; Interstitial1 always.
TEST_F(AdvertHooksTest, HeavierAdvertsNeedMoreThan2050MB) {
    struct Case {
        int memoryMB;
        bool heavy;
    } cases[] = {{2050, false}, {2051, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memoryMB);
        ads().reset();
        // The showroom's loading panel carries the rectangle banner.
        enter("Vehicale Selection", c.memoryMB);
        EXPECT_EQ(ads().bottomLeftShown(), c.heavy);
        toFrameBefore(3.0);
        EXPECT_EQ(ads().bottomLeftShown(), c.heavy);
        frames(1);
        EXPECT_FALSE(ads().bottomLeftShown());  // gone with the loading panel

        // Mode selection's loading panel asks for a full-screen advert on every device.
        const int before = ads().interstitialsRequested();
        enter("Mode Selection", c.memoryMB);
        EXPECT_EQ(ads().interstitialsRequested(), before + 1);

        // A level pick's loading panel, only above the line.
        enter("Level Selection", c.memoryMB);
        const int beforePick = ads().interstitialsRequested();
        script<LevelSelection>().SelectLevel(0);
        script<LevelSelection>().SelectLevel(0);  // the panel shows already: no second one
        EXPECT_EQ(ads().interstitialsRequested(), beforePick + (c.heavy ? 1 : 0));
    }
}

// The hooks on their own objects, as a designer may place them anywhere.
TEST_F(AdvertHooksTest, HooksReactToTheirObjectBeingSwitched) {
    enter("Mode Selection", 2050);
    auto scene = fw::engine().scene();
    auto holder = std::make_unique<fw::SceneObject>("Hooks");
    holder->setActive(false);
    holder->add<Top_Banners>();
    holder->add<Bottom_Banner>();
    holder->add<Interstitial>(Interstitial::kAboveLowMemory);
    holder->add<Interstitial>(Interstitial::kEveryDevice);
    fw::SceneObject& h = scene->addRoot(std::move(holder));
    ads().reset();
    ads().showTopLeftBanner();
    ads().showBottomLeftRectangle();

    h.setActive(true);
    EXPECT_TRUE(ads().topShown());
    EXPECT_FALSE(ads().topLeftShown());
    EXPECT_EQ(ads().interstitialsRequested(), 1);  // Interstitial1 only, at 2050 MB
    h.setActive(false);
    EXPECT_FALSE(ads().topShown());
    EXPECT_FALSE(ads().bottomLeftShown());  // removed whatever the memory
    h.setActive(true);
    EXPECT_EQ(ads().interstitialsRequested(), 2);  // a new one at each activation
    fw::process().memoryOverrideMB = 2051;
    h.setActive(false);
    h.setActive(true);
    EXPECT_TRUE(ads().bottomLeftShown());
    EXPECT_EQ(ads().interstitialsRequested(), 4);
}

}  // namespace
