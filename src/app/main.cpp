// SPDX-License-Identifier: GPL-3.0-or-later
// fieldwork: the headless game, the scenario runner and the saved-values viewer.
#include <iostream>
#include <string>
#include <vector>

#include "app/AutoplayCommand.hpp"
#include "app/CommandLine.hpp"
#include "app/Headless.hpp"
#include "app/NoviceCommand.hpp"
#include "app/ReplayCommand.hpp"
#include "app/ScenarioRunner.hpp"
#include "platform/store/SavedPrefs.hpp"

// Chooses one mode and returns its exit status. The tests run in a fixed order and the first match
// wins: help, saved values, replay, autoplay, novice autoplay, scenario, then plain frames. If a
// replay and a scenario are both set, only the replay runs. Status 2 marks a command line that
// cannot be used.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    fw::CommandLine cl;
    try {
        cl = fw::parseCommandLine(args);
    } catch (const fw::UsageError& e) {
        std::cerr << "fieldwork: " << e.what() << "\n(fieldwork --help lists the options)\n";
        return 2;
    }
    if (cl.help) {
        std::cout << fw::usageText();
        return 0;
    }
    if (cl.showSaves) {
        std::filesystem::path dir = cl.dataDir;
        // The default folder is looked up only when none was given, so a failure to find it cannot
        // stop a run that names its own.
        if (dir.empty()) {
            try {
                dir = fw::defaultDataDir();
            } catch (const std::exception& e) {
                std::cerr << "fieldwork: " << e.what() << "\n";
                return 2;
            }
        }
        return fw::showSaves(dir, std::cout, std::cerr);
    }
    if (!cl.replay.empty()) return fw::runReplayCommand(cl, std::cout, std::cerr);
    if (!cl.autoplay.empty()) return fw::runAutoplayCommand(cl, std::cout, std::cerr);
    if (!cl.autoplayNovice.empty()) return fw::runNoviceCommand(cl, std::cout, std::cerr);
    if (!cl.scenario.empty()) {
        fw::ScenarioOptions o;
        o.assetDir = cl.assetDir;
        o.dataDir = cl.dataDir;
        // Copied only when set, so the default in the options stands otherwise.
        if (cl.memoryMB) o.memoryMB = *cl.memoryMB;
        o.recordAudio = cl.recordAudio;
        return fw::runScenario(cl.scenario, std::cout, o);
    }
    // A frame count alone is enough to start a headless run.
    if (cl.headless || cl.frames) {
        fw::HeadlessOptions o;
        o.assetDir = cl.assetDir;
        o.dataDir = cl.dataDir;
        if (cl.memoryMB) o.memoryMB = *cl.memoryMB;
        if (cl.frames) o.frames = *cl.frames;
        return fw::runFrames(o, std::cout, std::cerr);
    }
    // Reached when the command line selects no mode.
    std::cerr << "fieldwork is the headless game: run it with --headless or --scenario FILE\n"
                 "(fieldwork --help lists the options). To play in a window, run\n"
                 "fieldwork-window, built next to it, or `make play` in the source folder.\n";
    return 2;
}
