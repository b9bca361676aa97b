#pragma once
// Advert hook: a full-screen advert each time its object becomes active, on every device.
#include "platform/core/Behaviour.hpp"

class Interstitial1 : public fw::Behaviour {
    FW_COMPONENT(Interstitial1)
  public:
    void onEnable() override;
};
