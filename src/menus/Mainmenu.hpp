// SPDX-License-Identifier: GPL-3.0-or-later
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
    fw::SceneObject* loadingPanel = nullptr;
    fw::SceneObject* menuPanel = nullptr;  // inactive in the scene; the loading wait shows it
    fw::SceneObject* backdrop = nullptr;   // the 3D scene behind the menu, shown with it
    fw::TextLabel* coinLabel = nullptr;

    void start() override;
    void play();
    void barbaadi();
    void Ad(const std::string& link);
    void SetMobileController(int index);
    fw::Sequence Delay_Loaing();
};
