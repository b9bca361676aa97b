// The showroom: browsing, buying, selecting, and the messages of a purchase.
#include "MenuTestSupport.hpp"
#include "menus/VehicleSelection.hpp"
#include "state/SaveKeys.hpp"

using namespace menutest;

namespace {

// Drives the real showroom scene through its script and checks that the model, the price line, the
// buttons and the saved values agree after each step. A test enters the scene, waits out the
// three-second loading screen, then presses buttons or calls the script's methods directly. Coins
// and ownership flags live in prefs, and tests often change them behind the open screen. The shown
// vehicle's number is the static VehicleSelection::_index, which outlives the scene and is set
// back to 0 on entry.
class ShowroomTest : public MenuTest {
  protected:
    // Enters the showroom and waits for the vehicle panel.
    VehicleSelection& open() {
        enter("Vehicale Selection");
        pastWait(3.0);
        return script<VehicleSelection>();
    }
    // The one vehicle model and specification panel that show.
    static int shownVehicle(const VehicleSelection& vs) {
        // Stays -1 when nothing shows. The checks in the loop are non-fatal, so with two models up
        // the test fails but the later one is still returned.
        int shown = -1;
        for (std::size_t i = 0; i < vs.Vehicle.size(); ++i) {
            bool on = vs.Vehicle[i]->activeSelf();
            EXPECT_EQ(on, vs.Specification[i]->activeSelf()) << i;
            if (on) {
                EXPECT_EQ(shown, -1) << "two vehicles show";
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }
    // The price line doubles as the ownership mark, and exactly one of the select and buy buttons
    // may be up.
    static void expectOwnedShown(const VehicleSelection& vs, bool owned) {
        EXPECT_EQ(vs.price->text == "Owned", owned);
        EXPECT_EQ(vs.selectButton->activeSelf(), owned);
        EXPECT_EQ(vs.buyButton->activeSelf(), !owned);
    }
};

TEST_F(ShowroomTest, FirstRunOwnsOnlyTheFirstVehicleAndShowsItAfterTheWait) {
    enter("Vehicale Selection");
    auto& vs = script<VehicleSelection>();
    EXPECT_EQ(prefs().getInt(fw::keys::vehicle(0)), 1);
    EXPECT_EQ(vs.totalCoins->text, "0");
    EXPECT_TRUE(vs.Loading->activeSelf());
    EXPECT_FALSE(vs.Vehical_Panel->activeSelf());
    // Stops on the last frame of the wait, so the single frame after it pins the switch of panels
    // to the exact frame.
    toFrameBefore(3.0);
    EXPECT_TRUE(vs.Loading->activeSelf());
    EXPECT_FALSE(vs.Vehical_Panel->activeSelf());
    frames(1);
    EXPECT_FALSE(vs.Loading->activeSelf());
    EXPECT_TRUE(vs.Vehical_Panel->activeSelf());
    EXPECT_EQ(shownVehicle(vs), 0);
    expectOwnedShown(vs, true);
    // On a fresh save everything past vehicle 0 is for sale. The loop ends on the last vehicle,
    // before Right would wrap.
    for (std::size_t i = 1; i < vs.Vehicle.size(); ++i) {
        ASSERT_TRUE(press("Canvas/Vehical_Panel/Right"));
        EXPECT_EQ(shownVehicle(vs), static_cast<int>(i));
        expectOwnedShown(vs, false);
        EXPECT_EQ(vs.price->text, std::to_string(vs.VehiclePrice[i]));
    }
}

TEST_F(ShowroomTest, ShippedPricesStartFreeAndGrow) {
    auto& vs = open();
    ASSERT_GE(vs.Vehicle.size(), 5u);
    ASSERT_EQ(vs.VehiclePrice.size(), vs.Vehicle.size());
    ASSERT_EQ(vs.Specification.size(), vs.Vehicle.size());
    EXPECT_EQ(vs.VehiclePrice[0], 0);
    for (std::size_t i = 1; i < vs.VehiclePrice.size(); ++i)
        EXPECT_GT(vs.VehiclePrice[i], vs.VehiclePrice[i - 1]) << i;
}

TEST_F(ShowroomTest, BrowsingWrapsRoundAtBothEnds) {
    auto& vs = open();
    const int last = static_cast<int>(vs.Vehicle.size()) - 1;
    vs.Left();
    EXPECT_EQ(VehicleSelection::_index, last);
    EXPECT_EQ(shownVehicle(vs), last);
    vs.Right();
    EXPECT_EQ(VehicleSelection::_index, 0);
    EXPECT_EQ(shownVehicle(vs), 0);
    vs.Right();
    vs.Right();
    vs.Left();
    EXPECT_EQ(shownVehicle(vs), 1);
}

TEST_F(ShowroomTest, WithOneVehicleBothArrowsStayOnIt) {
    auto& vs = open();
    // Each model is switched off while the list still reaches it; after the resize shownVehicle
    // looks at entry 0 alone.
    for (std::size_t i = 1; i < vs.Vehicle.size(); ++i) vs.Vehicle[i]->setActive(false);
    vs.Vehicle.resize(1);
    for (auto step : {&VehicleSelection::Left, &VehicleSelection::Right, &VehicleSelection::Left}) {
        (vs.*step)();
        EXPECT_EQ(VehicleSelection::_index, 0);
        EXPECT_EQ(shownVehicle(vs), 0);
        expectOwnedShown(vs, true);
    }
}

TEST_F(ShowroomTest, EveryVisitStartsOnTheFirstVehicle) {
    auto& vs = open();
    vs.Right();
    vs.Right();
    ASSERT_EQ(VehicleSelection::_index, 2);
    enter("Mainmenu");
    // The menu leaves the number alone, so the 0 seen below comes from entering the showroom.
    EXPECT_EQ(VehicleSelection::_index, 2);
    enter("Vehicale Selection");
    EXPECT_EQ(VehicleSelection::_index, 0);  // already during the loading wait
    pastWait(3.0);
    EXPECT_EQ(shownVehicle(script<VehicleSelection>()), 0);
}

// Balance against price, and a flag that is not exactly 1.
TEST_F(ShowroomTest, BuyingChargesThePriceOnlyWhenTheBalanceCoversIt) {
    struct Case {
        const char* what;
        // Relative to the price, so the rows hold whatever vehicle 1 costs. At a price of 1000,
        // the third row starts with 1500 coins and keeps 500, while the second starts with 999 and
        // keeps them all.
        int extraCoins;  // balance minus price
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
        // Each row needs an empty store: the first row buys vehicle 1, and its flag would make the
        // next row start as owned.
        prefs().openInMemory();
        auto& vs = open();
        vs.Right();  // vehicle 1
        const int cost = vs.VehiclePrice[1];
        const int balance = cost + c.extraCoins;
        prefs().setInt(fw::keys::TotalCash, balance);
        if (c.flagBefore != 0) prefs().setInt(fw::keys::vehicle(1), c.flagBefore);
        // The flag was written after the screen drew itself, so the vehicle is set again to show
        // the buttons that match it.
        vs.SetVehicle();
        expectOwnedShown(vs, false);

        ASSERT_TRUE(press(*vs.buyButton));
        const int left = c.bought ? balance - cost : balance;
        EXPECT_EQ(prefs().getInt(fw::keys::TotalCash), left);
        // A refused purchase writes nothing at all, so even the odd -1 stays and is not tidied to
        // 0.
        EXPECT_EQ(prefs().getInt(fw::keys::vehicle(1)), c.bought ? 1 : c.flagBefore);
        EXPECT_EQ(vs.Panel[1]->activeSelf(), c.bought);   // purchase completed
        EXPECT_EQ(vs.Panel[0]->activeSelf(), !c.bought);  // too few coins
        // The display stand is hidden behind either message and comes back when the message is
        // closed.
        EXPECT_FALSE(vs.tractorr->activeSelf());
        // At once, without leaving the screen.
        EXPECT_EQ(vs.totalCoins->text, std::to_string(left));
        expectOwnedShown(vs, c.bought);
        EXPECT_EQ(shownVehicle(vs), 1);
    }
}

TEST_F(ShowroomTest, BuyingAnOwnedVehicleChangesNothing) {
    auto& vs = open();
    prefs().setInt(fw::keys::TotalCash, 100000);
    // Called directly because the buy button is down for an owned vehicle.
    vs.Buy();  // vehicle 0, owned
    EXPECT_EQ(prefs().getInt(fw::keys::TotalCash), 100000);
    EXPECT_FALSE(vs.Panel[0]->activeSelf());
    EXPECT_FALSE(vs.Panel[1]->activeSelf());
    EXPECT_TRUE(vs.tractorr->activeSelf());
    // The coins were set after the screen opened with 0, so this also shows that the text is
    // brought up to date when nothing is bought.
    EXPECT_EQ(vs.totalCoins->text, "100000");
}

TEST_F(ShowroomTest, MessagePanelsCloseAndBringTheStandBack) {
    auto& vs = open();
    vs.Right();
    ASSERT_TRUE(press(*vs.buyButton));  // 0 coins: too few
    ASSERT_TRUE(vs.Panel[0]->activeSelf());
    ASSERT_TRUE(press("Canvas/NoCoins/Box/Close"));
    EXPECT_FALSE(vs.Panel[0]->activeSelf());
    EXPECT_TRUE(vs.tractorr->activeSelf());

    // Exactly the price, and set without reopening the screen: the purchase goes by the balance
    // stored at the press.
    prefs().setInt(fw::keys::TotalCash, vs.VehiclePrice[1]);
    ASSERT_TRUE(press(*vs.buyButton));
    ASSERT_TRUE(vs.Panel[1]->activeSelf());
    ASSERT_TRUE(press("Canvas/Purchased/Box/Close"));
    EXPECT_FALSE(vs.Panel[1]->activeSelf());
    EXPECT_TRUE(vs.tractorr->activeSelf());
    EXPECT_EQ(shownVehicle(vs), 1);
}

TEST_F(ShowroomTest, SelectingCarriesTheShownVehicleOn) {
    auto& vs = open();
    // Without the flag, vehicle 3 would offer the buy button and could not be selected.
    prefs().setInt(fw::keys::vehicle(3), 1);
    vs.Left();
    vs.Left();
    // From 0, two steps left go to the last vehicle and the one before it: 0, 4, 3 with five
    // vehicles. Another list length would end on a different number.
    ASSERT_EQ(VehicleSelection::_index, 3);
    ASSERT_TRUE(press(*vs.selectButton));
    frames(2);
    EXPECT_EQ(sceneName(), "Mode Selection");
    // The scene that vs belongs to has been left, so only the static number is read here.
    EXPECT_EQ(VehicleSelection::_index, 3);
}

}  // namespace
