// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a big scene file: objects written out one by one (no generators), in groups of
// 50, with transforms, components, a material, template copies and path references, at
// 100, 1,000, 5,000 and 50,000 objects; and 5,000 objects made by grid generators, the way
// repetitive content is written. A first load reads the file's text and parses it: the
// loader's cache of parsed files is emptied before each one, and all a load finds from the
// ones before is what any process keeps (the class tables, registered once, and the page
// cache's copy of the file). A repeat load finds the file unchanged and reuses its parsed
// tree. "per_object" is the time of one load over its objects. And the game's start-up:
// from booting to the first frame of the farming gameplay scene.
// Run: fw_bench --benchmark_filter='Scene|StartUp'
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AssetDir.hpp"
#include "app/Boot.hpp"
#include "app/Registry.hpp"
#include "platform/core/Engine.hpp"
#include "platform/scene/ModelFile.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/scene/YamlTree.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kPerGroup = 50;  // the group object and 49 children

// Written once per process into a temporary folder, removed at exit.
class BigSceneFile {
  public:
    BigSceneFile(int objects, bool grids) {
        const int groups = objects / kPerGroup;
        std::string pattern = (fs::temp_directory_path() / "fw-bench-scene-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir_ = pattern;
        path_ = dir_ / (grids ? "grids.yaml" : "big.yaml");
        std::ostringstream out;
        out << "# generated: " << groups * kPerGroup << " objects\n"
            << "materials:\n  Grass: { color: [0.35, 0.6, 0.25, 1] }\n"
            << "templates:\n  Post:\n    tag: Post\n"
            << "    components: [{ type: Renderer, mesh: cylinder, color: [0.5, 0.4, 0.3] }]\n"
            << "objects:\n";
        for (int g = 0; g < groups && grids; ++g) {
            out << "  - name: Group" << g << "\n"
                << "    position: [" << g * 10 << ", 0, 0]\n"
                << "    components: [{ type: ChaseCamera, target: /Group" << g << "/Post_0_0 }]\n"
                << "    grid:\n      count: [7, 7]\n      spacing: [1.5, 1.5]\n"
                << "      cell: { use: Post, rotation: [0, " << (g * 7) % 360 << ", 0] }\n";
        }
        for (int g = 0; g < groups && !grids; ++g) {
            out << "  - name: Group" << g << "\n"
                << "    position: [" << g * 10 << ", 0, 0]\n"
                << "    components: [{ type: ChaseCamera, target: /Group" << g << "/Item1 }]\n"
                << "    children:\n";
            for (int i = 1; i < kPerGroup; ++i) {
                out << "      - { name: Item" << i << ", ";
                if (i % 5 == 0) {
                    out << "use: Post, position: [" << i << ", 0, " << g << "] }\n";
                } else {
                    out << "position: [" << i << ", 0, " << g << "], rotation: [0, "
                        << (i * 7) % 360
                        << ", 0], components: [{ type: Renderer, mesh: box, material: Grass }] }\n";
                }
            }
        }
        text_ = out.str();
        std::ofstream(path_, std::ios::binary) << text_;
        fw::registerEverything();
    }
    ~BigSceneFile() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& path() const { return path_; }
    const std::string& text() const { return text_; }

  private:
    fs::path dir_, path_;
    std::string text_;
};

const BigSceneFile& bigScene(int objects = 5000) {
    static std::map<int, std::unique_ptr<BigSceneFile>> files;
    auto& file = files[objects];
    if (!file) file = std::make_unique<BigSceneFile>(objects, false);
    return *file;
}
const BigSceneFile& gridScene() {
    static const BigSceneFile file(5000, true);
    return file;
}

enum class Load { First, Repeat };

// Only the load is timed: emptying the cache and dropping the loaded scene are not.
void loadScene(benchmark::State& state, const BigSceneFile& file, Load kind) {
    std::size_t objects = 0;
    fw::forgetParsedSceneFiles();
    if (kind == Load::Repeat) (void)fw::loadSceneFile(file.path());
    for (auto _ : state) {
        auto scene = fw::loadSceneFile(file.path());
        state.PauseTiming();
        objects = 0;
        scene->forEachObject([&](fw::SceneObject&) { ++objects; });
        benchmark::DoNotOptimize(scene.get());
        scene.reset();
        if (kind == Load::First) fw::forgetParsedSceneFiles();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["bytes"] = static_cast<double>(file.text().size());
    state.counters["per_object"] = benchmark::Counter(
        static_cast<double>(objects),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadSceneFile(benchmark::State& state) {
    loadScene(state, bigScene(static_cast<int>(state.range(0))), Load::First);
}
BENCHMARK(BM_LoadSceneFile)
    ->ArgName("objects")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

void BM_LoadSceneFile5000ObjectsRepeat(benchmark::State& state) {
    loadScene(state, bigScene(), Load::Repeat);
}
BENCHMARK(BM_LoadSceneFile5000ObjectsRepeat)->Unit(benchmark::kMillisecond);

void BM_LoadSceneFile5000ObjectsFromGrids(benchmark::State& state) {
    loadScene(state, gridScene(), Load::First);
}
BENCHMARK(BM_LoadSceneFile5000ObjectsFromGrids)->Unit(benchmark::kMillisecond);

void BM_LoadSceneFile5000ObjectsFromGridsRepeat(benchmark::State& state) {
    loadScene(state, gridScene(), Load::Repeat);
}
BENCHMARK(BM_LoadSceneFile5000ObjectsFromGridsRepeat)->Unit(benchmark::kMillisecond);

// The YAML reading alone (libyaml's parser into the loader's tree), to tell it apart from
// building the objects.
void BM_SceneFileYamlOnly5000Objects(benchmark::State& state) {
    const BigSceneFile& file = bigScene();
    std::size_t nodes = 0;
    for (auto _ : state) {
        auto tree = fw::yaml::parse(file.text());
        nodes = tree.nodes.size();
        benchmark::DoNotOptimize(tree.nodes.data());
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["bytes"] = static_cast<double>(file.text().size());
}
BENCHMARK(BM_SceneFileYamlOnly5000Objects)->Unit(benchmark::kMillisecond);

// A hostile file of 40,000 nested lists (80 KB): the parse stops at the nesting limit, where
// reading it all would cost the parser time growing with the square of the depth.
void BM_SceneFileYamlRefusesDeepNesting(benchmark::State& state) {
    const std::string text =
        "objects:\n  - position: " + std::string(40000, '[') + std::string(40000, ']') + "\n";
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(fw::yaml::parse(text).nodes.data());
            state.SkipWithError("the nesting was not refused");
            break;
        } catch (const fw::yaml::YamlError& e) {
            benchmark::DoNotOptimize(e.line);
        }
    }
}
BENCHMARK(BM_SceneFileYamlRefusesDeepNesting)->Unit(benchmark::kMicrosecond);

// What a start straight into a level costs before its first frame: booting (the scene
// list, an in-memory store), the start-up scene and its first frame, then the farming
// gameplay scene (with its included files) and its first frame, every file parsed anew.
void BM_StartUpToFirstGameplayFrame(benchmark::State& state) {
    fw::BootOptions options;
    options.inMemoryStore = true;
    options.memoryMB = 4096;
    for (auto _ : state) {
        fw::forgetParsedSceneFiles();
        fw::bootGame(options);
        fw::startGame();
        fw::engine().frame(1.0 / 60.0);
        fw::engine().loadNow("Gameplay");
        fw::engine().frame(1.0 / 60.0);
        benchmark::DoNotOptimize(fw::engine().scene());
    }
}
BENCHMARK(BM_StartUpToFirstGameplayFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// What the game's model files cost the first time a process reads them (a level that uses
// them all, before the cache keeps them): every committed model, read and checked anew.
void BM_ReadEveryModelFile(benchmark::State& state) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(fw::defaultAssetDir() / "models"))
        if (e.path().extension() == ".glb") files.push_back(e.path());
    std::size_t triangles = 0;
    for (auto _ : state) {
        fw::forgetModelFiles();
        triangles = 0;
        for (const auto& f : files) triangles += fw::loadModelFile(f)->triangles;
    }
    state.counters["models"] = static_cast<double>(files.size());
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_ReadEveryModelFile)->Unit(benchmark::kMillisecond);
