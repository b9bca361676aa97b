// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/Settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "menus/VolumeSaveController.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/core/Process.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/ui/Widgets.hpp"
#include "services/AdService.hpp"
#include "state/ChosenVolume.hpp"
#include "state/SceneNames.hpp"
#include "state/SettingsReturn.hpp"

// Runs the settings rows over one shared settings object. A handler changes a value there and
// announces it, and update() rewrites the labels from the current values each frame, so handlers
// never touch a label. The same class serves as a scene and as an overlay: with `overlay` set,
// Back hides the panel, otherwise it loads a scene. For the overlay, onEnable() notes the volume
// at opening, and update() and Back use that note to keep a paused level as quiet as it was.
const fw::ClassInfo& Settings::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<Settings>("Settings")
                                          .field("FullscreenValue", &Settings::FullscreenValue)
                                          .field("VsyncValue", &Settings::VsyncValue)
                                          .field("SizeValue", &Settings::SizeValue)
                                          .field("GraphicsValue", &Settings::GraphicsValue)
                                          .field("MusicValue", &Settings::MusicValue)
                                          .field("SchemeValue", &Settings::SchemeValue)
                                          .field("SteeringValue", &Settings::SteeringValue)
                                          .field("ControlsSizeValue", &Settings::ControlsSizeValue)
                                          .field("OpacityValue", &Settings::OpacityValue)
                                          .field("OnScreenValue", &Settings::OnScreenValue)
                                          .field("AdvertsValue", &Settings::AdvertsValue)
                                          .field("GhostValue", &Settings::GhostValue)
                                          .field("BindingMessage", &Settings::BindingMessage)
                                          .field("KeyLabels", &Settings::KeyLabels)
                                          .field("PadLabels", &Settings::PadLabels)
                                          .field("overlay", &Settings::overlay)
                                          .field("returnTo", &Settings::returnTo)
                                          .op("Fullscreen", &Settings::Fullscreen)
                                          .op("Vsync", &Settings::Vsync)
                                          .op("WindowSize", &Settings::WindowSize)
                                          .op("Graphics", &Settings::Graphics)
                                          .op("Music", &Settings::Music)
                                          .op("Scheme", &Settings::Scheme)
                                          .op("Steering", &Settings::Steering)
                                          .op("ControlsSize", &Settings::ControlsSize)
                                          .op("Opacity", &Settings::Opacity)
                                          .op("OnScreen", &Settings::OnScreen)
                                          .op("Adverts", &Settings::Adverts)
                                          .op("Ghost", &Settings::Ghost)
                                          .op("Rebind", &Settings::Rebind)
                                          .op("ResetBindings", &Settings::ResetBindings)
                                          .op("Back", &Settings::Back)
                                          .build();
    return info;
}

namespace {

// A row that the scene leaves out, or an object without a text label, is skipped silently, so a
// scene may show just some of the settings.
void show(fw::SceneObject* o, const std::string& text) {
    if (!o) return;
    if (auto* l = o->get<fw::TextLabel>()) l->text = text;
}

const char* onOff(bool b) {
    return b ? "On" : "Off";
}

// Indexed by the number of the control scheme, so the order here must match the scheme values.
const char* const kSchemes[] = {"Buttons", "Tilt", "Steering wheel", "Joystick"};

}  // namespace

