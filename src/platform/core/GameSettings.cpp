// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/GameSettings.hpp"

#include <algorithm>

#include "platform/core/Process.hpp"

namespace fw {

namespace {

// Holds the one set of player settings, the names of its actions and choices, and the state of a
// rebinding in progress. listenForBinding arms the wait, and the next key or pad name offered ends
// it, whether it is stored or refused; the message tells which. A stored binding raises the
// revision number. The tables here are indexed by the value of Action, so their order must follow
// that enum.
constexpr std::string_view kKeys[kActionCount] = {"steer_left", "steer_right",  "throttle",
                                                  "brake",      "pause",        "ok",
                                                  "back",       "fast_forward", "help"};
constexpr std::string_view kLabels[kActionCount] = {"Steer left", "Steer right",  "Throttle",
                                                    "Brake",      "Pause",        "OK",
                                                    "Back",       "Fast-forward", "Help"};
// What the keyboard and a pad do out of the box; W/A/S/D and the stick keep working
// beside these as second keys the player does not rebind.
const char* const kDefaultKeys[kActionCount] = {"Left",   "Right",  "Up",  "Space", "P",
                                                "Return", "Escape", "Tab", "F1"};
const char* const kDefaultPads[kActionCount] = {
    "dpleft", "dpright", "rightshoulder", "a", "start", "x", "b", "y", "back"};

// The constructor copies from the two default tables above. Those are constant data, ready before
// any dynamic initialisation, so the bindings are filled whenever this object is built.
GameSettings current;
int revision = 0;
bool listening = false;
Action listeningFor = Action::Brake;
std::string message;

// Registers the reset while static objects are initialised. listeningFor is left alone, because
// offer reads it only while listening is true.
[[maybe_unused]] const bool registered = [] {
    onProcessReset([] {
        current = GameSettings{};
        revision = 0;
        listening = false;
        message.clear();
    });
    return true;
}();

// Ignores case, so "b" and "B" are one key. The casts matter: tolower is undefined for negative
// char values other than EOF.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Returns the lowest matching index. Empty slots are skipped, so unbound actions never conflict,
// and an `except` of -1 leaves no slot out.
template <std::size_t N>
int owner(const std::array<std::string, N>& list, const std::string& name, int except) {
    for (int i = 0; i < static_cast<int>(N); ++i)
        if (i != except && !list[static_cast<std::size_t>(i)].empty() &&
            sameName(list[static_cast<std::size_t>(i)], name))
            return i;
    return -1;
}

// Shared by keys and pads; each searches only its own list, so a key never conflicts with a
// button. Refusals return true as well, because the press was used up. For Brake (index 3), "P" is
// found at index 4 and refused with "P is already Pause; not changed".
template <std::size_t N>
bool offer(std::array<std::string, N>& list, const std::string& name) {
    if (!listening) return false;
    const int a = static_cast<int>(listeningFor);
    // Cleared before the checks, so a refused name also ends the wait and a new try needs
    // listenForBinding again.
    listening = false;
    if (!settingsFileKeeps(name)) {
        message = (name.empty() ? std::string("That key") : "\"" + name + "\"") +
                  " cannot be kept in the settings file; not changed";
        return true;
    }
    // The action's own slot is left out, so pressing its present key again is accepted instead of
    // reported as a conflict.
    const int other = owner(list, name, a);
    if (other >= 0) {
        message = name + " is already " + std::string(kLabels[other]) + "; not changed";
        return true;
    }
    list[static_cast<std::size_t>(a)] = name;
    message = std::string(kLabels[a]) + ": " + name;
    settingsChanged();
    return true;
}

}  // namespace

// Such a binding would be another one after the next start.
bool settingsFileKeeps(const std::string& name) {
    // Bytes above 0x7f fail in either case: as signed char they are below 0x20, as unsigned they
    // are past the upper bound.
    return !name.empty() && name.size() <= 40 && std::all_of(name.begin(), name.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '#';
    });
}

std::string_view actionKey(Action a) {
    return kKeys[static_cast<int>(a)];
}
std::string_view actionLabel(Action a) {
    return kLabels[static_cast<int>(a)];
}

std::string_view graphicsName(Graphics g) {
    switch (g) {
        case Graphics::Low:
            return "Low";
        case Graphics::Medium:
            return "Medium";
        case Graphics::High:
            return "High";
        case Graphics::Auto:
            break;
    }
    // Reached for Auto, and also for a number outside the enum.
    return "Auto";
}

std::string_view onScreenControlsName(OnScreenControls c) {
    switch (c) {
        case OnScreenControls::Always:
            return "Always";
        case OnScreenControls::Never:
            return "Never";
        case OnScreenControls::Auto:
            break;
    }
    return "Auto";
}

// Relies on the enum order Auto, Low, Medium, High: High is 3 and gives 2.
int drawQuality(Graphics g, int engineQuality) {
    return g == Graphics::Auto ? engineQuality : static_cast<int>(g) - 1;
}

GameSettings::GameSettings() {
    resetBindings();
}

// Built on first use and separate from the live settings, so it can be compared with them after
// edits.
const GameSettings& GameSettings::defaults() {
    static const GameSettings d;
    return d;
}

// Touches the bindings only; display, sound and the other choices keep their values.
void GameSettings::resetBindings() {
    for (int i = 0; i < kActionCount; ++i) {
        keys[static_cast<std::size_t>(i)] = kDefaultKeys[i];
        pads[static_cast<std::size_t>(i)] = kDefaultPads[i];
    }
}

int GameSettings::keyOwner(const std::string& key, int except) const {
    return owner(keys, key, except);
}
int GameSettings::padOwner(const std::string& button, int except) const {
    return owner(pads, button, except);
}

GameSettings& gameSettings() {
    return current;
}
int settingsRevision() {
    return revision;
}
// Writing through gameSettings() does not move the revision, so whoever changes a value there must
// call this afterwards. offer does so itself.
void settingsChanged() {
    ++revision;
}

// A second call while waiting simply replaces the awaited action.
void listenForBinding(Action a) {
    listening = true;
    listeningFor = a;
    message = "Press a key or a button for " + std::string(kLabels[static_cast<int>(a)]);
}
// The message stays as it was, so the prompt text outlives a cancelled wait.
void stopListening() {
    listening = false;
}
bool listeningForBinding() {
    return listening;
}
Action listeningAction() {
    return listeningFor;
}
bool offerKeyForBinding(const std::string& keyName) {
    return offer(current.keys, keyName);
}
bool offerPadForBinding(const std::string& buttonName) {
    return offer(current.pads, buttonName);
}
const std::string& bindingMessage() {
    return message;
}

}  // namespace fw
