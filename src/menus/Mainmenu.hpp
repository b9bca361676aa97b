#pragma once
// The main menu: sorts the device into a tier by its memory, shows a loading panel for
// 3 s and then the menu with its 3D backdrop. Its buttons lead to the showroom, quit,
// open the studio's link and pick the on-screen driving controls.
#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/time/Sequence.hpp"
#include "platform/ui/Widgets.hpp"

class Mainmenu : public fw::Behaviour {
    FW_COMPONENT(Mainmenu)
  public:
    fw::SceneObject* Loading = nullptr;
    fw::SceneObject* mainmenu = nullptr;  // inactive in the scene; the loading wait shows it
    fw::SceneObject* ENV = nullptr;       // the backdrop, shown with the menu
    fw::TextLabel* TotalCoins = nullptr;

    void start() override;
    void play();
    void barbaadi();
    void Ad(const std::string& link);
    void SetMobileController(int index);
    fw::Sequence Delay_Loaing();
};
