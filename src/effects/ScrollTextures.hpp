// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/core/Behaviour.hpp"

namespace fw {

class Renderer;

// Scrolls its renderer's texture sideways by an accumulated offset (a conveyor belt,
// running water). Only the horizontal offset moves.
class ScrollTextures : public Behaviour {
    FW_COMPONENT(ScrollTextures)
public:
    float scrollSpeed = 0.0f;  // tenths of a texture width per second
    float offset = 0.0f;       // the current horizontal offset; a scene sets where it starts
    Renderer* mesh = nullptr;  // found at start
    void start() override;
    void update() override;
};

}  // namespace fw
