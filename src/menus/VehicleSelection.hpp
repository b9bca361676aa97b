// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The vehicle showroom: one vehicle at a time with its panel of figures, its price and
// a buy button, or "Owned" and a select button. The select button carries the shown
// vehicle's index on to the gameplay scenes, which spawn the vehicle of that index.
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/time/Sequence.hpp"
#include "platform/ui/Widgets.hpp"

class VehicleSelection : public fw::Behaviour {
    FW_COMPONENT(VehicleSelection)
  public:
    std::vector<fw::SceneObject*> vehicles;      // showroom models; the index is the vehicle's
    std::vector<fw::SceneObject*> figurePanels;  // one panel per vehicle, same order
    std::vector<int> prices;                     // coins, same order
    std::vector<fw::SceneObject*>
        messagePanels;  // 0: too few coins, 1: purchase completed, 2 (optional): the store refused
    fw::SceneObject* buyButton = nullptr;
    fw::SceneObject* selectButton = nullptr;
    fw::SceneObject* loadingPanel = nullptr;
    fw::SceneObject* browsePanel = nullptr;   // inactive in the scene; the loading wait shows it
    fw::SceneObject* vehicleStage = nullptr;  // hidden while a purchase message shows
    fw::TextLabel* coinLabel = nullptr;
    fw::TextLabel* priceLabel = nullptr;

    void start() override;
    void Left();
    void Right();
    void SetVehicle();
    void Buy();
    void SelectVehicle();
    void Back();
    void DisableAllVehicles();
    fw::Sequence Delay_Loaing();
};
