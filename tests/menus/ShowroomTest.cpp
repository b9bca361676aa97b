// SPDX-License-Identifier: GPL-3.0-or-later
// The showroom: browsing, buying, selecting, and the messages of a purchase.
#include <cmath>
#include <cstdio>
#include <set>

#include "MenuTestSupport.hpp"
#include "menus/VehicleFigures.hpp"
#include "menus/VehicleSelection.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/RigidBody.hpp"
#include "play/Gameplay.hpp"
#include "state/SaveKeys.hpp"
#include "state/VehicleChoice.hpp"

using namespace menutest;

namespace {

// Drives the showroom scene through its script and its buttons, then checks that the shown model,
// the price label, the Buy and Select buttons and the saved values agree. open() enters the scene
// and sits out the loading wait; shownVehicle() and expectOwnedShown() then read the screen. The
// browsed index, fw::chosenVehicle, outlives a scene change, while coins and ownership flags live
// in prefs(), so tests set and read them directly. The last test compares the figures panels with
// the templates the gameplay scene holds.
class ShowroomTest : public MenuTest {
  protected:
    // Enters the showroom and waits for the vehicle panel.
    VehicleSelection& open() {
        enter("Vehicale Selection");
        pastWait(3.0);
        return script<VehicleSelection>();
    }
    // The one vehicle model and panel of figures that show.
    static int shownVehicle(const VehicleSelection& vs) {
        // Stays -1 when no model is active, so comparing the result with an index fails then too.
        int shown = -1;
        for (std::size_t i = 0; i < vs.vehicles.size(); ++i) {
            bool on = vs.vehicles[i]->activeSelf();
            // Checked for hidden vehicles as well, so a panel left open after its model was
            // switched off is caught.
            EXPECT_EQ(on, vs.figurePanels[i]->activeSelf()) << i;
            if (on) {
                EXPECT_EQ(shown, -1) << "two vehicles show";
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }
    // Owned shows Select and hides Buy, not owned the reverse. For a vehicle not owned the label
    // may hold any text but "Owned"; callers that care about the price check it themselves.
    static void expectOwnedShown(const VehicleSelection& vs, bool owned) {
        EXPECT_EQ(vs.priceLabel->text == "Owned", owned);
        EXPECT_EQ(vs.selectButton->activeSelf(), owned);
        EXPECT_EQ(vs.buyButton->activeSelf(), !owned);
    }
};

TEST_F(ShowroomTest, FirstRunOwnsOnlyTheFirstVehicleAndShowsItAfterTheWait) {
    enter("Vehicale Selection");
    auto& vs = script<VehicleSelection>();
    // Read before the wait has run: the first vehicle's flag is saved on entry, not when the
    // browse panel appears.
    EXPECT_EQ(prefs().getInt(fw::keys::vehicle(0)), 1);
    EXPECT_EQ(vs.coinLabel->text, "0");
    EXPECT_TRUE(vs.loadingPanel->activeSelf());
    EXPECT_FALSE(vs.browsePanel->activeSelf());
    // 3.0 s is 180 frames: this runs 179 of them, and the single frame below is the 180th, in
    // which the panels swap.
    toFrameBefore(3.0);
    EXPECT_TRUE(vs.loadingPanel->activeSelf());
    EXPECT_FALSE(vs.browsePanel->activeSelf());
    frames(1);
    EXPECT_FALSE(vs.loadingPanel->activeSelf());
    EXPECT_TRUE(vs.browsePanel->activeSelf());
    EXPECT_EQ(shownVehicle(vs), 0);
    expectOwnedShown(vs, true);
    for (std::size_t i = 1; i < vs.vehicles.size(); ++i) {
        ASSERT_TRUE(press("Canvas/Vehical_Panel/Right"));
        EXPECT_EQ(shownVehicle(vs), static_cast<int>(i));
        expectOwnedShown(vs, false);
        EXPECT_EQ(vs.priceLabel->text, std::to_string(vs.prices[i]));
    }
}

TEST_F(ShowroomTest, ShippedPricesStartFreeAndGrow) {
    auto& vs = open();
    ASSERT_GE(vs.vehicles.size(), 5u);
    // Models, prices and panels are parallel lists sharing one index, so their lengths must match
    // before anything is looked up by it.
    ASSERT_EQ(vs.prices.size(), vs.vehicles.size());
    ASSERT_EQ(vs.figurePanels.size(), vs.vehicles.size());
    EXPECT_EQ(vs.prices[0], 0);
    for (std::size_t i = 1; i < vs.prices.size(); ++i)
        EXPECT_GT(vs.prices[i], vs.prices[i - 1]) << i;
}

TEST_F(ShowroomTest, BrowsingWrapsRoundAtBothEnds) {
    auto& vs = open();
    const int last = static_cast<int>(vs.vehicles.size()) - 1;
    vs.Left();
    EXPECT_EQ(fw::chosenVehicle, last);
    EXPECT_EQ(shownVehicle(vs), last);
    vs.Right();
    EXPECT_EQ(fw::chosenVehicle, 0);
    EXPECT_EQ(shownVehicle(vs), 0);
    // From 0 this goes to 1, 2 and back to 1, away from both ends, so no wrap is involved.
    vs.Right();
    vs.Right();
    vs.Left();
    EXPECT_EQ(shownVehicle(vs), 1);
}

TEST_F(ShowroomTest, WithOneVehicleBothArrowsStayOnIt) {
    auto& vs = open();
    // Hidden before the list is cut, because afterwards they can no longer be reached through it.
    // The panel list keeps its length; shownVehicle() looks only as far as the vehicle list goes.
    for (std::size_t i = 1; i < vs.vehicles.size(); ++i) vs.vehicles[i]->setActive(false);
    vs.vehicles.resize(1);
    for (auto step : {&VehicleSelection::Left, &VehicleSelection::Right, &VehicleSelection::Left}) {
        (vs.*step)();
        EXPECT_EQ(fw::chosenVehicle, 0);
        EXPECT_EQ(shownVehicle(vs), 0);
        expectOwnedShown(vs, true);
    }
}

TEST_F(ShowroomTest, EveryVisitStartsOnTheFirstVehicle) {
    auto& vs = open();
    vs.Right();
    vs.Right();
    ASSERT_EQ(fw::chosenVehicle, 2);
    enter("Mainmenu");
    EXPECT_EQ(fw::chosenVehicle, 2);
    enter("Vehicale Selection");
    EXPECT_EQ(fw::chosenVehicle, 0);  // already during the loading wait
    pastWait(3.0);
    // The script is looked up again because vs belongs to the earlier visit's scene.
    EXPECT_EQ(shownVehicle(script<VehicleSelection>()), 0);
}

// Balance against price, and a flag that is not exactly 1.
TEST_F(ShowroomTest, BuyingChargesThePriceOnlyWhenTheBalanceCoversIt) {
    struct Case {
        const char* what;
        int extraCoins;  // balance minus price
        // 0 leaves the key unwritten; other values are stored before the purchase.
        int flagBefore;
        bool bought;
    } cases[] = {
        {"balance equal to the price", 0, 0, true},
        {"one coin short", -1, 0, false},
        {"flag holding 2 counts as not owned", 500, 2, true},
        {"flag holding -1, one coin short", -1, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty store, or the flag bought in the first would make the vehicle
        // owned in the second. It comes before open(), which saves the first vehicle's flag on
        // entry.
        prefs().openInMemory();
        auto& vs = open();
        vs.Right();  // vehicle 1
        const int cost = vs.prices[1];
        const int balance = cost + c.extraCoins;
        prefs().setInt(fw::keys::TotalCash, balance);
        if (c.flagBefore != 0) prefs().setInt(fw::keys::vehicle(1), c.flagBefore);
        // The values were written after the screen was drawn, so the script is asked to show the
        // vehicle again. A flag of 2 or -1 must still read as not owned.
        vs.SetVehicle();
        expectOwnedShown(vs, false);

        ASSERT_TRUE(press(*vs.buyButton));
        const int left = c.bought ? balance - cost : balance;
        EXPECT_EQ(prefs().getInt(fw::keys::TotalCash), left);
        // A purchase turns 2 into 1; a refusal leaves -1 as it was rather than tidying it to 0.
        EXPECT_EQ(prefs().getInt(fw::keys::vehicle(1)), c.bought ? 1 : c.flagBefore);
        EXPECT_EQ(vs.messagePanels[1]->activeSelf(), c.bought);   // purchase completed
        EXPECT_EQ(vs.messagePanels[0]->activeSelf(), !c.bought);  // too few coins
        EXPECT_FALSE(vs.vehicleStage->activeSelf());
        // At once, without leaving the screen.
        EXPECT_EQ(vs.coinLabel->text, std::to_string(left));
        expectOwnedShown(vs, c.bought);
        EXPECT_EQ(shownVehicle(vs), 1);
    }
}

TEST_F(ShowroomTest, BuyingAnOwnedVehicleChangesNothing) {
    auto& vs = open();
    prefs().setInt(fw::keys::TotalCash, 100000);
    // Called directly because the Buy button is hidden for an owned vehicle and a press would not
    // react. This vehicle's price is 0, so an unchanged balance alone would not rule out a
    // purchase; the closed message panels do.
    vs.Buy();  // vehicle 0, owned
    EXPECT_EQ(prefs().getInt(fw::keys::TotalCash), 100000);
    EXPECT_FALSE(vs.messagePanels[0]->activeSelf());
    EXPECT_FALSE(vs.messagePanels[1]->activeSelf());
    EXPECT_TRUE(vs.vehicleStage->activeSelf());
    EXPECT_EQ(vs.coinLabel->text, "100000");
}

TEST_F(ShowroomTest, MessagePanelsCloseAndBringTheStandBack) {
    auto& vs = open();
    vs.Right();
    ASSERT_TRUE(press(*vs.buyButton));  // 0 coins: too few
    ASSERT_TRUE(vs.messagePanels[0]->activeSelf());
    ASSERT_TRUE(press("Canvas/NoCoins/Box/Close"));
    EXPECT_FALSE(vs.messagePanels[0]->activeSelf());
    EXPECT_TRUE(vs.vehicleStage->activeSelf());

    // Exactly the price, the smallest balance that buys.
    prefs().setInt(fw::keys::TotalCash, vs.prices[1]);
    ASSERT_TRUE(press(*vs.buyButton));
    ASSERT_TRUE(vs.messagePanels[1]->activeSelf());
    ASSERT_TRUE(press("Canvas/Purchased/Box/Close"));
    EXPECT_FALSE(vs.messagePanels[1]->activeSelf());
    EXPECT_TRUE(vs.vehicleStage->activeSelf());
    EXPECT_EQ(shownVehicle(vs), 1);
}

TEST_F(ShowroomTest, SelectingCarriesTheShownVehicleOn) {
    auto& vs = open();
    // Without this flag the Select button would be hidden and the press below would return false.
    prefs().setInt(fw::keys::vehicle(3), 1);
    // Wraps past the start: with five vehicles, 0 goes to 4 and then 3.
    vs.Left();
    vs.Left();
    ASSERT_EQ(fw::chosenVehicle, 3);
    ASSERT_TRUE(press(*vs.selectButton));
    // A load takes effect at the end of a frame, so the scene name changes only once frames have
    // run.
    frames(2);
    EXPECT_EQ(sceneName(), "Mode Selection");
    EXPECT_EQ(fw::chosenVehicle, 3);
}

}  // namespace

namespace {

// Each figures panel measures the vehicle the gameplay scenes spawn for its index,
// and says so in figures worked out from that template: a panel pointing at another
// vehicle's template, or left with typed-in text, shows here.
TEST_F(ShowroomTest, FiguresPanelsShowTheFiguresOfTheVehicleOfTheirIndex) {
    // The names are copied out as strings first, because open() below replaces this scene.
    enter("Gameplay");
    std::vector<std::string> players;
    for (const fw::ObjectTemplate& t : Gameplay::running(modes::farming)->vehicles)
        players.push_back(t.source->name);
    VehicleSelection& vs = open();
    ASSERT_EQ(vs.figurePanels.size(), players.size());
    // Gathers the distinct texts. Some vehicles may round to the same tenth of a second, so the
    // final check asks for at least three different ones, not one per vehicle.
    std::set<std::string> accelerations;
    for (std::size_t i = 0; i < vs.figurePanels.size(); ++i) {
        SCOPED_TRACE(players[i]);
        if (i > 0) {
            ASSERT_TRUE(press("Canvas/Vehical_Panel/Right"));
        }
        frames(1);  // the panel's first frame fills it
        auto* sheet = vs.figurePanels[i]->get<VehicleFigures>();
        ASSERT_NE(sheet, nullptr);
        const fw::SceneObject& tpl = *sheet->vehicle.source;
        EXPECT_EQ(tpl.name, players[i]);
        // Expected figures are computed from the template itself, so retuning a vehicle moves the
        // expectation along with it.
        const auto& car = *tpl.get<fw::CarController>();
        const float mass = tpl.get<fw::RigidBody>()->mass;
        const fw::Handling h = fw::handlingOf(car, mass);
        char want[64];
        if (h.secondsTo30 > 0.0f)
            std::snprintf(want, sizeof want, "0-30 km/h in %.1f s",
                          static_cast<double>(h.secondsTo30));
        else
            std::snprintf(want, sizeof want, "Never reaches 30 km/h");
        EXPECT_EQ(sheet->acceleration->text, want);
        accelerations.insert(sheet->acceleration->text);
        // Rounded down: a settled speed of 47.9 is shown as 47.
        const auto settled =
            static_cast<long>(std::floor(fw::settledSpeedKmh(car, mass, car.maxSpeed)));
        EXPECT_EQ(sheet->topSpeed->text, "Top speed " + std::to_string(settled) + " km/h");
        // The turning figure is a diameter rounded to the nearest whole number: a radius of 5.3
        // gives 10.6, so 11 must appear in the text.
        EXPECT_NE(sheet->turning->text.find(std::to_string(std::lround(2.0f * car.turningRadius))),
                  std::string::npos)
            << sheet->turning->text;
        // One figure a preset.
        std::size_t gaps = 0;
        // Counts separators, one fewer than the figures: "10 / 20 / 30" has two gaps for three
        // presets.
        for (std::size_t at = sheet->presets->text.find(" / "); at != std::string::npos;
             at = sheet->presets->text.find(" / ", at + 1))
            ++gaps;
        EXPECT_EQ(gaps + 1, sheet->presetSpeeds.size()) << sheet->presets->text;
    }
    // Different vehicles, different figures.
    EXPECT_GT(accelerations.size(), 2u);
}

}  // namespace
