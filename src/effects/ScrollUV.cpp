// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/ScrollUV.hpp"

#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"

namespace fw {

// Recomputes the texture offset from the game time on each update and stores nothing but the two
// rates, so changing a rate during play makes the texture jump.
const ClassInfo& ScrollUV::classInfo() {
    static const ClassInfo info = ClassBuilder<ScrollUV>("ScrollUV")
                                      .field("scrollSpeed_X", &ScrollUV::scrollSpeed_X)
                                      .field("scrollSpeed_Y", &ScrollUV::scrollSpeed_Y)
                                      .build();
    return info;
}

void ScrollUV::update() {
    auto* renderer = obj().get<Renderer>();
    if (!renderer) return;
    const float t = static_cast<float>(gameTime());
    // After 3 seconds the default rates give 3 * 0.5 = 1.5 on both axes.
    renderer->material().textureOffset = {t * scrollSpeed_X, t * scrollSpeed_Y};
}

}  // namespace fw
