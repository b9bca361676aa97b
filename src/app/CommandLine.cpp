#include "app/CommandLine.hpp"

#include <charconv>
#include <set>

namespace fw {

namespace {

int parseInt(const std::string& option, const std::string& value, int min, int max) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    bool whole = ptr == value.data() + value.size() && !value.empty();
    if (ec == std::errc::result_out_of_range ||
        (whole && ec == std::errc() && (v < min || v > max)))
        throw UsageError(option + " " + value + ": out of range (" + std::to_string(min) + " to " +
                         std::to_string(max) + ")");
    if (ec != std::errc() || !whole)
        throw UsageError(option + " " + value + ": not a whole number");
    return v;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& opt = args[i];
        auto value = [&]() -> std::string {
            // An option word in the value's place means the value was left out.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                throw UsageError(opt + " needs a value");
            const std::string& v = args[++i];
            if (v.empty()) throw UsageError(opt + " needs a value, not an empty text");
            return v;
        };
        if (opt.rfind("--", 0) != 0) throw UsageError("unexpected argument " + opt);
        if (!seen.insert(opt).second) throw UsageError(opt + " is given twice");
        if (opt == "--help")
            cl.help = true;
        else if (opt == "--headless")
            cl.headless = true;
        else if (opt == "--show-saves")
            cl.showSaves = true;
        else if (opt == "--scenario")
            cl.scenario = value();
        else if (opt == "--data-dir")
            cl.dataDir = value();
        else if (opt == "--asset-dir")
            cl.assetDir = value();
        else if (opt == "--memory-mb")
            cl.memoryMB = parseInt(opt, value(), 1, 1 << 24);
        else if (opt == "--frames")
            cl.frames = parseInt(opt, value(), 0, 100000000);
        else if (opt == "--autoplay")
            cl.autoplay = value();
        else if (opt == "--fail")
            cl.fail = true;
        else if (opt == "--record")
            cl.record = value();
        else if (opt == "--replay")
            cl.replay = value();
        else if (opt == "--autoplay-novice")
            cl.autoplayNovice = value();
        else if (opt == "--runs")
            cl.runs = parseInt(opt, value(), 1, 100000);
        else if (opt == "--seed")
            cl.seed = parseInt(opt, value(), 0, 2147483647);
        else if (opt == "--record-audio")
            cl.recordAudio = value();
        else
            throw UsageError("unknown option " + opt);
    }
    if (cl.help) return cl;
    if (cl.showSaves && (!cl.scenario.empty() || cl.frames))
        throw UsageError("--show-saves cannot be combined with --scenario or --frames");
    if (!cl.autoplay.empty() && (!cl.scenario.empty() || cl.frames || cl.showSaves))
        throw UsageError("--autoplay cannot be combined with --scenario, --frames or --show-saves");
    if (!cl.autoplayNovice.empty() && (!cl.autoplay.empty() || !cl.scenario.empty() || cl.frames ||
                                       cl.showSaves || !cl.record.empty() || !cl.replay.empty()))
        throw UsageError(
            "--autoplay-novice cannot be combined with --autoplay, --scenario, --frames, "
            "--show-saves, --record or --replay");
    if ((cl.runs || cl.seed) && cl.autoplayNovice.empty())
        throw UsageError("--runs and --seed go with --autoplay-novice");
    if (cl.fail && cl.autoplay.empty()) throw UsageError("--fail goes with --autoplay");
    if (!cl.record.empty() && cl.autoplay.empty())
        throw UsageError(
            "--record goes with --autoplay (the headless game records the autopilot's runs)");
    if (!cl.recordAudio.empty() && cl.scenario.empty())
        throw UsageError("--record-audio goes with --scenario (the run whose sound it writes)");
    if (!cl.replay.empty() &&
        (!cl.autoplay.empty() || !cl.scenario.empty() || cl.frames || cl.showSaves))
        throw UsageError(
            "--replay cannot be combined with --autoplay, --scenario, --frames or --show-saves");
    if (!cl.scenario.empty() && cl.frames)
        throw UsageError(
            "--frames cannot be combined with --scenario (a scenario steps its own frames)");
    return cl;
}

std::string usageText() {
    return "Usage: fieldwork [options]\n"
           "\n"
           "  --help               print this text\n"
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
           "  --record-audio FILE  with --scenario: write what the run plays as a WAV file\n"
           "                       (16-bit stereo, 44.1 kHz, on the scenario's clock)\n"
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
