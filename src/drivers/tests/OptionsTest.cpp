// SPDX-License-Identifier: GPL-3.0-or-later
// The window's command line and settings file: wrong values are refused by name, a
// damaged file gives warnings with its line and the defaults.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "WindowTestSupport.hpp"
#include "drivers/window/Options.hpp"

namespace fw::drivers::test {
namespace {

// Feeds argument lists and small files to the option readers and compares the resulting
// WindowOptions and messages with what is expected. Command line mistakes arrive as a thrown
// OptionError, while settings file mistakes come back as a list of warnings and the options named
// in the bad lines keep their old values. The helper below puts a program name in front, as
// argv[0], and its pointers borrow from args, which lives until the parse has returned. Tests that
// touch the disk make their own TempDir, write a file, close it, and only then read it.
CommandLine parse(std::vector<std::string> args) {
    std::vector<const char*> argv{"fieldwork-window"};
    for (auto& a : args) argv.push_back(a.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(WindowOptions, ReadsEveryOption) {
    CommandLine cl = parse(
        {"--width", "1024",        "--height=600", "--fullscreen", "on",       "--vsync",
         "off",     "--adverts",   "off",          "--data-dir",   "/tmp/x",   "--memory-mb",
         "2050",    "--after",     "2.5",          "--screenshot", "a.png",    "--frame-stats",
         "100",     "--frame-dt",  "0.02",         "--scene",      "Gameplay", "--scenario",
         "s.scn",   "--heartbeat", "hb",           "--test-pad",   "pad"});
    const WindowOptions& o = cl.options;
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_FALSE(o.vsync);
    EXPECT_FALSE(o.adverts);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.memoryMB, 2050);
    EXPECT_DOUBLE_EQ(o.after, 2.5);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.frameStats, 100);
    EXPECT_DOUBLE_EQ(o.frameDt, 0.02);
    EXPECT_EQ(o.startScene, "Gameplay");
    EXPECT_EQ(o.scenario, "s.scn");
    EXPECT_EQ(o.heartbeat, "hb");
    EXPECT_EQ(o.testPad, "pad");
    // Fifteen options go in, but five entries are expected in settings, so the list is not a
    // record of the whole command line. A change to which options are recorded there must change
    // this count.
    EXPECT_EQ(cl.settings.size(), 5u);
}

TEST(WindowOptions, BothValueFormsAndBothHelpNamesReadTheSame) {
    struct Case {
        std::vector<std::string> args;
        // The rows look at different fields, so each brings its own check. The row without
        // arguments fixes how an absent memory limit looks: memoryMB is below zero.
        std::function<bool(const CommandLine&)> holds;
    };
    const Case cases[] = {
        {{"--width", "800"}, [](const CommandLine& c) { return c.options.width == 800; }},
        {{"--width=800"}, [](const CommandLine& c) { return c.options.width == 800; }},
        {{"--memory-mb=2049"}, [](const CommandLine& c) { return c.options.memoryMB == 2049; }},
        {{"--after=0.5", "--frame-dt", "0.02"},
         [](const CommandLine& c) { return c.options.after == 0.5 && c.options.frameDt == 0.02; }},
        {{"--record-audio=a.wav", "--replay", "r.fwr"},
         [](const CommandLine& c) {
             return c.options.recordAudio == "a.wav" && c.options.replay == "r.fwr";
         }},
        // A script may add to a command line it was given: the last value wins.
        {{"--width=800", "--width", "900"},
         [](const CommandLine& c) {
             // A repeated option must replace its earlier entry in settings, not add a second one:
             // 800 then 900 leaves one entry with the text 900.
             return c.options.width == 900 && c.settings.size() == 1 &&
                    c.settings[0].second == "900";
         }},
        {{"-h"}, [](const CommandLine& c) { return c.options.help; }},
        {{"--help"}, [](const CommandLine& c) { return c.options.help; }},
        {{}, [](const CommandLine& c) { return !c.options.help && c.options.memoryMB < 0; }},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        CommandLine cl;
        // cl is declared outside the macro because the assignment happens inside the macro's own
        // block. A throw ends the test here, since the check below would otherwise look at a
        // default CommandLine.
        ASSERT_NO_THROW(cl = parse(c.args)) << line;
        EXPECT_TRUE(c.holds(cl)) << line;
    }
}

TEST(WindowOptions, WrongValuesNameTheOptionAndTheValue) {
    struct Case {
        std::vector<std::string> args;
        // A piece of text that must occur somewhere in the message, not the whole of it. Some rows
        // ask for the option's name and others for the quoted value, so together they hold the
        // message to both.
        std::string mentions;
    } cases[] = {
        {{"--width", "12x"}, "--width"},
        {{"--width", "100"}, "\"100\""},
        {{"--height", "-5"}, "--height"},
        {{"--vsync", "sometimes"}, "\"sometimes\""},
        {{"--fullscreen", ""}, "--fullscreen"},
        {{"--adverts", "2"}, "--adverts"},
        {{"--memory-mb", "lots"}, "\"lots\""},
        {{"--memory-mb", "0"}, "--memory-mb"},
        {{"--after", "nan"}, "--after"},
        {{"--after", "-1"}, "\"-1\""},
        {{"--frame-stats", "0"}, "--frame-stats"},
        {{"--frame-dt", "1"}, "--frame-dt"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--heartbeat", ""}, "--heartbeat"},
        {{"--test-pad"}, "--test-pad needs a value"},
        {{"--colour", "red"}, "unknown option --colour"},
        {{"--frame-stats=many"}, "--frame-stats: \"many\" is not a number of frames"},
        {{"--width="}, "--width needs a value"},
        {{"stray"}, "unexpected argument stray"},
        {{"--help=off"}, "--help takes no value"},
    };
    for (const Case& c : cases) {
        try {
            parse(c.args);
            // Reached when parse returned instead of throwing. The failure is not fatal, so the
            // remaining rows still run; args[0] exists because every row has at least one
            // argument.
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const OptionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(WindowSettings, DamagedLinesWarnWithTheirLineAndKeepTheDefaults) {
    TempDir dir;
    auto file = dir.path() / "settings.ini";
    {
        // The inner block closes the stream, which flushes the text to disk before the file is
        // read.
        std::ofstream out(file);
        out << "# comment\n"
               "width = 1600\n"
               "height = tall\n"
               "this line has no equals sign\n"
               "vsync = off   # trailing comment\n"
               "colour = red\n"
               "[window]\n"
               "adverts = maybe\n";
    }
    WindowOptions o;
    auto warnings = readSettingsFile(file, o);
    EXPECT_EQ(o.width, 1600);
    // "tall" is refused, so the height stays at its default of 720, while the good lines before
    // and after it still count.
    EXPECT_EQ(o.height, 720);
    EXPECT_FALSE(o.vsync);
    EXPECT_TRUE(o.adverts);
    ASSERT_EQ(warnings.size(), 4u);
    const std::string f = file.string();
    // rfind with position 0 can match only at the very start, so comparing it with 0 means "begins
    // with".
    EXPECT_EQ(warnings[0].rfind(f + ":3: height", 0), 0u) << warnings[0];
    EXPECT_EQ(warnings[1].rfind(f + ":4: ", 0), 0u) << warnings[1];
    EXPECT_EQ(warnings[2].rfind(f + ":6: ", 0), 0u) << warnings[2];
    EXPECT_EQ(warnings[3].rfind(f + ":8: adverts", 0), 0u) << warnings[3];
}

TEST(WindowSettings, BinaryGarbageAndAMissingFileLeaveTheDefaults) {
    TempDir dir;
    auto file = dir.path() / "settings.ini";
    {
        std::ofstream out(file, std::ios::binary);
        // 7919 is odd, so the sequence runs through all 256 byte values before it repeats: 0, 239,
        // 222 and so on. The garbage thus holds zero bytes and line ends too, and is the same on
        // every run.
        for (int i = 0; i < 5000; ++i) out.put(static_cast<char>((i * 7919) % 256));
    }
    WindowOptions o;
    auto warnings = readSettingsFile(file, o);
    EXPECT_FALSE(warnings.empty());
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    WindowOptions p;
    // A file that does not exist is no mistake: it gives no warning, unlike the garbage above.
    EXPECT_TRUE(readSettingsFile(dir.path() / "none.ini", p).empty());
}

// Files that are not settings files are refused before a byte is read: a FIFO would wait
// for a writer for ever, /dev/zero never ends, a huge file would be held in memory whole.
TEST(WindowSettings, OnlyASmallRegularFileIsRead) {
    TempDir dir;
    struct Case {
        std::string name;
        // Returns void because ASSERT_EQ needs that in the function it stands in. A failed
        // assertion there leaves just the lambda, and the loop goes on to its own checks.
        std::function<void(const std::filesystem::path&)> make;
        std::string says;
    } cases[] = {
        {"fifo", [](const auto& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         "it is a FIFO (named pipe), not a file"},
        {"zero", [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f); },
         "it is a character device, not a file"},
        {"folder", [](const auto& f) { std::filesystem::create_directory(f); },
         "it is a folder, not a file"},
        {"huge",
         [](const auto& f) {
             std::ofstream out(f, std::ios::binary);
             // The first line is a valid setting and the 204800 bytes after it pass the 64 KiB
             // limit. A width still at 1280 shows that no part of an oversized file is applied.
             out << "width = 1600\n" << std::string(200 * 1024, 'x') << "\n";
         },
         "more than a settings file may be (64 KiB)"},
    };
    for (const Case& c : cases) {
        auto file = dir.path() / c.name;
        c.make(file);
        WindowOptions o;
        auto warnings = readSettingsFile(file, o);
        ASSERT_EQ(warnings.size(), 1u) << c.name;
        EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
        EXPECT_EQ(o.width, 1280) << c.name;
    }
}

TEST(WindowSettings, ByteOrderMarkIsSkippedAndOddBytesAreQuotedPrintable) {
    TempDir dir;
    auto file = dir.path() / "settings.ini";
    {
        std::ofstream out(file, std::ios::binary);
        // The first line carries the byte order mark and ends in \r\n, and the second is indented;
        // both must be read without a warning. The four lines after them must each give one.
        out << "\xEF\xBB\xBFwidth = 1600\r\n"
               "  height = 900\n"
               "vsync = \x1b[2Jon\n"
               "adverts = \xff\xfe\n"
               "\x1b]0;title\x07 = on\n"
            << "fullscreen = " << std::string(400, 'o') << "n\n";
    }
    WindowOptions o;
    auto warnings = readSettingsFile(file, o);
    EXPECT_EQ(o.width, 1600);
    EXPECT_EQ(o.height, 900);
    EXPECT_TRUE(o.vsync);
    EXPECT_TRUE(o.adverts);
    EXPECT_FALSE(o.fullscreen);
    ASSERT_EQ(warnings.size(), 4u);
    const std::string f = file.string();
    EXPECT_EQ(warnings[0].rfind(f + ":3: ", 0), 0u) << warnings[0];
    // The doubled backslashes ask for the visible text \xff\xfe in the message, not for the two
    // raw bytes.
    EXPECT_EQ(warnings[1].rfind(f + ":4: adverts: \"\\xff\\xfe\"", 0), 0u) << warnings[1];
    EXPECT_EQ(warnings[2].rfind(f + ":5: ", 0), 0u) << warnings[2];
    EXPECT_EQ(warnings[3], f + ":6: line too long; ignored");
    // The path is cut off first, since it comes from the system and not from the file's content.
    // Reading as unsigned char keeps bytes from 0x80 up from turning negative, so the range check
    // for printable ASCII holds.
    for (const std::string& w : warnings)
        for (unsigned char c : w.substr(f.size())) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << w;
}

TEST(WindowSettings, AFailedWriteSaysWhy) {
    TempDir dir;
    // The temporary stream closes at the end of the statement. An ordinary file where a folder is
    // needed makes the write fail even for a user whom permission bits would not stop.
    std::ofstream(dir.path() / "file") << "not a folder";
    std::string error;
    EXPECT_FALSE(writeSettingsFile(dir.path() / "file" / "settings.ini", WindowOptions{}, &error));
    EXPECT_NE(error.find("cannot write " + (dir.path() / "file" / "settings.ini").string()),
              std::string::npos)
        << error;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "file" / "settings.ini.tmp"));
}

TEST(WindowSettings, WrittenFileReadsBackTheSame) {
    TempDir dir;
    WindowOptions o;
    // 1920, 1080 and adverts off differ from the defaults of 1280, 720 and on, so a key left out
    // by the writer would show up as a default after reading back.
    o.width = 1920;
    o.height = 1080;
    o.fullscreen = true;
    o.vsync = false;
    o.adverts = false;
    o.game.ghost = false;
    o.game.onScreenControls = OnScreenControls::Never;
    o.controlScheme = 2;
    ASSERT_TRUE(writeSettingsFile(dir.path() / "settings.ini", o));
    WindowOptions back;
    // No warnings means that the reader accepts every line the writer produces.
    EXPECT_TRUE(readSettingsFile(dir.path() / "settings.ini", back).empty());
    EXPECT_EQ(back.width, 1920);
    EXPECT_EQ(back.height, 1080);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_FALSE(back.vsync);
    EXPECT_FALSE(back.adverts);
    EXPECT_FALSE(back.game.ghost);
    EXPECT_EQ(back.game.onScreenControls, OnScreenControls::Never);
    EXPECT_EQ(back.controlScheme, 2);
}

// Whatever a file sets, the file written from it sets again, without a warning: a key name
// that begins with the comment sign, and a binding outside its section that takes another
// action's key, once came back different.
TEST(WindowSettings, WhatIsReadIsWrittenSoThatItReadsBackTheSame) {
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"a key name starting with ;", "[gamepad]\nok =;x\n"},
        {"the key named ;", "[keys]\nbrake =;\n"},
        {"a binding outside its section", "gamepad.ok:A\n"},
        {"a binding outside its section taking a bound key", "keys.ok = Up\n"},
        {"every binding section", "[keys]\nok = Q\n[gamepad]\nbrake = x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        {
            std::ofstream out(dir.path() / "first.ini", std::ios::binary);
            out << c.text;
        }
        WindowOptions o;
        (void)readSettingsFile(dir.path() / "first.ini", o);
        ASSERT_TRUE(writeSettingsFile(dir.path() / "again.ini", o));
        WindowOptions back;
        // Compared with an empty list instead of calling empty(), so that a failure prints the
        // warnings themselves. The first read's warnings are dropped; only the rewritten file has
        // to be free of them.
        EXPECT_EQ(readSettingsFile(dir.path() / "again.ini", back), std::vector<std::string>{});
        // Keys and pads are compared on their own before the whole, so a failure shows which of
        // them changed.
        EXPECT_EQ(back.game.keys, o.game.keys);
        EXPECT_EQ(back.game.pads, o.game.pads);
        EXPECT_TRUE(back.game == o.game);
    }
}

TEST(WindowSettings, OnScreenControlsByNameAndAWrongOneWarns) {
    TempDir dir;
    auto file = dir.path() / "settings.ini";
    const struct {
        const char* text;
        OnScreenControls want;
        bool warns;
    } cases[] = {{"always", OnScreenControls::Always, false},
                 {"Never", OnScreenControls::Never, false},
                 {"auto", OnScreenControls::Auto, false},
                 {"sometimes", OnScreenControls::Auto, true}};
    for (const auto& c : cases) {
        // Opening the file again empties it, so each row reads its own single line. The temporary
        // is closed at the end of this statement, before the read.
        std::ofstream(file) << "onscreen_controls = " << c.text << "\n";
        WindowOptions o;
        o.game.onScreenControls = OnScreenControls::Auto;
        auto warnings = readSettingsFile(file, o);
        EXPECT_EQ(o.game.onScreenControls, c.want) << c.text;
        ASSERT_EQ(warnings.size(), c.warns ? 1u : 0u) << c.text;
        if (c.warns) {
            // The expected text spells out "sometimes", the value of the one row that warns; a
            // second warning row would need it built from c.text.
            EXPECT_NE(warnings[0].find(":1: onscreen_controls: \"sometimes\""), std::string::npos)
                << warnings[0];
        }
    }
}

TEST(WindowSettings, ControlSchemeByName) {
    const struct {
        const char* value;
        int scheme;  // -1: refused
    } cases[] = {{"buttons", 0},  {"tilt", 1},   {"Wheel", 2},
                 {"joystick", 3}, {"mouse", -1}, {"", -1}};
    for (const auto& c : cases) {
        WindowOptions o;
        // Starting from 1 makes both outcomes visible: "buttons" has to move it to 0, while
        // "mouse" must return an error and leave it at 1.
        o.controlScheme = 1;
        // The returned text is empty on success and holds the reason on refusal.
        std::string err = applySetting(o, "controls", c.value);
        EXPECT_EQ(err.empty(), c.scheme >= 0) << c.value;
        EXPECT_EQ(o.controlScheme, c.scheme >= 0 ? c.scheme : 1) << c.value;
    }
}

}  // namespace
}  // namespace fw::drivers::test
