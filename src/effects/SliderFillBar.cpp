// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/SliderFillBar.hpp"

#include "effects/Percent.hpp"
#include "platform/core/Process.hpp"
#include "platform/ui/Widgets.hpp"

namespace fw {

// Drives a fill bar from empty to full: onEnable() restarts it at 0, and update() hands a slightly
// larger value to setCurrentValue(), which moves the image, writes the label and, once full, lifts
// the master pause.
const ClassInfo& SliderFillBar::classInfo() {
    static const ClassInfo info = ClassBuilder<SliderFillBar>("SliderFillBar")
                                      .field("slider", &SliderFillBar::slider)
                                      .required()
                                      .field("displayText", &SliderFillBar::displayText)
                                      .required()
                                      .build();
    return info;
}

void SliderFillBar::setCurrentValue(float v) {
    currentValue = v;
    // The value is stored before this test, so progress counts on even while a reference is null.
    if (!slider || !displayText) return;
    slider->setFillAmount(v);
    // The fill is read back from the image rather than taken from v, so the text matches what the
    // image holds.
    displayText->text = formatPercent(slider->fillAmount());
    if (slider->fillAmount() >= 1.0f) {
        slider->setFillAmount(1.0f);
        displayText->text = "Done!";
        setMasterPause(false);
    }
}

void SliderFillBar::onEnable() { setCurrentValue(0.0f); }

// Counted in frames on purpose: the bar fills at the frame rate, also while game time
// stands still.
void SliderFillBar::update() { setCurrentValue(currentValue + 0.01f); }

}  // namespace fw
