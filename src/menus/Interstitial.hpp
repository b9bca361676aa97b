// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Advert hook: a full-screen advert each time its object becomes active. Scene files name
// it Interstitial (devices above the low-memory line only) or Interstitial1 (every
// device).
#include <memory>

#include "platform/core/Behaviour.hpp"

class Interstitial : public fw::Behaviour {
  public:
    struct Reach {
        const char* script;  // the name scene files use
        bool lowMemoryToo;   // whether a device on or below the low-memory line gets it
    };
    static const Reach kAboveLowMemory;
    static const Reach kEveryDevice;

    explicit Interstitial(const Reach& reach = kAboveLowMemory) : reach_(&reach) {}

    static const fw::ClassInfo& classInfo(const Reach& reach);
    const fw::ClassInfo& info() const override { return classInfo(*reach_); }
    std::unique_ptr<fw::Component> clone() const override {
        return std::make_unique<Interstitial>(*this);
    }

    void onEnable() override;

  private:
    const Reach* reach_;
};
