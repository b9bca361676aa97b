// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/ScrollTextures.hpp"

#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"

namespace fw {

// Adds to a running offset each frame and writes it to the renderer that start() looked up, so a
// change of scrollSpeed alters the pace without a jump.
const ClassInfo& ScrollTextures::classInfo() {
    static const ClassInfo info = ClassBuilder<ScrollTextures>("ScrollTextures")
                                      .field("scrollSpeed", &ScrollTextures::scrollSpeed)
                                      .field("offset", &ScrollTextures::offset)
                                      .build();
    return info;
}

void ScrollTextures::start() { mesh = obj().get<Renderer>(); }

void ScrollTextures::update() {
    // With scrollSpeed 5, half a second adds 0.5 * 5 / 10 = 0.25, a quarter of the texture width.
    offset += static_cast<float>(deltaTime()) * scrollSpeed / 10.0f;
    if (mesh) mesh->material().textureOffset = {offset, 0.0f};
}

}  // namespace fw
