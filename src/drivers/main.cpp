// fieldwork-window: the game in a window.
#include <iostream>

#include "drivers/Options.hpp"
#include "drivers/WindowApp.hpp"
#include "platform/store/SavedPrefs.hpp"

// Builds one set of options from the command line and the settings file, then hands it to the
// window app, whose run() result becomes the exit code. Failures end early with their own codes: 2
// for a bad command line, 3 for NoWindowError, 1 for other exceptions caught here.
int main(int argc, char** argv) {
    using namespace fw::drivers;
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
    try {
        if (opts.dataDir.empty()) opts.dataDir = fw::defaultDataDir();
    } catch (const std::exception& e) {
        std::cerr << "fieldwork-window: " << e.what() << "\n";
        return 1;
    }
    // The settings file first, then the command line over it.
    const auto settingsFile = opts.dataDir / "settings.ini";
    // With an error code passed in, a failed check yields false instead of throwing.
    std::error_code ec;
    bool existed = std::filesystem::exists(settingsFile, ec);
    for (const std::string& w : readSettingsFile(settingsFile, opts))
        std::cerr << "fieldwork-window: " << w << "\n";
    // Written before cl.settings is applied, so those overrides stay out of a newly created file.
    if (!existed) writeSettingsFile(settingsFile, opts);
    for (auto& [k, v] : cl.settings) applySetting(opts, k, v);
    opts.settingsFile = settingsFile;

    try {
        WindowApp app(opts);
        app.open();
        return app.run();
    } catch (const NoWindowError& e) {
        // Handlers are tried in order, so this one must precede the general one to keep exit code
        // 3 distinct.
        std::cerr << "fieldwork-window: " << e.what() << "\n";
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "fieldwork-window: " << e.what() << "\n";
        return 1;
    }
}
