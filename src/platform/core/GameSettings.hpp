// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's settings as the settings screen edits them and the window applies them.
// The screen's script writes here; the window reads the values each frame (display,
// graphics, sound, bindings) and keeps the file. Nothing here knows a device: keys and
// gamepad buttons are held by their names, as the window's input library spells them
// ("Space", "Left", "B"; "a", "start", "dpup").
#include <array>
#include <string>
#include <string_view>

namespace fw {

// The actions a player can rebind.
enum class Action { SteerLeft, SteerRight, Throttle, Brake, Pause, Ok, Back, FastForward, Help };
constexpr int kActionCount = 9;
// The action's name in the settings file ("steer_left") and on the screen ("Steer left").
std::string_view actionKey(Action a);
std::string_view actionLabel(Action a);

// Window size presets of the Display section, with their pixel sizes.
struct WindowPreset {
    int width, height;
};
constexpr std::array<WindowPreset, 4> kWindowPresets{
    {{1280, 720}, {1600, 900}, {1920, 1080}, {800, 600}}};

// Graphics choice: Auto draws at the quality the device tier set; the others change only
// what the renderer draws, never the engine's quality level.
enum class Graphics { Auto, Low, Medium, High };
std::string_view graphicsName(Graphics g);

// The quality the renderer draws at: the engine's level under Auto, else the choice
// (Low 0, Medium 1, High 2). The engine's level itself is never changed by it.
int drawQuality(Graphics g, int engineQuality);

// Whether the on-screen driving controls are drawn and take presses. Auto leaves them out
// while the keyboard or a pad drives and brings them back with a press on the driving
// area, so a player at a desk is not looking at buttons nobody touches.
enum class OnScreenControls { Auto, Always, Never };
std::string_view onScreenControlsName(OnScreenControls c);

struct GameSettings {
    // Display
    bool fullscreen = false;
    bool vsync = true;
    int width = 1280, height = 720;
    // Graphics
    Graphics graphics = Graphics::Auto;
    // Sound (the master volume itself is the saved "VolumeValue")
    bool music = true;
    // Controls
    float steeringSensitivity = 1.0f;  // 0.5 .. 2, multiplies key and pad steering
    int controlsSizePercent = 100;     // 75 .. 150, the on-screen driving controls
    int controlsOpacityPercent = 100;  // 20 .. 100
    OnScreenControls onScreenControls = OnScreenControls::Auto;
    // Game
    bool adverts = true;
    bool ghost = true;  // the best run's ghost drives beside the player
    // Bindings: a key and a gamepad button per action; empty is unbound.
    std::array<std::string, kActionCount> keys;
    std::array<std::string, kActionCount> pads;

    GameSettings();
    static const GameSettings& defaults();
    void resetBindings();
    // The action already bound to this key (or pad button), other than `except`; -1 none.
    int keyOwner(const std::string& key, int except = -1) const;
    int padOwner(const std::string& button, int except = -1) const;
    bool operator==(const GameSettings&) const = default;
};

// The process-wide settings (reset to the defaults by resetProcess()).
GameSettings& gameSettings();
// Bumped by every change the screen makes, so the window knows to apply and keep them.
int settingsRevision();
void settingsChanged();

// Rebinding: the screen asks for the next key or button for an action; the window (or a
// scenario's key step) offers what was pressed. A key that another action holds is
// refused, and the conflict is told.
void listenForBinding(Action a);
void stopListening();
bool listeningForBinding();
Action listeningAction();
// Whether the settings file gives a key or button name back as it is: not empty, at most 40
// printable ASCII characters, no `#` (the file's comment sign).
bool settingsFileKeeps(const std::string& name);
// Returns true when the press was taken for the binding (bound, or refused for a
// conflict or a name the settings file cannot keep); false when nobody was listening.
bool offerKeyForBinding(const std::string& keyName);
bool offerPadForBinding(const std::string& buttonName);
// The last result, for the screen: "Brake: B" or "B is already Steer left".
const std::string& bindingMessage();

// The driving keys held, as the vehicle kit reads them, from the names of held keys.
struct DriveKeys {
    float throttle = 0.0f, steer = 0.0f;
    bool brake = false;
};
template <class IsHeld>
DriveKeys driveKeys(const GameSettings& s, IsHeld&& held) {
    auto on = [&](Action a) {
        const std::string& k = s.keys[static_cast<int>(a)];
        return !k.empty() && held(k);
    };
    DriveKeys d;
    if (on(Action::Throttle)) d.throttle += 1.0f;
    if (on(Action::SteerRight)) d.steer += 1.0f;
    if (on(Action::SteerLeft)) d.steer -= 1.0f;
    d.brake = on(Action::Brake);
    return d;
}

}  // namespace fw