void Settings::update() {
    // The slider's controller starts the first time the overlay opens in a level, just
    // before this, and puts the saved volume on: the opening's volume is kept instead.
    // (sliderMoved() looks at the slider every frame, so a move is never missed.)
    if (overlay && !sliderMoved() && firstUpdate_ && fw::masterVolume() != volumeOnOpen_)
        fw::setMasterVolume(volumeOnOpen_);
    // Cleared whether or not the volume was put back, so the correction above can happen only in
    // the first update after an opening. Later volume changes are left alone.
    firstUpdate_ = false;
    const fw::GameSettings& g = fw::gameSettings();
    show(FullscreenValue, onOff(g.fullscreen));
    show(VsyncValue, onOff(g.vsync));
    show(SizeValue, std::to_string(g.width) + " x " + std::to_string(g.height));
    std::string gfx(fw::graphicsName(g.graphics));
    show(GraphicsValue, gfx);
    show(MusicValue, onOff(g.music));
    // The clamp keeps the index inside the four names whatever number the scheme has.
    show(SchemeValue, kSchemes[std::clamp(static_cast<int>(fw::controlScheme()), 0, 3)]);
    char buf[16];
    // One decimal matches the 0.1 step; std::to_string would print 1.500000 instead of 1.5.
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(g.steeringSensitivity));
    show(SteeringValue, buf);
    show(ControlsSizeValue, std::to_string(g.controlsSizePercent) + "%");
    show(OpacityValue, std::to_string(g.controlsOpacityPercent) + "%");
    show(OnScreenValue, std::string(fw::onScreenControlsName(g.onScreenControls)));
    show(AdvertsValue, onOff(g.adverts));
    show(GhostValue, onOff(g.ghost));
    show(BindingMessage, fw::bindingMessage());
    const bool listening = fw::listeningForBinding();
    const int waiting = static_cast<int>(fw::listeningAction());
    // Bounded by the labels and by the actions: a scene with fewer labels shows the first ones,
    // and surplus labels are left untouched. Only the row whose action is being rebound shows the
    // prompt in place of its key.
    for (std::size_t i = 0; i < KeyLabels.size() && i < fw::kActionCount; ++i)
        show(KeyLabels[i],
             listening && waiting == static_cast<int>(i) ? "press a key..." : g.keys[i]);
    for (std::size_t i = 0; i < PadLabels.size() && i < fw::kActionCount; ++i)
        show(PadLabels[i], g.pads[i]);
}

// Each opening starts with fresh notes. Two volumes are kept because they can differ: in a
// silenced level the heard volume may be 0 while the saved one is 0.7. The slider is then compared
// with 0.7, and 0 is what gets put back.
void Settings::onEnable() {
    volumeOnOpen_ = fw::masterVolume();
    savedOnOpen_ = fw::chosenVolume();
    firstUpdate_ = true;
    moved_ = false;
}

// The answer sticks until the next onEnable(): a slider seen at 0.4 after opening at 0.7 still
// counts as moved once it is back at 0.7. The small tolerance absorbs float rounding. Without a
// volume controller or a slider on this object, nothing ever counts as moved.
bool Settings::sliderMoved() {
    const auto* v = obj().get<VolumeSaveController>();
    if (v && v->Volumeslider && std::fabs(v->Volumeslider->value() - savedOnOpen_) > 1e-6f)
        moved_ = true;
    return moved_;
}

void Settings::onDisable() {
    // A rebinding left open would take the next key pressed in the game.
    fw::stopListening();
}

// Like the other toggles, this flips the shared value first and calls settingsChanged()
// afterwards, so whoever reacts to the call finds the new value.
void Settings::Fullscreen() {
    fw::gameSettings().fullscreen = !fw::gameSettings().fullscreen;
    fw::settingsChanged();
}

void Settings::Vsync() {
    fw::gameSettings().vsync = !fw::gameSettings().vsync;
    fw::settingsChanged();
}

void Settings::WindowSize() {
    fw::GameSettings& g = fw::gameSettings();
    // Stays 0 when the current size matches no preset, so an odd size goes to the first one. A
    // match moves on by one and wraps: with three presets, index 2 gives (2 + 1) % 3 = 0.
    std::size_t next = 0;
    for (std::size_t i = 0; i < fw::kWindowPresets.size(); ++i)
        if (fw::kWindowPresets[i].width == g.width && fw::kWindowPresets[i].height == g.height)
            next = (i + 1) % fw::kWindowPresets.size();
    g.width = fw::kWindowPresets[next].width;
    g.height = fw::kWindowPresets[next].height;
    fw::settingsChanged();
}

