// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/VehicleSelection.hpp"

#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/Notices.hpp"
#include "platform/core/Process.hpp"
#include "platform/store/SaveFailure.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "state/Coins.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"
#include "state/VehicleChoice.hpp"

// Runs the showroom around one shared index, fw::chosenVehicle, which the arrows change and the
// gameplay scenes read later. start() resets the index and begins the loading wait, whose end
// shows the browse panel and draws the first vehicle. After that each arrow press or purchase
// attempt ends in SetVehicle, which redraws from the saved preferences, so the screen follows what
// is stored. Ownership and coins live only in those preferences; this class keeps no copy.
const fw::ClassInfo& VehicleSelection::classInfo() {
    static const fw::ClassInfo info =
        fw::ClassBuilder<VehicleSelection>("VehicleSelection")
            .check([](const VehicleSelection& s) -> std::string {
                // Each shown vehicle has its panel and price.
                const auto n = s.vehicles.size();
                // A vehicle's index is used unchecked in all three lists, so a shorter panel or
                // price list would be read past its end. Surplus entries are accepted and never
                // shown.
                if (s.figurePanels.size() < n)
                    return "Specification needs an entry for each of the " + std::to_string(n) +
                           " vehicles";
                if (s.prices.size() < n)
                    return "VehiclePrice needs a price for each of the " + std::to_string(n) +
                           " vehicles";
                return {};
            })
            .field("Vehicle", &VehicleSelection::vehicles)
            .minItems(1)
            .field("Specification", &VehicleSelection::figurePanels)
            .minItems(1)
            .field("VehiclePrice", &VehicleSelection::prices)
            .minItems(1)
            .nonNegative()
            .field("Panel", &VehicleSelection::messagePanels)
            .minItems(2)
            .field("buyButton", &VehicleSelection::buyButton)
            .required()
            .field("selectButton", &VehicleSelection::selectButton)
            .required()
            .field("Loading", &VehicleSelection::loadingPanel)
            .required()
            .field("Vehical_Panel", &VehicleSelection::browsePanel)
            .required()
            .field("tractorr", &VehicleSelection::vehicleStage)
            .required()
            .field("totalCoins", &VehicleSelection::coinLabel)
            .required()
            .field("price", &VehicleSelection::priceLabel)
            .required()
            .op("Left", &VehicleSelection::Left)
            .op("Right", &VehicleSelection::Right)
            .op("SetVehicle", &VehicleSelection::SetVehicle)
            .op("Buy", &VehicleSelection::Buy)
            .op("SelectVehicle", &VehicleSelection::SelectVehicle)
            .op("Back", &VehicleSelection::Back)
            .staticField("_index", &fw::chosenVehicle)
            .build();
    return info;
}

namespace {
fw::SavedPrefs& prefs() {
    return fw::SavedPrefs::instance();
}
std::string balanceText() {
    return std::to_string(prefs().getInt(fw::keys::TotalCash));
}
}  // namespace

void VehicleSelection::start() {
    // The mode selection makes no reset of its own and relies on this one.
    fw::setTimeScale(1.0f);
    loadingPanel->setActive(true);
    startSequence(Delay_Loaing());
    // Every visit starts on the first vehicle, whatever was played before.
    fw::chosenVehicle = 0;
    fw::setScreenNeverSleeps();
    // The first vehicle is always owned, also on a fresh install.
    try {
        // Written on each visit, not just the first; storing the same 1 again changes nothing.
        prefs().setInt(fw::keys::vehicle(0), 1);
    } catch (const fw::StoreError& e) {
        // Shown as not owned then, which the next start that can write puts right.
        fw::debugLog(std::string("The first vehicle could not be saved as owned: ") + e.what());
        fw::notices().tell(fw::saveFailureNotice(e));
    }
    coinLabel->text = balanceText();
}

// Runs on after start() has returned, so the index is already 0 and the coin label filled when the
// wait ends. The price, the buttons and the model are set only by the SetVehicle call at its end.
fw::Sequence VehicleSelection::Delay_Loaing() {
    co_await fw::wait(3.0);
    loadingPanel->setActive(false);
    browsePanel->setActive(true);
    SetVehicle();
}

