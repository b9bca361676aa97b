#pragma once
// Advert hook: a full-screen advert each time its object becomes active, on devices
// above the low-memory line only.
#include "platform/core/Behaviour.hpp"

class Interstitial : public fw::Behaviour {
    FW_COMPONENT(Interstitial)
  public:
    void onEnable() override;
};
