// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/core/Behaviour.hpp"

namespace fw {

class Image;
class TextLabel;

// A progress bar that fills itself by a fixed step every frame, whatever the time
// scale, and shows the progress as a percentage and then "Done!".
class SliderFillBar : public Behaviour {
    FW_COMPONENT(SliderFillBar)
public:
    Image* slider = nullptr;
    TextLabel* displayText = nullptr;
    float currentValue = 0.0f;

    float CurrentValue() const { return currentValue; }
    void setCurrentValue(float v);

    void onEnable() override;
    void update() override;
};

}  // namespace fw
