// SPDX-License-Identifier: GPL-3.0-or-later
// Saved progress: a durable write (a commit with its fsync) against a read from memory.

#include <benchmark/benchmark.h>
#include <stdint.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/store/SavedPrefs.hpp"

namespace {

// A store in a new folder under the system temp folder, removed afterwards, so the figures
// come from the same kind of disk the game saves to.
class TempStore {
  public:
    TempStore() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fw-bench-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        prefs.open(dir_);
    }
    const std::filesystem::path& dir() const { return dir_; }
    ~TempStore() {
        prefs.close();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    fw::SavedPrefs prefs;

  private:
    std::filesystem::path dir_;
};

void BM_SavedPrefsSetIntDurable(benchmark::State& state) {
    TempStore store;
    const std::string key = "coins";
    int value = 0;
    for ([[maybe_unused]] auto _ : state) store.prefs.setInt(key, ++value);
}
BENCHMARK(BM_SavedPrefsSetIntDurable);

void BM_SavedPrefsGetInt(benchmark::State& state) {
    TempStore store;
    // A store about the size a long game reaches, so the lookup is not in a near-empty table.
    for (int i = 0; i < 200; ++i) store.prefs.setInt("field." + std::to_string(i), i);
    const std::string key = "coins";
    store.prefs.setInt(key, 250);
    for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize(store.prefs.getInt(key));
}
BENCHMARK(BM_SavedPrefsGetInt);

// A start on a store of state.range(0) entries that was backed up already: the check and the
// load, without the backup copy that only follows a session that saved something.
void BM_SavedPrefsOpen(benchmark::State& state) {
    TempStore store;
    store.prefs.transaction([&] {
        for (int64_t i = 0; i < state.range(0); ++i) {
            store.prefs.setInt("field." + std::to_string(i), static_cast<int>(i));
        }
    });
    store.prefs.close();
    store.prefs.open(store.dir());  // takes the backup
    for ([[maybe_unused]] auto _ : state) {
        store.prefs.close();
        store.prefs.open(store.dir());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Sizes on both sides of where the cost of a check could step, so that growth shows: a start
// should cost the same per entry at every size.
BENCHMARK(BM_SavedPrefsOpen)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
