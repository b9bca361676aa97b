// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/window/Options.hpp"

#include <sstream>

#include "drivers/window/ConfigPlace.hpp"
#include "platform/core/FileRead.hpp"
#include "platform/core/TextValues.hpp"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include <cstring>
#include <string_view>

namespace fw::drivers {

namespace {

// Turns text into WindowOptions and back. The window settings on the command line and all the
// lines of the settings file pass through applySetting, which holds the ranges and the accepted
// names; the command line turns its error text into an OptionError, while the file reader collects
// it as a warning and carries on. readSettingsFile cleans the lines, feeds them to the ini parser,
// and settles bindings that clash once all are known. settingsText writes the same keys and value
// names that applySetting reads, so a change to one needs the other.
std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, so the byte goes through unsigned
    // char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool wholeIn(const std::string& s, long long lo, long long hi, int& out) {
    long long v = 0;
    // The range is checked while the number is still a long long, so a large value is refused
    // before the cast to int could change it. On failure out keeps its old value.
    if (!fw::parseInt(s, v) || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseDouble(const std::string& s, double lo, double hi, double& out) {
    // strtod skips leading blanks by itself, so they have to be refused here.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The end check refuses trailing text such as "1.5x". The isfinite check is needed because
    // strtod accepts "nan", and a NaN would slip past both range comparisons.
    if (end != s.c_str() + s.size() || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseBool(const std::string& s, bool& out) {
    std::string v = lower(s);
    // The comma assigns out first and then returns true for success; in the next line out becomes
    // false but the result is still true, as "off" is a valid value.
    if (v == "on" || v == "true" || v == "yes" || v == "1") return out = true, true;
    if (v == "off" || v == "false" || v == "no" || v == "0") return out = false, true;
    return false;
}

// These keys double as command-line options with "--" in front. applySetting knows more keys, such
// as music and steering, which have no option here and come from the file.
const char* kSettingKeys[] = {"width", "height", "fullscreen", "vsync", "adverts", "controls"};
// The values of "controls", by scheme number.
const char* kSchemeNames[] = {"buttons", "tilt", "wheel", "joystick"};

}  // namespace

// Returns an empty string on success and otherwise the reason, ready to show. Each branch parses
// into a local or matches a name before it stores anything, so a refused value leaves the option
// as it was. Keys must match exactly, so a caller lowers them first; on/off values and choice
// names are compared in lower case here.
std::string applySetting(WindowOptions& o, const std::string& key, const std::string& value) {
    auto quoted = "\"" + value + "\"";
    if (key == "width" || key == "height") {
        int v = 0;
        // The lower limit depends on the key, 320 for width and 240 for height, while the upper
        // limit is shared. A width of 300 is refused, a height of 300 accepted.
        if (!wholeIn(value, key == "width" ? 320 : 240, 16384, v))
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
        // The position in kSchemeNames is the stored scheme number, so "wheel" stores 2. The order
        // of that table and the bound of 4 must change together.
        for (int i = 0; i < 4; ++i)
            if (v == kSchemeNames[i]) {
                o.controlScheme = i;
                return {};
            }
        return quoted + " is not a driving-control scheme (buttons, tilt, wheel or joystick)";
    }
    if (key == "music" || key == "ghost") {
        bool b = false;
        if (!parseBool(value, b)) return quoted + " is not on or off";
        (key == "music" ? o.game.music : o.game.ghost) = b;
        return {};
    }
    if (key == "graphics") {
        const std::string v = lower(value);
        // The names come from graphicsName, the function settingsText also writes with, so what is
        // saved reads back as the same choice.
        for (Graphics g : {Graphics::Auto, Graphics::Low, Graphics::Medium, Graphics::High})
            if (v == lower(std::string(graphicsName(g)))) {
                o.game.graphics = g;
                return {};
            }
        return quoted + " is not a graphics choice (auto, low, medium or high)";
    }
    if (key == "steering") {
        double v = 0;
        if (!parseDouble(value, 0.5, 2.0, v))
            return quoted + " is not a steering sensitivity (0.5 to 2)";
        o.game.steeringSensitivity = static_cast<float>(v);
        return {};
    }
    if (key == "onscreen_controls") {
        const std::string v = lower(value);
        for (OnScreenControls c :
             {OnScreenControls::Auto, OnScreenControls::Always, OnScreenControls::Never})
            if (v == lower(std::string(onScreenControlsName(c)))) {
                o.game.onScreenControls = c;
                return {};
            }
        return quoted + " is not an on-screen controls choice (auto, always or never)";
    }
    if (key == "controls_size" || key == "controls_opacity") {
        const bool size = key == "controls_size";
        int v = 0;
        // The size runs from 75 to 150 percent and the opacity from 20 to 100. The same flag picks
        // the limits, the message and the field, so the three agree.
        if (!wholeIn(value, size ? 75 : 20, size ? 150 : 100, v))
            return quoted + " is not a percentage (" + (size ? "75 to 150" : "20 to 100") + ")";
        (size ? o.game.controlsSizePercent : o.game.controlsOpacityPercent) = v;
        return {};
    }
    for (const char* section : {"keys.", "gamepad."}) {
        const std::string prefix = section;
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        if (key.rfind(prefix, 0) != 0) continue;
        const std::string action = key.substr(prefix.size());
        for (int i = 0; i < kActionCount; ++i) {
            if (action != actionKey(static_cast<Action>(i))) continue;
            // The name is stored with its case unchanged, unlike the choices above. What
            // settingsFileKeeps refuses does not get into the list.
            if (!settingsFileKeeps(value)) return quoted + " is not a key name";
            // A key that two actions share is found once the whole file is read.
            auto& list = prefix == "keys." ? o.game.keys : o.game.pads;
            list[static_cast<std::size_t>(i)] = value;
            return {};
        }
    }
    // Also reached by a key that begins with "keys." or "gamepad." but names no known action.
    return "unknown setting \"" + key + "\"";
}

std::string helpText() {
    // The text is printed as it stands, so the ranges in it are second copies of the limits in
    // applySetting and parseCommandLine and have to be changed along with them.
    return R"(Usage: fieldwork-window [--OPTION VALUE or --OPTION=VALUE]...
Plays Fieldwork in a window.

Window (also kept in settings.ini in the config folder; the command line wins):
  --width PIXELS          window width, 320 to 16384 (default 1280)
  --height PIXELS         window height, 240 to 16384 (default 720)
  --fullscreen on|off     start in full screen (default off; F11 switches)
  --vsync on|off          wait for the display's refresh (default on)
  --adverts on|off        show the game's house adverts (default on)
  --controls SCHEME       on-screen driving controls: buttons, tilt, wheel or joystick
                          (default buttons; the main menu's choice is kept here)

Game:
  --data-dir DIR          folder of the saved progress
                          (default $XDG_DATA_HOME/fieldwork or ~/.local/share/fieldwork)
  --config-dir DIR        folder of settings.ini, the settings screen's file
                          (default $XDG_CONFIG_HOME/fieldwork or ~/.config/fieldwork)
  --memory-mb MB          the memory size the game sees, in megabytes (default: the machine's)
  --scene NAME            start in this scene instead of the start-up scene

Captures and measurements:
  --scenario FILE         play this scenario file first (as the headless runner does)
  --after SECONDS         run the game this many seconds of frames before a capture
                          or a measurement (default 0)
  --level MODE:N          start in level N (from 1) of the farming or wheat mode
  --record FILE           with --level: write the run as a replay, until the level is
                          won or lost or the window closes (each frame's time is kept)
  --replay FILE           show a replay (made with --record here or by fieldwork): 1, 2
                          and 4 set its speed, Space or P pauses, Escape ends it
  --screenshot FILE.png   write a picture of the window after --after seconds, then quit
  --frame-stats N         measure N frames after --after seconds, print the median, 95th and
                          99th percentile frame times (whole frame and game+physics) and the
                          last frame's draw calls, triangles and fragments per part, then quit
  --record-audio FILE     write what the game plays to FILE (16-bit stereo WAV, 44.1 kHz)
                          instead of a sound device, on the game's own clock
  --frame-dt SECONDS      advance the game by this much every frame (0.001 to 0.1) instead of
                          by the clock, for repeatable captures
  --heartbeat FILE        rewrite FILE twice a second with "FRAMES SCENE": the frames drawn so
                          far and the scene shown (for tests that drive the window)
  --test-pad FILE         add a virtual game controller worked by the lines appended to FILE:
                          "button NAME 1|0" or "axis NAME -1..1" (SDL's names: a, start,
                          dpleft, leftx, righttrigger, ...)
  -h, --help              show this text

Exit status: 0 when the game ended normally, 1 when it could not start or a scenario
check failed, 2 for a wrong option or value or a scenario that cannot run, 3 when no
window can be opened (no display).
)";
}

// Registers a handler for each option and then lets the parser run them. The handlers write
// through references into cl and shared, so both must stay alive until parse returns, and the
// values in shared are ready only after it. A bad value leaves as an OptionError, with the user's
// text passed through printable.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine cl;
    WindowOptions& o = cl.options;
    OptionParser parser(OptionParser::Repeats::LastWins);
    SharedOptions shared;
    addSharedOptions(parser, shared);
    for (const char* key : kSettingKeys)
        parser.value(std::string("--") + key, [&cl, key](const std::string& v) {
            std::string err = applySetting(cl.options, key, v);
            if (!err.empty()) throw OptionError("--" + std::string(key) + ": " + printable(err));
            // Accepted settings are also kept as key and value, so a caller can put them through
            // applySetting again over what a settings file said.
            cl.settings.emplace_back(key, v);
        });
    auto seconds = [&parser](const char* name, double lo, double hi, double& target,
                             const char* what) {
        // The handler runs after this helper has returned, so the name, limits and wording are
        // copied. Only target stays a reference, to a field of the options.
        parser.value(name, [=, &target](const std::string& v) {
            if (!parseDouble(v, lo, hi, target))
                throw OptionError(std::string(name) + ": \"" + printable(v) + "\" is not " + what);
        });
    };
    parser.path("--config-dir", o.configDir);
    parser.value("--scene", [&o](const std::string& v) { o.startScene = v; });
    parser.value("--level", [&o](const std::string& v) { o.level = v; });
    parser.path("--heartbeat", o.heartbeat);
    parser.path("--test-pad", o.testPad);
    parser.path("--screenshot", o.screenshot);
    seconds("--after", 0.0, 86400.0, o.after, "a number of seconds (0 to 86400)");
    seconds("--frame-dt", 0.001, 0.1, o.frameDt, "a frame time in seconds (0.001 to 0.1)");
    parser.value("--frame-stats", [&o](const std::string& v) {
        o.frameStats = wholeNumber("--frame-stats", v, 1, 10000000, "a number of frames");
    });
    // Skips the program name. With argc 0 the min gives 0, so the range is empty instead of
    // starting past its end.
    parser.parse(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    o.help = shared.help;
    o.dataDir = shared.dataDir;
    // -1 stands for a memory size that was not given.
    o.memoryMB = shared.memoryMB.value_or(-1);
    o.scenario = shared.scenario;
    o.recordAudio = shared.recordAudio;
    o.replay = shared.replay;
    o.record = shared.record;
    return cl;
}

namespace {

// The parser's line buffer is fixed; longer lines are refused whole before it sees them.
constexpr std::size_t kMaxSettingsLine = 190;

// What the parser is given, one line at a time: the file's own lines with their
// `#` comments and leading blanks taken off (so that an indented line is a line of its
// own, not a continuation), and with lines it cannot be given replaced by blank ones.
struct SettingsText {
    // One entry for each line of the file, including blank and refused ones, so index i is line i
    // + 1 in every message.
    std::vector<std::string> lines;
    std::size_t next = 0;
    int current = 0;  // the 1-based number of the line the parser is on
    // Marks the lines that produced a key, so that the malformed ones can be found afterwards.
    std::vector<bool> used;
    // Line number and message, filled by several passes and therefore not in line order until
    // sorted.
    std::vector<std::pair<int, std::string>> problems;
};

// Stands in for fgets in the ini parser: copies one prepared line into its buffer, or returns null
// at the end of the text.
char* nextLine(char* str, int num, void* stream) {
    auto* t = static_cast<SettingsText*>(stream);
    if (t->next >= t->lines.size()) return nullptr;
    const std::string& line = t->lines[t->next++];
    // next has already moved on, so it equals the 1-based number of the line just taken.
    t->current = static_cast<int>(t->next);
    // Two places are held back for the newline and the terminating null: a buffer of 200 takes at
    // most 198 characters of the line.
    std::size_t n = std::min(line.size(), static_cast<std::size_t>(std::max(num - 2, 0)));
    std::memcpy(str, line.data(), n);
    str[n] = '\n';
    str[n + 1] = '\0';
    return str;
}

}  // namespace

// Applies the file to o in place and returns the warnings. Settings that the file does not mention
// keep the values o came with. No failure to read or parse a line stops the rest from being
// applied.
std::vector<std::string> readSettingsFile(const std::filesystem::path& file, WindowOptions& o) {
    std::vector<std::string> warnings;
    const std::string name = file.string();
    std::string data;
    try {
        data = readWholeFile(file, FileKind::Settings);
    } catch (const FileReadError& e) {
        // A missing file is an ordinary state and gives no warning; other read failures do.
        if (e.cause != FileReadError::Cause::Missing)
            warnings.push_back(name + ": " + e.reason + "; the default settings are used");
        return warnings;
    }

    SettingsText text;
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t nl = data.find('\n', pos);
        std::string line = data.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        // For "a\nb" the first pass takes "a" and moves pos to 2; the second finds no newline,
        // takes "b" and ends the loop. A newline at the very end adds no extra line.
        pos = nl == std::string::npos ? data.size() : nl + 1;
        const int number = static_cast<int>(text.lines.size()) + 1;
        // A UTF-8 byte order mark would otherwise become part of the first key or section name.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Cuts at the first # wherever it stands, even inside a value: "width = 800 # wide" is
        // left as "width = 800" once trimmed.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = trim(line);
        // Taking each byte as unsigned char lets UTF-8 text through, as its bytes are 0x80 and
        // above. A null byte is caught here too; it would cut the line short in the parser's C
        // strings.
        bool control = std::any_of(line.begin(), line.end(), [](unsigned char c) {
            return (c < 0x20 && c != '\t') || c == 0x7f;
        });
        if (line.size() > kMaxSettingsLine) {
            text.problems.emplace_back(number, "line too long; ignored");
            // Emptied but still stored, so later lines keep their numbers and the check for
            // malformed lines does not report this one again.
            line.clear();
        } else if (control) {
            text.problems.emplace_back(number, "control characters in the line; ignored");
            line.clear();
        }
        text.lines.push_back(std::move(line));
    }
    text.used.assign(text.lines.size(), false);

    struct Context {
        SettingsText* text;
        WindowOptions* options;
        std::vector<std::pair<std::string, int>> bindingLines;
    } ctx{&text, &o, {}};
    // The parser takes a plain function pointer, so the lambda captures nothing and gets its state
    // through user.
    auto handler = [](void* user, const char* section, const char* key, const char* value) -> int {
        auto* c = static_cast<Context*>(user);
        // The bindings have sections of their own; any other section header is allowed
        // and ignored, its keys being window settings.
        const int line = c->text->current;
        if (line >= 1) c->text->used[static_cast<std::size_t>(line - 1)] = true;
        const std::string sec = lower(section);
        std::string k = printable(lower(key));
        const std::string v = printable(value);
        // Under [keys] an action's name gets "keys." in front, which is the form applySetting
        // expects. Under other headers the key stays as written.
        if (sec == "keys" || sec == "gamepad") k = sec + "." + k;
        std::string err = applySetting(*c->options, k, v);
        // A refused value is recorded against its line and the option is not changed.
        if (!err.empty())
            c->text->problems.emplace_back(line, k + ": " + err + "; the default is used");
        else if (k.starts_with("keys.") || k.starts_with("gamepad."))  // any section may bind
            c->bindingLines.emplace_back(k, line);
        // Nonzero tells the parser that the line was handled, even when its value was refused.
        return 1;
    };
    ini_parse_stream(&nextLine, &text, handler, &ctx);

    // The parser reports only its first malformed line; every line it passed over
    // without a key, a comment or a section is one.
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const std::string& l = text.lines[i];
        // Blank lines, ; comments and complete section headers are fine without a key. A header
        // missing its closing bracket is reported.
        if (l.empty() || text.used[i] || l[0] == ';' ||
            (l[0] == '[' && l.find(']') != std::string::npos))
            continue;
        text.problems.emplace_back(static_cast<int>(i + 1), "expected \"key = value\", found \"" +
                                                                printable(l) + "\"; ignored");
    }
    // One key for two actions would do both at once: the first line met gives way, and its
    // action keeps its default (or nothing, if the default is taken too).
    for (auto& [k, line] : ctx.bindingLines) {
        const bool isKey = k.rfind("keys.", 0) == 0;
        // 5 and 8 are the lengths of "keys." and "gamepad.".
        const std::string action = k.substr(isKey ? 5 : 8);
        auto& list = isKey ? o.game.keys : o.game.pads;
        const auto& defaults =
            isKey ? GameSettings::defaults().keys : GameSettings::defaults().pads;
        for (int i = 0; i < kActionCount; ++i) {
            if (actionKey(static_cast<Action>(i)) != action) continue;
            const std::string value = list[static_cast<std::size_t>(i)];
            const int other = isKey ? o.game.keyOwner(value, i) : o.game.padOwner(value, i);
            // A negative owner means that no other action uses this key, so the binding stands.
            if (other < 0) break;
            const std::string back = defaults[static_cast<std::size_t>(i)];
            // The default is tested as well, since going back to one that another action has taken
            // would only make a new clash.
            const bool free = (isKey ? o.game.keyOwner(back, i) : o.game.padOwner(back, i)) < 0;
            list[static_cast<std::size_t>(i)] = free ? back : std::string();
            text.problems.emplace_back(line,
                                       k + ": \"" + value + "\" is already bound to " +
                                           std::string(actionKey(static_cast<Action>(other))) +
                                           (free ? "; the default is used" : "; left unbound"));
            break;
        }
    }
    // Brings the problems of the separate passes into file order; being stable, the sort keeps
    // those of one line in the order they were found.
    std::stable_sort(text.problems.begin(), text.problems.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [line, what] : text.problems)
        warnings.push_back(name + ":" + std::to_string(line) + ": " + what);
    return warnings;
}

namespace {

// The parser takes a `;` after a blank for the start of a comment, so a key named ";" (or any
// name starting with it) is written right after the `=`, where it stays the value.
std::string binding(Action action, const std::string& name) {
    return std::string(actionKey(action)) + (name.starts_with(';') ? " =" : " = ") + name + "\n";
}

}  // namespace

// The two binding sections have to stay last. A header holds until the next one, so a width line
// written after [keys] would be read back as "keys.width" and refused as unknown.
std::string settingsText(const WindowOptions& o) {
    std::ostringstream out;
    const GameSettings& g = o.game;
    // The scheme number is clamped to 0..3 before it indexes kSchemeNames, so an out-of-range
    // number still writes a valid name.
    out << "# Fieldwork settings, as the settings screen keeps them. Command-line options win\n"
        << "# over these. on/off values also take true/false, yes/no, 1/0.\n"
        << "\n# Display: window size in pixels (320..16384 wide, 240..16384 high)\n"
        << "width = " << o.width << "\n"
        << "height = " << o.height << "\n"
        << "fullscreen = " << (o.fullscreen ? "on" : "off") << "\n"
        << "vsync = " << (o.vsync ? "on" : "off") << "\n"
        << "# Graphics: auto (what this computer was rated for), low, medium or high\n"
        << "graphics = " << lower(std::string(graphicsName(g.graphics))) << "\n"
        << "# Sound (the volume itself is kept with the saved progress)\n"
        << "music = " << (g.music ? "on" : "off") << "\n"
        << "# Controls: buttons, tilt, wheel or joystick, as chosen in the main menu\n"
        << "controls = " << kSchemeNames[std::clamp(o.controlScheme, 0, 3)] << "\n"
        << "# steering sensitivity, 0.5 to 2\n"
        << "steering = " << g.steeringSensitivity << "\n"
        << "# on-screen driving controls: size 75..150 and opacity 20..100, in percent\n"
        << "controls_size = " << g.controlsSizePercent << "\n"
        << "controls_opacity = " << g.controlsOpacityPercent << "\n"
        << "# auto hides them while the keyboard or a pad drives, always, or never\n"
        << "onscreen_controls = " << lower(std::string(onScreenControlsName(g.onScreenControls)))
        << "\n"
        << "# Game: off declines every advert\n"
        << "adverts = " << (o.adverts ? "on" : "off") << "\n"
        << "# the ghost of a level's best run drives beside the vehicle\n"
        << "ghost = " << (g.ghost ? "on" : "off") << "\n"
        << "\n# Keys, by their names on the keyboard (Space, Return, Left, Left Shift, B ...)\n"
        << "[keys]\n";
    // Each action gets a line, including unbound ones, whose name is empty.
    for (int i = 0; i < kActionCount; ++i)
        out << binding(static_cast<Action>(i), g.keys[static_cast<std::size_t>(i)]);
    out << "\n# Gamepad buttons: a, b, x, y, back, start, leftshoulder, rightshoulder,\n"
        << "# leftstick, rightstick, dpup, dpdown, dpleft, dpright\n"
        << "[gamepad]\n";
    for (int i = 0; i < kActionCount; ++i)
        out << binding(static_cast<Action>(i), g.pads[static_cast<std::size_t>(i)]);
    return out.str();
}

bool writeSettingsFile(const std::filesystem::path& file, const WindowOptions& o,
                       std::string* error) {
    // The whole text is built before the file is touched, and the atomic write's result and reason
    // are passed on unchanged.
    return writeFileAtomically(file, settingsText(o), error);
}

}  // namespace fw::drivers
