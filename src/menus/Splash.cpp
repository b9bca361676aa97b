// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/Splash.hpp"

#include "platform/core/Engine.hpp"
#include "state/SceneNames.hpp"

const fw::ClassInfo& Splash::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<Splash>("Splash").build();
    return info;
}

// Whatever the splash shows stays until the main menu has loaded at the end of this frame.
void Splash::start() {
    fw::loadScene(fw::scenes::MainMenu);
    fw::setTimeScale(1.0f);
}
