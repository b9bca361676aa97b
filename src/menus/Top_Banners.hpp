// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Advert hook: the adaptive top banner while its object is active; it also clears the
// top-left banner that a level may have left behind.
#include "platform/core/Behaviour.hpp"

class Top_Banners : public fw::Behaviour {
    FW_COMPONENT(Top_Banners)
  public:
    void onEnable() override;
    void onDisable() override;
};
