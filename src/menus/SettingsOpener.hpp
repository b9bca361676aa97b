// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens the settings: the main menu's gear loads the Settings scene and remembers where
// it came from; a pause menu's Settings button shows its overlay panel instead, so the
// paused level stays loaded.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

class SettingsOpener : public fw::Behaviour {
    FW_COMPONENT(SettingsOpener)
  public:
    fw::SceneObject* overlay = nullptr;  // set: shown in place of loading the scene
    fw::SceneObject* hide = nullptr;     // hidden while the overlay shows (the pause panel)

    void Open();
};
