// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings screen (a scene of its own, or an overlay panel in a paused level): each
// row shows a setting and changes it; the window applies what changes at once and keeps
// it. The volume row is the main menu's slider and saved value (VolumeSaveController).
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

class Settings : public fw::Behaviour {
    FW_COMPONENT(Settings)
  public:
    // The value shown beside each row, by name; a missing one is not shown.
    fw::SceneObject* FullscreenValue = nullptr;
    fw::SceneObject* VsyncValue = nullptr;
    fw::SceneObject* SizeValue = nullptr;
    fw::SceneObject* GraphicsValue = nullptr;
    fw::SceneObject* MusicValue = nullptr;
    fw::SceneObject* SchemeValue = nullptr;
    fw::SceneObject* SteeringValue = nullptr;
    fw::SceneObject* ControlsSizeValue = nullptr;
    fw::SceneObject* OpacityValue = nullptr;
    fw::SceneObject* OnScreenValue = nullptr;
    fw::SceneObject* AdvertsValue = nullptr;
    fw::SceneObject* GhostValue = nullptr;
    fw::SceneObject* BindingMessage = nullptr;
    // One label per action, in the order of the actions: the key, and the pad button.
    std::vector<fw::SceneObject*> KeyLabels;
    std::vector<fw::SceneObject*> PadLabels;
    // Set in a pause menu's overlay: Back hides this and shows `returnTo`.
    fw::SceneObject* overlay = nullptr;
    fw::SceneObject* returnTo = nullptr;

    void update() override;
    void onEnable() override;
    void onDisable() override;

    void Fullscreen();
    void Vsync();
    void WindowSize();
    void Graphics();
    void Music();
    void Scheme();
    void Steering(int steps);      // a step is 0.1
    void ControlsSize(int steps);  // a step is 5 %
    void Opacity(int steps);       // a step is 10 %
    void OnScreen();               // Auto, Always, Never in turn
    void Adverts();
    void Ghost();
    void Rebind(int action);
    void ResetBindings();
    void Back();

  private:
    // Over a paused level the sound is off. Opening and closing the overlay leaves it so,
    // whatever the volume slider's own start-up does (it applies the saved volume); only
    // a move of the slider lets the player hear a choice, and Back then gives the pause
    // its silence back.
    float volumeOnOpen_ = 0.0f;
    float savedOnOpen_ = 0.0f;
    bool firstUpdate_ = false;
    bool moved_ = false;  // seen away from the saved volume since the opening
    // Whether the player moved the overlay's volume slider since it opened.
    bool sliderMoved();
};
