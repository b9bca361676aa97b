// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings file lives, how an old one moves over, and that the file the screen
// writes reads back as the same settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "WindowTestSupport.hpp"
#include "drivers/window/ConfigPlace.hpp"
#include "drivers/window/Options.hpp"

namespace fw::drivers::test {
namespace {

// Sets (or unsets, with nullopt) an environment variable for the life of the object.
class EnvVar {
  public:
    // The old value is copied into a string before setenv runs, because the pointer getenv returns
    // may stop being valid once the variable changes. An empty value is set as empty, which is not
    // the same as unset.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Puts back what the constructor found. A variable that was unset is removed again rather than
    // left empty, so later tests in the same process see the environment they would have had.
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // nullopt means the variable did not exist, as opposed to existing with an empty value.
    std::optional<std::string> old_;
};

TEST(ConfigPlace, FollowsTheDesktopsConfigFolderRules) {
    // An absolute XDG folder wins. An empty, relative or unset one falls back to .config under
    // HOME, and with no usable HOME either the result is an empty path.
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    } cases[] = {
        {"/x/conf", "/home/me", "/x/conf/fieldwork"},
        {"", "/home/me", "/home/me/.config/fieldwork"},
        {"relative/conf", "/home/me", "/home/me/.config/fieldwork"},
        {std::nullopt, "/home/me", "/home/me/.config/fieldwork"},
        {std::nullopt, std::nullopt, ""},
        {"relative", "", ""},
    };
    for (const Case& c : cases) {
        // Both variables are set for every case, so the machine's own values can't leak in; they
        // are restored at the end of each pass.
        EnvVar x("XDG_CONFIG_HOME", c.xdg), h("HOME", c.home);
        EXPECT_EQ(defaultConfigDir().string(), c.expected) << c.xdg.value_or("(unset)");
    }
}

TEST(ConfigPlace, AnOldFileBesideTheSavesMovesOnceAndSaysSo) {
    TempDir data, config;
    const auto oldFile = data.path() / "settings.ini";
    // The "sub" folder does not exist yet, so the move has to create it.
    const auto newFile = config.path() / "sub" / "settings.ini";
    { std::ofstream(oldFile) << "width = 1024\n"; }
    const std::string said = moveOldSettings(oldFile, newFile);
    EXPECT_NE(said.find("moved from " + oldFile.string()), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(oldFile));
    std::ifstream in(newFile);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "width = 1024");
    // A file already in the new place is never written over by an old one.
    { std::ofstream(oldFile) << "width = 800\n"; }
    // An empty string reports that nothing was moved; the old file then stays where it is.
    EXPECT_EQ(moveOldSettings(oldFile, newFile), "");
    EXPECT_TRUE(std::filesystem::exists(oldFile));
    WindowOptions o;
    readSettingsFile(newFile, o);
    EXPECT_EQ(o.width, 1024);
}

TEST(ConfigPlace, WritesLeaveNoTemporaryFileAndReplaceWhole) {
    TempDir dir;
    const auto file = dir.path() / "settings.ini";
    ASSERT_TRUE(writeFileAtomically(file, std::string(5000, 'x')));
    // The second text is far shorter than the first, so any of the 5000 old bytes left behind
    // would show up in the comparison below.
    ASSERT_TRUE(writeFileAtomically(file, "short\n"));
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    // A leftover temporary file would make this 2.
    EXPECT_EQ(files, 1);
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "short\n");
    std::string why;
    // No folder can be created under /proc, even by root, so this write fails whoever runs the
    // test.
    EXPECT_FALSE(writeFileAtomically("/proc/self/fw/settings.ini", "x", &why));
    EXPECT_NE(why.find("/proc/self/fw/settings.ini"), std::string::npos) << why;
}

TEST(ConfigPlace, EverySettingOfTheScreenReadsBackFromTheFile) {
    TempDir dir;
    const auto file = dir.path() / "settings.ini";
    WindowOptions o;
    o.width = 800;
    o.height = 600;
    o.fullscreen = true;
    o.vsync = false;
    o.adverts = false;
    o.controlScheme = 2;
    o.game.graphics = Graphics::High;
    o.game.music = false;
    o.game.steeringSensitivity = 1.5f;
    o.game.controlsSizePercent = 125;
    o.game.controlsOpacityPercent = 60;
    o.game.keys[static_cast<int>(Action::Brake)] = "B";
    o.game.keys[static_cast<int>(Action::Throttle)] = "Left Shift";
    o.game.pads[static_cast<int>(Action::Pause)] = "back";
    o.game.pads[static_cast<int>(Action::Help)] = "start";
    ASSERT_TRUE(writeSettingsFile(file, o));
    WindowOptions back;
    // The returned list holds the warnings, so an empty one means every written line was accepted.
    EXPECT_TRUE(readSettingsFile(file, back).empty());
    EXPECT_EQ(back.width, 800);
    EXPECT_EQ(back.height, 600);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_FALSE(back.vsync);
    EXPECT_FALSE(back.adverts);
    EXPECT_EQ(back.controlScheme, 2);
    EXPECT_TRUE(back.game == o.game);
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    // Reading back can't notice a name that writer and reader both changed, so the section and key
    // spelling are checked in the text itself.
    EXPECT_NE(ss.str().find("[keys]\n"), std::string::npos);
    EXPECT_NE(ss.str().find("\nbrake = B\n"), std::string::npos) << ss.str();
}

TEST(ConfigPlace, ABindingThatTwoActionsShareIsRefusedByLine) {
    TempDir dir;
    const auto file = dir.path() / "settings.ini";
    { std::ofstream(file) << "[keys]\nbrake = Up\nsteer_left = Q\njump = J\n"; }
    WindowOptions o;
    auto warnings = readSettingsFile(file, o);
    // Fatal on a mismatch, since the lines below index both entries.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find(":2: keys.brake: \"Up\" is already bound to throttle"),
              std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find(":4:"), std::string::npos) << warnings[1];
    // The refused line leaves brake on its previous key, while the valid line after it still takes
    // effect.
    EXPECT_EQ(o.game.keys[static_cast<int>(Action::Brake)], "Space");
    EXPECT_EQ(o.game.keys[static_cast<int>(Action::SteerLeft)], "Q");
}

}  // namespace
}  // namespace fw::drivers::test
