// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Binds a volume slider to the master volume and keeps the chosen volume under
// "VolumeValue", so that it survives a restart.
#include "platform/core/Behaviour.hpp"
#include "platform/ui/Widgets.hpp"

class VolumeSaveController : public fw::Behaviour {
    FW_COMPONENT(VolumeSaveController)
  public:
    fw::Slider* Volumeslider = nullptr;  // its value is the master volume, 0 silent, 1 full

    void start() override;
    void LoadValues();
    void VolumeSlider();  // bound to the slider's change event
};