void Settings::Graphics() {
    fw::GameSettings& g = fw::gameSettings();
    // Steps through the values 0 to 3 and wraps: (3 + 1) % 4 is 0. The 4 must follow the number of
    // graphics choices.
    g.graphics = static_cast<fw::Graphics>((static_cast<int>(g.graphics) + 1) % 4);
    fw::settingsChanged();
}

void Settings::Music() {
    fw::gameSettings().music = !fw::gameSettings().music;
    fw::settingsChanged();
}

void Settings::Scheme() {
    // The main menu's four buttons set the same scheme; the window keeps it.
    fw::setControlScheme(
        static_cast<fw::ControlScheme>((static_cast<int>(fw::controlScheme()) + 1) % 4));
}

void Settings::Steering(int steps) {
    float& s = fw::gameSettings().steeringSensitivity;
    // Rounding to a tenth keeps float error from building up over many presses. One step up from
    // 1.0 gives 1.1; one step down from 0.5 gives 0.4, which the clamp returns to 0.5.
    s = std::clamp(std::round((s + 0.1f * static_cast<float>(steps)) * 10.0f) / 10.0f, 0.5f, 2.0f);
    fw::settingsChanged();
}

void Settings::ControlsSize(int steps) {
    int& p = fw::gameSettings().controlsSizePercent;
    // Negative steps shrink the controls. At 150 a further step gives 155 and is held at 150; the
    // lower end holds at 75.
    p = std::clamp(p + 5 * steps, 75, 150);
    fw::settingsChanged();
}

void Settings::Opacity(int steps) {
    int& p = fw::gameSettings().controlsOpacityPercent;
    // The floor of 20 means this row cannot fade the controls out completely: 20 with one step
    // down gives 10 and returns to 20.
    p = std::clamp(p + 10 * steps, 20, 100);
    fw::settingsChanged();
}

void Settings::OnScreen() {
    fw::OnScreenControls& c = fw::gameSettings().onScreenControls;
    c = static_cast<fw::OnScreenControls>((static_cast<int>(c) + 1) % 3);
    fw::settingsChanged();
}

void Settings::Adverts() {
    fw::GameSettings& g = fw::gameSettings();
    g.adverts = !g.adverts;
    // The service receives the value after the flip, so its switch and the stored setting agree.
    fw::AdService::instance().setEnabled(g.adverts);
    fw::settingsChanged();
}

void Settings::Ghost() {
    fw::gameSettings().ghost = !fw::gameSettings().ghost;
    fw::settingsChanged();
}

void Settings::Rebind(int action) {
    // Numbers outside the actions are dropped before the cast. For a valid one, listening only
    // begins here; update() shows the prompt while it lasts.
    if (action < 0 || action >= fw::kActionCount) return;
    fw::listenForBinding(static_cast<fw::Action>(action));
}

void Settings::ResetBindings() {
    // Listening ends before the reset, so that a rebinding still open cannot take the next key and
    // replace a default just restored.
    fw::stopListening();
    fw::gameSettings().resetBindings();
    fw::settingsChanged();
}

void Settings::Back() {
    fw::stopListening();
    if (overlay) {
        // Asked once more here, so a move made since the last update() counts too. Only the volume
        // being heard goes back; the slider keeps its position.
        if (sliderMoved()) fw::setMasterVolume(volumeOnOpen_);
        overlay->setActive(false);
        if (returnTo) returnTo->setActive(true);
        return;
    }
    // Copied before the shared value is cleared, so a later visit does not inherit this return
    // target. Opened from scene 4, this loads 4 and leaves -1 behind; opened with -1, it loads the
    // main menu.
    const int from = fw::settingsOpenedFrom;
    fw::settingsOpenedFrom = -1;
    if (from >= 0)
        fw::loadScene(from);
    else
        fw::loadScene(fw::scenes::MainMenu);
}
