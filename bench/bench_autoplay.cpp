// SPDX-License-Identifier: GPL-3.0-or-later
// Whole levels played headless by the autopilot, as `fieldwork --autoplay` plays them: how
// many times faster than real time each level simulates (its frames alone, and with the
// loading of its scene), how long the load takes, and that a second run of a level takes
// the same frames. Run: fw_bench --benchmark_filter=Autoplay
#include <benchmark/benchmark.h>

#include <string>

#include "app/Autopilot.hpp"
#include "app/Boot.hpp"

namespace {

void bootOnce() {
    static const bool booted = [] {
        fw::BootOptions o;
        o.inMemoryStore = true;
        o.memoryMB = 4096;  // a middle-tier device: traffic and passers-by on
        fw::bootGame(o);
        return true;
    }();
    (void)booted;
}

void BM_AutoplayLevel(benchmark::State& state) {
    bootOnce();
    const std::string mode = state.range(0) == 0 ? "farming" : "wheat";
    const int level = static_cast<int>(state.range(1));
    state.SetLabel(mode + " " + std::to_string(level));
    double game = 0.0, wall = 0.0, load = 0.0;
    long long frames = -1;
    for (auto _ : state) {
        fw::AutoplayResult r = fw::autoplay(mode, level, {});
        if (!r.won) {
            state.SkipWithError(("not won: " + r.note).c_str());
            break;
        }
        if (frames >= 0 && r.frames != frames) {
            state.SkipWithError("a second run took other frames");
            break;
        }
        frames = r.frames;
        game += r.gameSeconds;
        wall += r.wallSeconds;
        load += r.loadWallSeconds;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["game_s"] = runs > 0 ? game / runs : 0.0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["load_ms"] = runs > 0 ? 1000.0 * load / runs : 0.0;
    state.counters["x_realtime"] = wall > load ? game / (wall - load) : 0.0;
    state.counters["x_with_load"] = wall > 0.0 ? game / wall : 0.0;
}
// Two runs of each level: the second must take the same frames as the first.
BENCHMARK(BM_AutoplayLevel)
    ->ArgsProduct({{0, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}})
    ->ArgNames({"mode", "level"})  // mode 0 farming, 1 wheat
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The whole campaign, both modes, each level from a fresh store.
void BM_AutoplayAllLevels(benchmark::State& state) {
    bootOnce();
    double game = 0.0, wall = 0.0, load = 0.0;
    int won = 0;
    for (auto _ : state) {
        for (const char* mode : {"farming", "wheat"})
            for (int level = 1; level <= 10; ++level) {
                fw::AutoplayResult r = fw::autoplay(mode, level, {});
                won += r.won;
                game += r.gameSeconds;
                wall += r.wallSeconds;
                load += r.loadWallSeconds;
            }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["levels_won"] = runs > 0 ? won / runs : 0.0;
    state.counters["game_s"] = runs > 0 ? game / runs : 0.0;
    state.counters["x_realtime"] = wall > load ? game / (wall - load) : 0.0;
    state.counters["x_with_load"] = wall > 0.0 ? game / wall : 0.0;
}
BENCHMARK(BM_AutoplayAllLevels)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
