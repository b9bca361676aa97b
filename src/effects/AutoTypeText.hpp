// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "platform/core/Behaviour.hpp"

namespace fw {

// Types the text of the label on its own object letter by letter, once per lifetime.
class AutoTypeText : public Behaviour {
    FW_COMPONENT(AutoTypeText)
public:
    float letterPause = 0.2f;  // seconds of game time after each character
    std::string word;          // the whole text, taken from the label when typing starts
    void start() override;
    void onDisable() override;

private:
    Sequence TypeText();
};

}  // namespace fw
