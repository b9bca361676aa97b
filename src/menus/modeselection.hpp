// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mode-selection screen: a loading panel for 3 s, then the two mode buttons (farming,
// wheat), a back button to the showroom and a link button.
#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/time/Sequence.hpp"
#include "platform/ui/Widgets.hpp"

class modeselection : public fw::Behaviour {
    FW_COMPONENT(modeselection)
  public:
    fw::SceneObject* loadingPanel = nullptr;
    fw::SceneObject* modePanel = nullptr;  // inactive in the scene; the loading wait shows it
    fw::TextLabel* coinLabel = nullptr;

    void start() override;
    void play();
    void play_Wheat();
    void Back();
    void Ad(const std::string& link);
    fw::Sequence Delay_Loaing();
};
