/*
 * Turns command-line arguments and a settings file into WindowOptions, and writes the lasting
 * settings back out. Both inputs pass width, height, switches and control scheme through
 * applySetting, so they share the same limits and messages. They differ in how they treat
 * mistakes: parseCommandLine throws OptionError at the first one, while readSettingsFile collects
 * warnings and carries on. Each writes straight into the options it is given, so whichever runs
 * last wins.
 */
#include "drivers/Options.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace fw::drivers {

namespace {

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks gives an empty string; without this test the npos would go into
    // substr and throw.
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold, hence the unsigned
    // cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Accepts the text only if the number fills all of it, so "12px", " 12" and "+12" are refused, as
// is a number too large for long long. On failure out is untouched. lo and hi must fit an int
// because of the cast at the end.
bool parseInt(const std::string& s, long long lo, long long hi, int& out) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

bool parseDouble(const std::string& s, double lo, double hi, double& out) {
    // strtod would skip leading blanks, so they are refused first.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod also reads "inf" and "nan"; isfinite turns them away.
    if (end != s.c_str() + s.size() || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseBool(const std::string& s, bool& out) {
    std::string v = lower(s);
    // The comma operator stores the value first and then returns true for success; the result of
    // the parse is in out, not in the return value.
    if (v == "on" || v == "true" || v == "yes" || v == "1") return out = true, true;
    if (v == "off" || v == "false" || v == "no" || v == "0") return out = false, true;
    return false;
}

// The keys that may be given both as options and in the file. A new one also needs a branch in
// applySetting, an entry in parseCommandLine's list of known options and a line in
// writeSettingsFile.
const char* kSettingKeys[] = {"width", "height", "fullscreen", "vsync", "adverts", "controls"};
// The values of "controls", by scheme number.
const char* kSchemeNames[] = {"buttons", "tilt", "wheel", "joystick"};

}  // namespace

// Returns an empty string on success, otherwise the message, with o left unchanged. The key must
// already be in lower case; switch and scheme values may use any case.
std::string applySetting(WindowOptions& o, const std::string& key, const std::string& value) {
    auto quoted = "\"" + value + "\"";
    if (key == "width" || key == "height") {
        int v = 0;
        // The lower limit depends on the key: 300 is a valid height but is refused as a width.
        if (!parseInt(value, key == "width" ? 320 : 240, 16384, v))
            return quoted + " is not a " + key + " in pixels (a whole number from " +
                   (key == "width" ? "320" : "240") + " to 16384)";
        (key == "width" ? o.width : o.height) = v;
        return {};
    }
    if (key == "fullscreen" || key == "vsync" || key == "adverts") {
        bool b = false;
        if (!parseBool(value, b)) return quoted + " is not on or off";
        if (key == "fullscreen")
            o.fullscreen = b;
        else if (key == "vsync")
            o.vsync = b;
        else
            o.adverts = b;
        return {};
    }
    if (key == "controls") {
        const std::string v = lower(value);
        // The position in kSchemeNames is the stored scheme number, so "tilt" gives 1. Reordering
        // the names would change the meaning of stored numbers.
        for (int i = 0; i < 4; ++i)
            if (v == kSchemeNames[i]) {
                o.controlScheme = i;
                return {};
            }
        return quoted + " is not a driving-control scheme (buttons, tilt, wheel or joystick)";
    }
    return "unknown setting \"" + key + "\"";
}

// The ranges shown here repeat those checked in applySetting and parseCommandLine, so change them
// together.
std::string helpText() {
    return R"(Usage: fieldwork-window [OPTION VALUE]...
Plays Fieldwork in a window.

Window (also kept in settings.ini in the data folder; the command line wins):
  --width PIXELS          window width, 320 to 16384 (default 1280)
  --height PIXELS         window height, 240 to 16384 (default 720)
  --fullscreen on|off     start in full screen (default off; F11 switches)
  --vsync on|off          wait for the display's refresh (default on)
  --adverts on|off        show the game's house adverts (default on)
  --controls SCHEME       on-screen driving controls: buttons, tilt, wheel or joystick
                          (default buttons; the main menu's choice is kept here)

Game:
  --data-dir DIR          folder of the saved progress and settings.ini
                          (default $XDG_DATA_HOME/fieldwork or ~/.local/share/fieldwork)
  --memory-mb MB          the memory size the game sees, in megabytes (default: the machine's)
  --scene NAME            start in this scene instead of the start-up scene

Captures and measurements:
  --scenario FILE         play this scenario file first (as the headless runner does)
  --after SECONDS         run the game this many seconds of frames before a capture
                          or a measurement (default 0)
  --screenshot FILE.png   write a picture of the window after --after seconds, then quit
  --frame-stats N         measure N frames after --after seconds, print the median, 95th and
                          99th percentile frame times (whole frame and game+physics), then quit
  --frame-dt SECONDS      advance the game by this much every frame (0.001 to 0.1) instead of
                          by the clock, for repeatable captures
  --help                  show this text

Exit status: 0 when the game ended normally, 1 when it could not start or a scenario
check failed, 2 for a wrong option or value or a scenario that cannot run, 3 when no
window can be opened (no display).
)";
}

// Reading starts at argv[1], after the program's name. If an option is repeated, the last value
// stays. Help only sets a flag, so a mistake further on still throws.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine cl;
    WindowOptions& o = cl.options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // Splits at the first '=', so "--scene=a=b" gives the value "a=b". hasValue is kept apart
        // from the text because "--scene=" does have a value, an empty one, which is refused
        // further down.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        static const char* known[] = {"--width",    "--height",   "--fullscreen", "--vsync",
                                      "--adverts",  "--data-dir", "--memory-mb",  "--scene",
                                      "--scenario", "--after",    "--screenshot", "--frame-stats",
                                      "--frame-dt", "--controls"};
        bool isKnown = false;
        for (const char* k : known) isKnown = isKnown || arg == k;
        if (!isKnown) throw OptionError("unknown option \"" + arg + "\" (see --help)");
        if (!hasValue) {
            if (i + 1 >= argc) throw OptionError(arg + " needs a value (see --help)");
            // Stepping i here keeps the loop from reading the value as an option of its own.
            value = argv[++i];
        }
        const std::string name = arg.substr(2);
        auto bad = [&](const std::string& why) {
            return OptionError(arg + ": \"" + value + "\" " + why);
        };
        bool isSetting = false;
        for (const char* k : kSettingKeys) isSetting = isSetting || name == k;
        if (isSetting) {
            std::string err = applySetting(o, name, value);
            if (!err.empty()) throw OptionError(arg + ": " + err);
            // The pair is also recorded in order, so a caller can apply it again after a settings
            // file has been read into the same options.
            cl.settings.emplace_back(name, value);
        } else if (arg == "--data-dir") {
            if (value.empty()) throw bad("is not a folder");
            o.dataDir = value;
        } else if (arg == "--memory-mb") {
            // 1 << 24 is the 16777216 named in the message.
            if (!parseInt(value, 0, 1 << 24, o.memoryMB))
                throw bad("is not a memory size in megabytes (a whole number from 0 to 16777216)");
        } else if (arg == "--scene") {
            if (value.empty()) throw bad("is not a scene name");
            o.startScene = value;
        } else if (arg == "--scenario") {
            if (value.empty()) throw bad("is not a file");
            o.scenario = value;
        } else if (arg == "--after") {
            if (!parseDouble(value, 0.0, 86400.0, o.after))
                throw bad("is not a number of seconds (0 to 86400)");
        } else if (arg == "--screenshot") {
            if (value.empty()) throw bad("is not a file name");
            o.screenshot = value;
        } else if (arg == "--frame-stats") {
            if (!parseInt(value, 1, 10000000, o.frameStats))
                throw bad("is not a number of frames (a whole number from 1 to 10000000)");
        } else if (arg == "--frame-dt") {
            if (!parseDouble(value, 0.001, 0.1, o.frameDt))
                throw bad("is not a frame time in seconds (0.001 to 0.1)");
        }
    }
    return cl;
}

