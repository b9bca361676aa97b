// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the settings screen: it puts the file's values into the shared
// settings when the game starts, and applies and keeps what the screen changes. What a
// setting means for the game is decided by the scripts and kits that read it.
#include <SDL.h>

#include "drivers/window/WindowApp.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/core/Notices.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "services/AdService.hpp"

namespace fw::drivers {

void WindowApp::startSettings() {
    GameSettings& g = gameSettings();
    g = opt_.game;
    g.fullscreen = opt_.fullscreen;
    g.vsync = opt_.vsync;
    g.width = opt_.width;
    g.height = opt_.height;
    g.adverts = opt_.adverts;
    appliedSettings_ = settingsRevision();
    shownSettings_ = g;
}

void WindowApp::keepSettings() {
    if (settingsRevision() == appliedSettings_) return;
    appliedSettings_ = settingsRevision();
    const GameSettings& g = gameSettings();
    if (g.fullscreen != fullscreen_) toggleFullscreen();
    if (g.vsync != opt_.vsync) {
        opt_.vsync = g.vsync;
        if (SDL_GL_SetSwapInterval(g.vsync ? 1 : 0) != 0 && g.vsync)
            if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(0);
    }
    if (g.width != opt_.width || g.height != opt_.height) {
        opt_.width = g.width;
        opt_.height = g.height;
        if (!fullscreen_) {
            SDL_SetWindowSize(window_, g.width, g.height);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    if (g.adverts != opt_.adverts) {
        opt_.adverts = g.adverts;
        AdService::instance().setEnabled(g.adverts);
    }
    opt_.fullscreen = g.fullscreen;
    opt_.game = g;
    if (opt_.settingsFile.empty()) {
        shownSettings_ = g;
        return;
    }
    // The file takes what the screen changed; its other values stay as they were (the
    // command line's one-off values for this run are not written into it).
    WindowOptions file;
    readSettingsFile(opt_.settingsFile, file);
    const GameSettings& was = shownSettings_;
    auto take = [](auto& kept, const auto& before, const auto& now) {
        if (!(before == now)) kept = now;
    };
    take(file.fullscreen, was.fullscreen, g.fullscreen);
    take(file.vsync, was.vsync, g.vsync);
    take(file.width, was.width, g.width);
    take(file.height, was.height, g.height);
    take(file.adverts, was.adverts, g.adverts);
    take(file.game.graphics, was.graphics, g.graphics);
    take(file.game.music, was.music, g.music);
    take(file.game.ghost, was.ghost, g.ghost);
    take(file.game.steeringSensitivity, was.steeringSensitivity, g.steeringSensitivity);
    take(file.game.controlsSizePercent, was.controlsSizePercent, g.controlsSizePercent);
    take(file.game.controlsOpacityPercent, was.controlsOpacityPercent, g.controlsOpacityPercent);
    take(file.game.onScreenControls, was.onScreenControls, g.onScreenControls);
    // The bindings go as one: a swap of two keys must not leave one key twice in the file.
    if (was.keys != g.keys || was.pads != g.pads) {
        file.game.keys = g.keys;
        file.game.pads = g.pads;
    }
    file.controlScheme = static_cast<int>(controlScheme());
    shownSettings_ = g;
    std::string why;
    if (!writeSettingsFile(opt_.settingsFile, file, &why))
        notices().tell("The settings could not be kept: " + why);
}

}  // namespace fw::drivers

namespace fw::drivers {

std::optional<Action> WindowApp::boundAction(SDL_Keycode key) {
    const int a = gameSettings().keyOwner(SDL_GetKeyName(key));
    if (a < 0) return std::nullopt;
    return static_cast<Action>(a);
}

std::optional<Action> WindowApp::boundPadAction(Uint8 button) {
    const char* name =
        SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    if (!name) return std::nullopt;
    const int a = gameSettings().padOwner(name);
    if (a < 0) return std::nullopt;
    return static_cast<Action>(a);
}

const char* WindowApp::boundUiKey(std::optional<Action> a) {
    if (!a) return nullptr;
    switch (*a) {
        case Action::Pause:
            return "P";
        case Action::Back:
            return "Escape";
        case Action::Ok:
            return "Enter";
        case Action::Help:
            return "F1";
        default:
            return nullptr;  // driving is read from the held keys; fast-forward is held
    }
}

}  // namespace fw::drivers