// Browsing wraps round at both ends, so the arrows are never disabled.
void VehicleSelection::Left() {
    // With three vehicles, 2 steps to 1 and 0 jumps to 2; with a single vehicle 0 stays 0.
    if (fw::chosenVehicle <= 0) {
        fw::chosenVehicle = static_cast<int>(vehicles.size()) - 1;
    } else {
        --fw::chosenVehicle;
    }
    SetVehicle();
}

void VehicleSelection::Right() {
    // With three vehicles, 2 goes back to 0. The cast keeps the comparison signed, as size() is
    // unsigned.
    if (fw::chosenVehicle >= static_cast<int>(vehicles.size()) - 1) {
        fw::chosenVehicle = 0;
    } else {
        ++fw::chosenVehicle;
    }
    SetVehicle();
}

// Redraws everything that depends on the index. Only a stored value of exactly 1 counts as owned,
// and the buy and select buttons are switched as a pair so that one of them shows at a time.
void VehicleSelection::SetVehicle() {
    if (prefs().getInt(fw::keys::vehicle(fw::chosenVehicle)) == 1) {
        priceLabel->text = "Owned";
        buyButton->setActive(false);
        selectButton->setActive(true);
    } else {
        priceLabel->text = std::to_string(prices[fw::chosenVehicle]);
        buyButton->setActive(true);
        selectButton->setActive(false);
    }
    coinLabel->text = balanceText();
    // Everything goes off before the one model and panel go on, so the previously shown vehicle
    // need not be remembered.
    DisableAllVehicles();
    vehicles[fw::chosenVehicle]->setActive(true);
    figurePanels[fw::chosenVehicle]->setActive(true);
}

void VehicleSelection::Buy() {
    if (prefs().getInt(fw::keys::vehicle(fw::chosenVehicle)) != 1) {
        const int cost = prices[fw::chosenVehicle];
        // Coins equal to the price are enough: 500 coins buy a vehicle at 500, 499 bring up the
        // message.
        if (prefs().getInt(fw::keys::TotalCash) < cost) {
            messagePanels[0]->setActive(true);
            vehicleStage->setActive(false);
        } else {
            bool saved = true;
            try {
                // The payment and the ownership flag are one commit: a crash or a failed
                // write can never take the coins and leave the vehicle unowned.
                prefs().transaction([&] {
                    // Read again inside the transaction, so the new balance is worked out from the
                    // value it replaces. Paying is adding a negative amount: 700 coins and a price
                    // of 500 call addCoins(700, -500).
                    const int balance = prefs().getInt(fw::keys::TotalCash);
                    prefs().setInt(fw::keys::TotalCash, fw::addCoins(balance, -cost));
                    prefs().setInt(fw::keys::vehicle(fw::chosenVehicle), 1);
                });
            } catch (const fw::StoreError& e) {
                // Nothing was stored; the showroom goes on showing the price.
                saved = false;
                fw::saveFailed("The purchase", e);
            }
            // A third message, when the scene has one, tells the player the store refused.
            if (saved || messagePanels.size() > 2) {
                // Panel 1 follows a stored purchase, panel 2 a refused one. The size test above
                // matters only for the refusal, since the scene has to supply the first two.
                messagePanels[saved ? 1 : 2]->setActive(true);
                vehicleStage->setActive(false);
            }
        }
    }
    // Reached on every path: after a purchase it turns the price into "Owned" and swaps the
    // buttons, and after a refusal it shows the stored state again.
    SetVehicle();
}

// Passes nothing on, as chosenVehicle already holds the shown index. It relies on SetVehicle
// offering the select button for owned vehicles only.
void VehicleSelection::SelectVehicle() {
    fw::loadScene(fw::scenes::ModeSelection);
}

void VehicleSelection::Back() {
    fw::loadScene(fw::scenes::MainMenu);
}

void VehicleSelection::DisableAllVehicles() {
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        vehicles[i]->setActive(false);
        figurePanels[i]->setActive(false);
    }
}