// A file that does not exist is normal and gives no warning. A refused line leaves its option as
// it was, and a later line for the same key replaces an earlier one.
std::vector<std::string> readSettingsFile(const std::filesystem::path& file, WindowOptions& o) {
    std::vector<std::string> warnings;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return warnings;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        warnings.push_back(file.string() + ": cannot be read; the default settings are used");
        return warnings;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string where = file.string() + ":" + std::to_string(number) + ": ";
        if (line.size() > 4096) {
            warnings.push_back(where + "line too long; ignored");
            continue;
        }
        // The comment goes before the trimming, so "width = 800 # wide" yields "width" and "800".
        // A value therefore cannot contain '#'.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty() || line[0] == '[') continue;  // a section header is allowed and ignored
        auto eq = line.find('=');
        if (eq == std::string::npos) {
            warnings.push_back(where + "expected \"key = value\", found \"" + line + "\"; ignored");
            continue;
        }
        // Lower case for the key only; the value keeps its spelling so that a warning quotes it as
        // written.
        std::string key = lower(trim(line.substr(0, eq)));
        std::string value = trim(line.substr(eq + 1));
        std::string err = applySetting(o, key, value);
        if (!err.empty()) warnings.push_back(where + key + ": " + err + "; the default is used");
    }
    return warnings;
}

// The text goes to a temporary file beside the target, which then replaces it by renaming, so a
// write that breaks off halfway does not leave a cut-off settings file.
bool writeSettingsFile(const std::filesystem::path& file, const WindowOptions& o) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        // The inner block closes the stream before the rename, since some systems refuse to rename
        // an open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << "# Fieldwork window settings. Command-line options win over these.\n"
            << "# Window size in pixels (320..16384 wide, 240..16384 high).\n"
            << "width = " << o.width << "\n"
            << "height = " << o.height << "\n"
            << "# on or off\n"
            << "fullscreen = " << (o.fullscreen ? "on" : "off") << "\n"
            << "vsync = " << (o.vsync ? "on" : "off") << "\n"
            << "# off declines every advert\n"
            << "adverts = " << (o.adverts ? "on" : "off") << "\n"
            << "# driving controls chosen in the main menu: buttons, tilt, wheel or joystick\n"
            << "controls = " << kSchemeNames[std::clamp(o.controlScheme, 0, 3)] << "\n";
        // Output is buffered, so a full disk may show up only at the flush. Returning here keeps
        // the old settings file in place.
        if (!out.flush()) return false;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

}  // namespace fw::drivers
