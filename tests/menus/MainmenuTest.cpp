// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: device tiers, the loading wait, the coin label, the control schemes
// and the link button.
#include "MenuTestSupport.hpp"
#include "menus/Mainmenu.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "state/DeviceTier.hpp"
#include "state/SaveKeys.hpp"

using namespace menutest;

namespace {

// Enters the main menu scene through the menu fixture, drives it by frames and button presses, and
// reads the results from process-wide state such as the device tier, quality level, time scale,
// control scheme, log and opened links. The menu panel comes up only 3 seconds after entering, so
// the tests that press buttons first go past that wait. Because this state outlives a single
// scene, tests that loop over cases or count entries put it in a known condition before each
// check.
class MainmenuTest : public MenuTest {};

// Exactly on a line, a device belongs to the tier below (2050 is low, 5000 middle),
// the same way the advert hooks treat 2050.
TEST_F(MainmenuTest, DeviceTierAndQualityFollowTheMemorySize) {
    struct Case {
        int memoryMB;
        int tier;
    } cases[] = {{512, 0},  {2049, 0}, {2050, 0}, {2051, 1},
                 {4999, 1}, {5000, 1}, {5001, 2}, {16384, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memoryMB);
        // No case expects -1, so a tier left by the previous case, such as 0 from 512 MB before
        // 2049 MB, cannot pass for a fresh measurement.
        fw::currentDeviceTier = -1;
        // Starts from a level other than the expected one: 0 when tier 2 is due, otherwise 2. The
        // menu must really change it.
        fw::setQualityLevel(c.tier == 2 ? 0 : 2, true);
        enter("Mainmenu", c.memoryMB);
        EXPECT_EQ(fw::currentDeviceTier, c.tier);
        EXPECT_EQ(fw::qualityLevel(), c.tier);
    }
}

TEST_F(MainmenuTest, TheTierStaysAfterTheMenuAndComesBackToZeroWithANewProcess) {
    enter("Mainmenu", 8000);
    // Measured here, 1000 MB would give tier 0, so the 2 must come from the main menu's 8000 MB.
    enter("Vehicale Selection", 1000);  // only the main menu measures
    EXPECT_EQ(fw::currentDeviceTier, 2);
    fw::resetProcess();
    EXPECT_EQ(fw::currentDeviceTier, 0);
}

TEST_F(MainmenuTest, MenuShowsThreeSecondsAfterEnteringEvenFromAPause) {
    fw::setTimeScale(0.0f);  // e.g. Home pressed from a paused level sets it only later
    enter("Mainmenu");
    auto& menu = script<Mainmenu>();
    EXPECT_EQ(fw::timeScale(), 1.0f);
    EXPECT_TRUE(fw::process().screenNeverSleeps);
    // On the last frame of the wait the loading panel is still alone; the next frame swaps all
    // three objects together.
    toFrameBefore(3.0);
    EXPECT_TRUE(menu.loadingPanel->activeSelf());
    EXPECT_FALSE(menu.menuPanel->activeSelf());
    EXPECT_FALSE(menu.backdrop->activeSelf());
    frames(1);
    EXPECT_FALSE(menu.loadingPanel->activeSelf());
    EXPECT_TRUE(menu.menuPanel->activeSelf());
    EXPECT_TRUE(menu.backdrop->activeSelf());
}

TEST_F(MainmenuTest, CoinLabelShowsTheBalanceSavedWhenTheMenuStarted) {
    enter("Mainmenu");
    EXPECT_EQ(script<Mainmenu>().coinLabel->text, "0");
    // Saved after the menu has started, so only the second enter can pick it up.
    prefs().setInt(fw::keys::TotalCash, 12345);
    pastWait(3.0);
    EXPECT_EQ(script<Mainmenu>().coinLabel->text, "0");  // not refreshed while open
    enter("Mainmenu");
    EXPECT_EQ(script<Mainmenu>().coinLabel->text, "12345");
}

TEST_F(MainmenuTest, ControlSchemeButtonsPickTheSchemeAndLogTwoOfThem) {
    enter("Mainmenu");
    pastWait(3.0);
    struct Case {
        const char* button;
        fw::ControlScheme scheme;
        const char* log;
    } cases[] = {
        {"Canvas/Menu/Controls/Wheel", fw::ControlScheme::SteeringWheel, "steering"},
        {"Canvas/Menu/Controls/Tilt", fw::ControlScheme::Tilt, nullptr},
        {"Canvas/Menu/Controls/Buttons", fw::ControlScheme::TouchButtons, "touch screen"},
        {"Canvas/Menu/Controls/Joystick", fw::ControlScheme::Joystick, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Emptied for each case, so the log comparison covers this press alone, including that
        // Tilt and Joystick write nothing.
        fw::process().log.clear();
        ASSERT_TRUE(press(c.button));
        EXPECT_EQ(fw::controlScheme(), c.scheme);
        if (c.log) {
            EXPECT_EQ(fw::process().log, std::vector<std::string>{c.log});
        } else {
            EXPECT_TRUE(fw::process().log.empty());
        }
    }
    // Not a scheme: nothing changes, nothing is logged.
    fw::process().log.clear();
    // The loop above ended on Joystick, so finding it still set shows that neither index changed
    // the scheme.
    for (int index : {4, -1}) script<Mainmenu>().SetMobileController(index);
    EXPECT_EQ(fw::controlScheme(), fw::ControlScheme::Joystick);
    EXPECT_TRUE(fw::process().log.empty());
}

TEST_F(MainmenuTest, LinkButtonOpensOnlyWebLinks) {
    enter("Mainmenu");
    pastWait(3.0);
    ASSERT_TRUE(press("Canvas/Menu/Link"));
    // Stops the test here if no link was opened, since the next line reads the first entry.
    ASSERT_EQ(fw::process().openedLinks.size(), 1u);
    EXPECT_TRUE(fw::process().openedLinks[0].starts_with("https://"));

    fw::process().log.clear();
    script<Mainmenu>().Ad("file:///etc/passwd");
    script<Mainmenu>().Ad("sh -c 'rm -rf ~'");
    // The one link is still the button's own; both refused calls opened nothing and left one log
    // line each.
    EXPECT_EQ(fw::process().openedLinks.size(), 1u);
    EXPECT_EQ(fw::process().log.size(), 2u);
}

TEST_F(MainmenuTest, ExitButtonQuits) {
    enter("Mainmenu");
    pastWait(3.0);
    ASSERT_TRUE(press("Canvas/Menu/Exit"));
    // Quitting is recorded as a request, which lets the test carry on and read it.
    EXPECT_TRUE(fw::process().quitRequested);
}

}  // namespace
