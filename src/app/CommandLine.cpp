// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.hpp"

namespace fw {

// Registers each option with a parser whose targets and callbacks write straight into one
// CommandLine, then refuses the options that cannot go together. The order matters: parse() fills
// the fields, a request for help returns next, and only then are the combinations checked, because
// those checks read the filled fields. Each check may rely on the ones above it, so moving or
// loosening one can open a pair that a later one takes for granted. The help text is built apart
// from the registrations, and an option added to one has to be added to the other by hand.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    // With Refused, "--frames 10 --frames 20" throws "--frames is given twice" instead of keeping
    // the 20.
    OptionParser parser(OptionParser::Repeats::Refused);
    addSharedOptions(parser, cl);
    parser.flag("--headless", cl.headless);
    parser.flag("--show-saves", cl.showSaves);
    parser.flag("--fail", cl.fail);
    parser.path("--asset-dir", cl.assetDir);
    // Zero is a valid count. It still sets the optional, so the checks below, which ask whether
    // frames has a value and not what the value is, treat "--frames 0" as given.
    parser.value("--frames", [&cl](const std::string& v) {
        cl.frames = wholeNumber("--frames", v, 0, 100000000, "a number of frames");
    });
    // Kept as plain text: a target that names no level passes here and is left to the code that
    // runs it.
    parser.value("--autoplay", [&cl](const std::string& v) { cl.autoplay = v; });
    parser.value("--autoplay-novice", [&cl](const std::string& v) { cl.autoplayNovice = v; });
    // From 1, so that a level in the novice's table has at least one run behind it.
    parser.value("--runs", [&cl](const std::string& v) {
        cl.runs = wholeNumber("--runs", v, 1, 100000, "a number of runs");
    });
    // The upper bound is the largest 32-bit int, the type the seed is kept in.
    parser.value("--seed", [&cl](const std::string& v) {
        cl.seed = wholeNumber("--seed", v, 0, 2147483647, "a seed");
    });
    parser.parse(args);
    // Help wins over a bad combination, so "--help --show-saves --frames 5" is accepted. An
    // unknown option or a malformed value has already thrown inside parse(), even beside --help.
    if (cl.help) return cl;
    if (cl.showSaves && (!cl.scenario.empty() || cl.frames))
        throw UsageError("--show-saves cannot be combined with --scenario or --frames");
    if (!cl.autoplay.empty() && (!cl.scenario.empty() || cl.frames || cl.showSaves))
        throw UsageError("--autoplay cannot be combined with --scenario, --frames or --show-saves");
    // --fail and --record-audio are not named here, but the novice cannot have them either: with
    // autoplay and scenario both empty, the checks for those two options further down throw.
    if (!cl.autoplayNovice.empty() && (!cl.autoplay.empty() || !cl.scenario.empty() || cl.frames ||
                                       cl.showSaves || !cl.record.empty() || !cl.replay.empty()))
        throw UsageError(
            "--autoplay-novice cannot be combined with --autoplay, --scenario, --frames, "
            "--show-saves, --record or --replay");
    // Both are optionals, so "--seed 0" without a novice target is refused like any other seed.
    if ((cl.runs || cl.seed) && cl.autoplayNovice.empty())
        throw UsageError("--runs and --seed go with --autoplay-novice");
    if (cl.fail && cl.autoplay.empty()) throw UsageError("--fail goes with --autoplay");
    // This also rules out --record with --scenario, as a scenario and autoplay have already been
    // refused together.
    if (!cl.record.empty() && cl.autoplay.empty())
        throw UsageError(
            "--record goes with --autoplay (the headless game records the autopilot's runs)");
    if (!cl.recordAudio.empty() && cl.scenario.empty() && cl.autoplay.empty())
        throw UsageError(
            "--record-audio goes with --scenario or --autoplay (the run whose sound it writes)");
    // --record needs no mention: it requires --autoplay, which is refused here. The novice was
    // kept apart from --replay above.
    if (!cl.replay.empty() &&
        (!cl.autoplay.empty() || !cl.scenario.empty() || cl.frames || cl.showSaves))
        throw UsageError(
            "--replay cannot be combined with --autoplay, --scenario, --frames or --show-saves");
    // The last pair left for a scenario; --show-saves and both kinds of autoplay were refused with
    // it above.
    if (!cl.scenario.empty() && cl.frames)
        throw UsageError(
            "--frames cannot be combined with --scenario (a scenario steps its own frames)");
    return cl;
}

// The asset folder is filled in on each call, but the other defaults are plain text. They must be
// kept in step with the code that applies them: 600 frames in HeadlessOptions, 10 runs and seed 1
// in runNoviceCommand.
std::string usageText() {
    return "Usage: fieldwork [options]   (--name VALUE or --name=VALUE)\n"
           "\n"
           "  -h, --help           print this text\n"
           "  --headless           run without a window: boot, start and run --frames frames\n"
           "  --frames N           frames to run headless without a scenario (default 600),\n"
           "                       printing each scene as it loads\n"
           "  --scenario FILE      play a scenario file headless (docs/scenarios.md); exit status\n"
           "                       0 all checks held, 1 a check failed, 2 the file could not be "
           "run\n"
           "  --data-dir DIR       the folder of saved values (a scenario without it uses a new\n"
           "                       temporary folder)\n"
           "  --memory-mb N        the system memory the device reports, in MB (a scenario's\n"
           "                       default is 4096)\n"
           "  --asset-dir DIR      the folder with scenes/scenes.yaml (default " +
           defaultAssetDir().string() +
           ")\n"
           "  --show-saves         print every saved value of the data folder and exit\n"
           "  --autoplay TARGET    let the autopilot play levels headless from a fresh store:\n"
           "                       farming:N or wheat:N (N from 1) or all; one line a level\n"
           "                       (mode, level, won/failed, game seconds, coins); exit status 0\n"
           "                       only when every level was won\n"
           "  --fail               with --autoplay: drive into the level's first failure zone;\n"
           "                       exit status 0 only when every level ended in its fail panel\n"
           "  --record-audio FILE  with --scenario, or --autoplay of one level: write what the\n"
           "                       run plays as a WAV file (16-bit stereo, 44.1 kHz, on the\n"
           "                       game's clock)\n"
           "  --record FILE        with --autoplay: write the run as a replay (with several\n"
           "                       levels FILE is a folder: one MODE_N.fwr a level)\n"
           "  --autoplay-novice TARGET  let a novice driver (late, too much lock, a wrong\n"
           "                       turn now and then) play each level of TARGET --runs times\n"
           "                       (default 10) from the seed --seed (default 1); one line a\n"
           "                       level: wins, fails by zone, stuck episodes (under 1 km/h\n"
           "                       with the throttle held for over 2 s), time to win; exit\n"
           "                       status 0 only when no run was stuck\n"
           "  --replay FILE        play a replay headless; prints its outcome, frame count and\n"
           "                       end-state hash; exit status 0 as recorded, 1 it ended\n"
           "                       otherwise, 2 a file of another game version or content\n";
}

}  // namespace fw
