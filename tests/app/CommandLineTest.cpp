// SPDX-License-Identifier: GPL-3.0-or-later
// The headless program's command line: every form of an option reads the same.
#include <gtest/gtest.h>

#include "app/CommandLine.hpp"

namespace fw {
namespace {

// Parses one argument list after another and puts a question to each result through its case's
// predicate, so joined and separate values, a leading plus sign and both help names are held to a
// single meaning.
TEST(CommandLine, BothValueFormsAndBothHelpNamesReadTheSame) {
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const CommandLine&)> holds;
    };
    // A joined value is cut at the first equals sign alone, so --data-dir=/tmp/a=b must give
    // /tmp/a=b.
    const Case cases[] = {
        {{"--frames", "5"}, [](const CommandLine& c) { return c.frames == 5; }},
        {{"--frames=5"}, [](const CommandLine& c) { return c.frames == 5; }},
        {{"--frames=+7"}, [](const CommandLine& c) { return c.frames == 7; }},
        {{"--memory-mb=2049", "--scenario", "s.scn"},
         [](const CommandLine& c) { return c.memoryMB == 2049 && c.scenario == "s.scn"; }},
        {{"--data-dir=/tmp/a=b", "--show-saves"},
         [](const CommandLine& c) { return c.dataDir == "/tmp/a=b" && c.showSaves; }},
        {{"--autoplay-novice=farming:2", "--runs=3", "--seed", "0"},
         [](const CommandLine& c) {
             return c.autoplayNovice == "farming:2" && c.runs == 3 && c.seed == 0;
         }},
        {{"-h"}, [](const CommandLine& c) { return c.help; }},
        {{"--help"}, [](const CommandLine& c) { return c.help; }},
        // Help wins over what would not go together.
        {{"--help", "--fail"}, [](const CommandLine& c) { return c.help && c.fail; }},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        CommandLine cl;
        // A throw ends the whole test here, because the predicate would otherwise judge a
        // CommandLine that was never filled; the joined arguments in line tell which case it was.
        ASSERT_NO_THROW(cl = parseCommandLine(c.args)) << line;
        EXPECT_TRUE(c.holds(cl)) << line;
    }
}

}  // namespace
}  // namespace fw
