// The city: loading it (the gameplay scene's template, made live with its physics and navigation) and an
// empty frame of it (the city alone, nothing moving).
//
//   CityLoad/0      navigation mesh from the disk cache, as every load after the first
//   CityLoad/1      navigation mesh baked, as on a fresh machine
//     share_of_budget    seconds a load takes, as a share of the one second a load may take
//     vs_json_parse      against reading and parsing the same JSON files alone, measured in this run
//   CityEmptyFrame
//     share_of_frame     of a 16.6 ms frame on one core
//     allocs_per_frame   heap allocations of a steady frame
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bench/AllocCounter.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneLoader.h"
#include "platform/engine/nav/NavWorld.h"

namespace {

namespace fs = std::filesystem;

// A scene of the city alone, beside the real templates.
std::string cityOnlyScene() {
    const fs::path dir = fs::temp_directory_path() / "skyhook-bench-city";
    fs::create_directories(dir);
    const fs::path file = dir / "CityOnly.json";
    std::ofstream(file) << R"({"name": "CityOnly", "objects": [{"template": "City"}]})";
    return file.string();
}

double parseSeconds(int reps) {
    const std::string files[] = {std::string(SKYHOOK_SCENES) + "/templates/City.json",
                                 std::string(SKYHOOK_SCENES) + "/GamePlay.json"};
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i)
        for (const auto& f : files) {
            std::ifstream in(f);
            std::stringstream ss;
            ss << in.rdbuf();
            benchmark::DoNotOptimize(nlohmann::json::parse(ss.str()));
        }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
}

void CityLoad(benchmark::State& state) {
    const bool bake = state.range(0) != 0;
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    const std::string cache = (fs::temp_directory_path() / "skyhook-bench-city" / "cache").string();
    sky::NavWorld::setCacheDir(bake ? "" : cache);
    if (!sky::Engine::loadSceneNow("GamePlay")) std::abort();  // fills the cache once
    int64_t loads = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!sky::Engine::loadSceneNow("GamePlay")) std::abort();
        ++loads;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / loads;
    state.counters["share_of_budget"] = seconds / 1.0;
    state.counters["vs_json_parse"] = seconds / parseSeconds(3);
    sky::Engine::stop(false);
    sky::NavWorld::setCacheDir(cache);
}

void CityEmptyFrame(benchmark::State& state) {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    std::string error;
    auto scene = sky::SceneLoader::loadFile(cityOnlyScene(), SKYHOOK_SCENES, error);
    if (!scene || !sky::Engine::setScene(std::move(scene))) std::abort();
    for (int i = 0; i < 240; ++i) sky::Engine::frame();  // props settle and fall asleep
    sky::bench::AllocScope allocs;
    int64_t frames = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        sky::Engine::frame();
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["share_of_frame"] = frames ? seconds / double(frames) / (1.0 / 60.0) : 0.0;
    state.counters["allocs_per_frame"] = frames ? double(allocs.count()) / double(frames) : 0.0;
    sky::Engine::stop(false);
}

}  // namespace

BENCHMARK(CityLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CityEmptyFrame)->Unit(benchmark::kMicrosecond);
