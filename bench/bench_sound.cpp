// SPDX-License-Identifier: GPL-3.0-or-later
// The mixer's cost: one device buffer (1024 frames at 44.1 kHz, 23 ms of sound) of N
// voices, each looping, pitched, panned and ramping its gain, as the traffic's and the
// farm's voices are. Run: fw_bench --benchmark_filter=Mix
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/audio/Mixer.hpp"

namespace {

void BM_MixVoices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    fw::audio::ClipBank bank;
    std::vector<float> samples(44100);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 100) / 100.0f - 0.5f;
    bank.add(fw::audio::Clip{"loop", 44100, samples});
    fw::audio::Mixer mixer(44100, bank);
    std::vector<fw::audio::SourceState> states(static_cast<std::size_t>(voices));
    for (int v = 0; v < voices; ++v) {
        auto& s = states[static_cast<std::size_t>(v)];
        s.key = static_cast<std::uintptr_t>(100 + v);
        s.clip = "loop";
        s.loop = true;
        s.playing = true;
        s.volume = 0.1f;
    }
    std::vector<float> out(2 * 1024);
    int frame = 0;
    for (auto _ : state) {
        // Every buffer moves each voice's pitch, pan and volume, as a moving car's would.
        for (int v = 0; v < voices; ++v) {
            auto& s = states[static_cast<std::size_t>(v)];
            s.pitch = 0.9f + 0.002f * static_cast<float>((frame + v) % 100);
            s.pan = -1.0f + 0.02f * static_cast<float>((frame + 3 * v) % 100);
            s.volume = 0.05f + 0.001f * static_cast<float>((frame + v) % 50);
        }
        mixer.submit(states, 1.0f, false);
        mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * 1024 * voices);
}
BENCHMARK(BM_MixVoices)->Arg(8)->Arg(32)->Arg(64);

}  // namespace
