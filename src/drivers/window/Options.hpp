// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's options: a small settings file in the config folder (settings.ini) and the
// command line, whose values win over the file's.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/OptionParser.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/core/TextValues.hpp"

namespace fw::drivers {

struct WindowOptions {
    // Kept in the settings file as well as on the command line.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool adverts = true;
    // The driving-control scheme chosen in the main menu: 0 buttons, 1 tilt, 2 steering
    // wheel, 3 joystick. The window writes a new choice back to the file.
    int controlScheme = 0;
    // The rest of the settings screen: graphics, music, steering, on-screen controls and
    // the key and gamepad bindings (its display and advert values are the ones above).
    GameSettings game;

    // Command line only.
    std::filesystem::path dataDir;    // empty: the default data folder
    std::filesystem::path configDir;  // empty: the default config folder
    int memoryMB = -1;                // < 0: the machine's
    std::filesystem::path screenshot;
    double after = 0.0;  // seconds of game frames before the screenshot or the frame statistics
    std::filesystem::path scenario;
    // Where to write what the mixer plays (WAV) instead of opening a device; empty: none.
    std::filesystem::path recordAudio;
    std::filesystem::path replay;  // a replay to show instead of playing
    std::filesystem::path record;  // where to write the replay of the --level run
    std::string level;             // "farming:3": start in that level
    int frameStats = 0;            // > 0: measure this many frames, print, quit
    double frameDt = 0.0;    // > 0: every frame advances the game by this, whatever the clock says
    std::string startScene;  // empty: the start-up scene
    // Rewritten twice a second with the frames drawn so far and the scene shown, so that a
    // test driving the window can tell a hung game from a still screen.
    std::filesystem::path heartbeat;
    std::filesystem::path testPad;       // a file of lines that work a virtual controller
    std::filesystem::path settingsFile;  // where a new control scheme is kept; empty: nowhere
    bool help = false;
};

// A wrong command-line value; the message names the option and the value.
using OptionError = UsageError;

// Reads the command line. Throws OptionError.
struct CommandLine {
    WindowOptions options;
    // The settings the command line gave, as key/value pairs, re-applied after the file.
    std::vector<std::pair<std::string, std::string>> settings;
};
CommandLine parseCommandLine(int argc, const char* const* argv);
std::string helpText();

// Applies one setting (a settings-file key without dashes; a binding as "keys.brake" or
// "gamepad.brake"). Returns an error text, empty
// when the value was taken.
std::string applySetting(WindowOptions& o, const std::string& key, const std::string& value);

// Reads the settings file into the options. A missing file is no problem; a line that
// cannot be used gives a warning "FILE:LINE: ..." and leaves that setting as it was.
// Only a regular file of at most 64 KiB is read (a FIFO or a device is refused unread);
// a UTF-8 byte-order mark is skipped; what the file holds is quoted printable.
std::vector<std::string> readSettingsFile(const std::filesystem::path& file, WindowOptions& o);
// The settings file's text: every setting with a comment, the bindings in [keys] and
// [gamepad] sections.
std::string settingsText(const WindowOptions& o);
// Writes a settings file with the given values and a comment per key, atomically. Returns false
// when it cannot be written (a read-only data folder is not an error for the game), with the reason
// in `error` when given.
bool writeSettingsFile(const std::filesystem::path& file, const WindowOptions& o,
                       std::string* error = nullptr);

using fw::printable;

}  // namespace fw::drivers
