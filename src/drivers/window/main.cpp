// SPDX-License-Identifier: GPL-3.0-or-later
// fieldwork-window: the game in a window.
#include <malloc.h>
#include <unistd.h>

#include <iostream>

#include "drivers/window/ConfigPlace.hpp"
#include "drivers/window/Options.hpp"
#include "drivers/window/WindowApp.hpp"
#include "platform/store/SavedPrefs.hpp"

int main(int argc, char** argv) {
    using namespace fw::drivers;
    // The graphics driver allocates and frees blocks of a frame's size every frame. A heap
    // that hands freed memory straight back to the system has each frame fault those pages
    // in (and the system clear them) anew; kept, they are reused.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    CommandLine cl;
    try {
        cl = parseCommandLine(argc, argv);
    } catch (const OptionError& e) {
        std::cerr << "fieldwork-window: " << e.what() << "\n";
        return 2;
    }
    if (cl.options.help) {
        std::cout << helpText();
        return 0;
    }
    WindowOptions opts = cl.options;
    // A picture that cannot be written is known before the run, not after it.
    if (!opts.screenshot.empty()) {
        std::filesystem::path folder = opts.screenshot.parent_path();
        if (folder.empty()) folder = ".";
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0) {
            std::cerr << "fieldwork-window: --screenshot: the folder \""
                      << printable(folder.string()) << "\" "
                      << (std::filesystem::is_directory(folder, ec) ? "cannot be written to"
                                                                    : "does not exist")
                      << "\n";
            return 2;
        }
    }
    try {
        if (opts.dataDir.empty()) opts.dataDir = fw::defaultDataDir();
    } catch (const std::exception& e) {
        std::cerr << "fieldwork-window: " << e.what() << "\n";
        return 1;
    }
    if (opts.configDir.empty()) opts.configDir = defaultConfigDir();
    // The settings file first, then the command line over it. Without any config folder
    // (no HOME) the game runs on its defaults and keeps nothing.
    std::filesystem::path settingsFile;
    if (opts.configDir.empty()) {
        std::cerr << "fieldwork-window: no folder for settings (neither XDG_CONFIG_HOME nor "
                     "HOME is set); the default settings are used and not kept\n";
    } else {
        settingsFile = opts.configDir / "settings.ini";
        // Earlier builds kept the file beside the saves.
        const std::string moved = moveOldSettings(opts.dataDir / "settings.ini", settingsFile);
        if (!moved.empty()) std::cerr << "fieldwork-window: " << moved << "\n";
        std::error_code ec;
        if (!std::filesystem::exists(settingsFile, ec) &&
            std::filesystem::is_regular_file(opts.dataDir / "settings.ini", ec))
            settingsFile = opts.dataDir / "settings.ini";  // could not be moved: read it there
        bool existed = std::filesystem::exists(settingsFile, ec);
        for (const std::string& w : readSettingsFile(settingsFile, opts))
            std::cerr << "fieldwork-window: " << w << "\n";
        // A first run keeps the defaults; the command line's values are for this run only.
        std::string writeError;
        if (!existed && !writeSettingsFile(settingsFile, WindowOptions{}, &writeError)) {
            std::cerr << "fieldwork-window: " << writeError
                      << "; the default settings are used and not kept\n";
            settingsFile.clear();
        }
    }
    for (auto& [k, v] : cl.settings) applySetting(opts, k, v);
    opts.settingsFile = settingsFile;

    return exitStatusOf([&] {
        WindowApp app(opts);
        app.open();
        return app.run();
    });
}
