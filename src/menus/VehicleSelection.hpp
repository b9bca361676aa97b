#pragma once
// The vehicle showroom: one vehicle at a time with its specification panel, its price and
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
    std::vector<fw::SceneObject*> Vehicle;        // showroom models; the index is the vehicle's
    std::vector<fw::SceneObject*> Specification;  // one panel per vehicle, same order
    std::vector<int> VehiclePrice;                // coins, same order
    std::vector<fw::SceneObject*> Panel;          // 0: too few coins, 1: purchase completed
    fw::SceneObject* buyButton = nullptr;
    fw::SceneObject* selectButton = nullptr;
    fw::SceneObject* Loading = nullptr;
    fw::SceneObject* Vehical_Panel = nullptr;  // inactive in the scene; the loading wait shows it
    fw::SceneObject* tractorr = nullptr;       // hidden while a purchase message shows
    fw::TextLabel* totalCoins = nullptr;
    fw::TextLabel* price = nullptr;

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
