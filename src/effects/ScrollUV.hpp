// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/core/Behaviour.hpp"

namespace fw {

// Scrolls the main texture of its own renderer's material copy. The offset follows the
// game clock rather than accumulating, so every scroller with the same rates shows the
// same offset at the same moment, whenever it was made.
class ScrollUV : public Behaviour {
    FW_COMPONENT(ScrollUV)
public:
    float scrollSpeed_X = 0.5f;  // texture widths per second
    float scrollSpeed_Y = 0.5f;  // texture heights per second
    void update() override;
};

}  // namespace fw
