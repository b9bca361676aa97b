// The window's command line and settings file: wrong values are refused by name, a
// damaged file gives warnings with its line and the defaults.
#include <gtest/gtest.h>

#include <fstream>

#include "WindowTestSupport.hpp"
#include "drivers/Options.hpp"

namespace fw::drivers::test {
namespace {

CommandLine parse(std::vector<std::string> args) {
    std::vector<const char*> argv{"fieldwork-window"};
    for (auto& a : args) argv.push_back(a.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(WindowOptions, ReadsEveryOption) {
    CommandLine cl =
        parse({"--width",      "1024",        "--height=600",  "--fullscreen", "on",
               "--vsync",      "off",         "--adverts",     "off",          "--data-dir",
               "/tmp/x",       "--memory-mb", "2050",          "--after",      "2.5",
               "--screenshot", "a.png",       "--frame-stats", "100",          "--frame-dt",
               "0.02",         "--scene",     "Gameplay",      "--scenario",   "s.scn"});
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
    EXPECT_EQ(cl.settings.size(), 5u);
}

TEST(WindowOptions, WrongValuesNameTheOptionAndTheValue) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{"--width", "12x"}, "--width"},        {{"--width", "100"}, "\"100\""},
        {{"--height", "-5"}, "--height"},       {{"--vsync", "sometimes"}, "\"sometimes\""},
        {{"--fullscreen", ""}, "--fullscreen"}, {{"--adverts", "2"}, "--adverts"},
        {{"--memory-mb", "lots"}, "\"lots\""},  {{"--after", "nan"}, "--after"},
        {{"--after", "-1"}, "\"-1\""},          {{"--frame-stats", "0"}, "--frame-stats"},
        {{"--frame-dt", "1"}, "--frame-dt"},    {{"--screenshot"}, "--screenshot needs a value"},
        {{"--colour", "red"}, "\"--colour\""},
    };
    for (const Case& c : cases) {
        try {
            parse(c.args);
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
    EXPECT_EQ(o.height, 720);
    EXPECT_FALSE(o.vsync);
    EXPECT_TRUE(o.adverts);
    ASSERT_EQ(warnings.size(), 4u);
    const std::string f = file.string();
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
        for (int i = 0; i < 5000; ++i) out.put(static_cast<char>((i * 7919) % 256));
    }
    WindowOptions o;
    auto warnings = readSettingsFile(file, o);
    EXPECT_FALSE(warnings.empty());
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    WindowOptions p;
    EXPECT_TRUE(readSettingsFile(dir.path() / "none.ini", p).empty());
}

TEST(WindowSettings, WrittenFileReadsBackTheSame) {
    TempDir dir;
    WindowOptions o;
    o.width = 1920;
    o.height = 1080;
    o.fullscreen = true;
    o.vsync = false;
    o.adverts = false;
    o.controlScheme = 2;
    ASSERT_TRUE(writeSettingsFile(dir.path() / "settings.ini", o));
    WindowOptions back;
    EXPECT_TRUE(readSettingsFile(dir.path() / "settings.ini", back).empty());
    EXPECT_EQ(back.width, 1920);
    EXPECT_EQ(back.height, 1080);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_FALSE(back.vsync);
    EXPECT_FALSE(back.adverts);
    EXPECT_EQ(back.controlScheme, 2);
}

TEST(WindowSettings, ControlSchemeByName) {
    const struct {
        const char* value;
        int scheme;  // -1: refused
    } cases[] = {{"buttons", 0},  {"tilt", 1},   {"Wheel", 2},
                 {"joystick", 3}, {"mouse", -1}, {"", -1}};
    for (const auto& c : cases) {
        WindowOptions o;
        o.controlScheme = 1;
        std::string err = applySetting(o, "controls", c.value);
        EXPECT_EQ(err.empty(), c.scheme >= 0) << c.value;
        EXPECT_EQ(o.controlScheme, c.scheme >= 0 ? c.scheme : 1) << c.value;
    }
}

}  // namespace
}  // namespace fw::drivers::test
