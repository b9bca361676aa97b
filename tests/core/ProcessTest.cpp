// SPDX-License-Identifier: GPL-3.0-or-later
// Process-wide state: links, reset.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"
#include "support/GameFixture.hpp"

using namespace fw;

namespace {

// Checks which links openURL accepts, how the link opener is launched and cleaned up, and that
// resetProcess restores the process-wide values. The link tests use process() in two ways: as the
// fixture leaves it, comparing openURL's result with the log, and with reallyOpenLinks set, when
// the xdg-open found through PATH is really started. PATH belongs to the whole process, so tests
// that change it put it back before they assert anything about the result.
class ProcessTest : public fw::test::GameFixture {};

TEST_F(ProcessTest, OnlyHttpAndHttpsLinksOpen) {
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.org/farm", true},
        {"HTTP://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/$(id);x", true},  // handed over as one argument, never a shell
        {"https:///nohost", false},
        {"", false},
    };
    // The log is cleared for each case, so an entry left by one refused link cannot count for the
    // next.
    for (const auto& c : cases) {
        process().log.clear();
        EXPECT_EQ(openURL(c.url), c.opens) << c.url;
        // A refused link must leave a log entry and an accepted one must leave none.
        EXPECT_EQ(process().log.empty(), c.opens) << c.url;
    }
}

// The opener is a child of the game: it must not hold the game's files open (a scenario,
// a pipe, the store) and must not stay behind as a zombie once it ends.
TEST_F(ProcessTest, LinkOpenerGetsNoDescriptorsAndIsReaped) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char dirTemplate[] = "/tmp/fw-opener-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    {
        std::ofstream script(dir + "/xdg-open");
        script << "#!/bin/sh\necho $$ > \"" << dir << "/pid.tmp\"\nls /proc/$$/fd > \"" << dir
               << "/fds\"\nmv \"" << dir << "/pid.tmp\" \"" << dir << "/pid\"\n";
    }
    ::chmod((dir + "/xdg-open").c_str(), 0755);
    // A descriptor the game holds without close-on-exec, as a library might.
    int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    // The copy made by dup2 has no close-on-exec flag, and 77 is far from the low numbers a shell
    // opens for itself.
    ASSERT_GE(::dup2(leaked, 77), 0);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
    process().reallyOpenLinks = true;
    const bool opened = openURL("https://example.org/farm");
    ::setenv("PATH", oldPath.c_str(), 1);
    ::close(77);
    ::close(leaked);
    ASSERT_TRUE(opened);

    pid_t pid = 0;
    // Waits at most 500 times 10 ms, about five seconds, for the script to run.
    for (int i = 0; i < 500 && pid == 0; ++i) {
        std::ifstream in(dir + "/pid");
        if (!(in >> pid)) pid = 0;
        if (pid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(pid, 0);
    std::ifstream fds(dir + "/fds");
    std::set<std::string> open;
    for (std::string fd; fds >> fd;) open.insert(fd);
    EXPECT_EQ(open.count("77"), 0u) << "the opener inherited a descriptor";
    // Standard output and error must stay open; closing everything would also pass the check
    // above.
    EXPECT_TRUE(open.count("1") && open.count("2"));
    // A zombie still answers kill(pid, 0); a reaped child is gone.
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = ::kill(pid, 0) != 0 && errno == ESRCH;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the opener " << pid << " was not reaped";
    std::filesystem::remove_all(dir);
}

TEST_F(ProcessTest, AnOpenerThatCannotStartIsAFailure) {
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    // No xdg-open can be found under this PATH, so the launch itself has to fail.
    process().reallyOpenLinks = true;
    process().log.clear();
    const bool opened = openURL("https://example.org/farm");
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(opened);
    // Asserted rather than expected, because the next line reads log[0].
    ASSERT_EQ(process().log.size(), 1u);
    EXPECT_NE(process().log[0].find("Could not start xdg-open"), std::string::npos);
}

TEST_F(ProcessTest, ResetPutsProcessValuesBack) {
    setTimeScale(0.0f);
    setMasterVolume(0.3f);
    process().memoryOverrideMB = 100;
    // One frame moves frameCount off zero, so the zero checked below can only come from the reset.
    engine().frame();
    resetProcess();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(masterVolume(), 1.0f);
    EXPECT_EQ(engine().clock.frameCount, 0u);
    EXPECT_NE(systemMemoryMB(), 100);
}

}  // namespace
