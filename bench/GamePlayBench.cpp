// A gameplay frame of the real "GamePlay" scene, headless, as a share of a 16.6 ms frame on one core.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/AllocCounter.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Prefs.h"

namespace {

void startLevel(int mode, int level) {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    sky::GameConstants::activeMode = mode;
    sky::GameConstants::activeLevel = level;
    sky::Prefs::setInt("currency", 1234);
    if (!sky::Engine::loadSceneNow("GamePlay")) std::abort();
    for (int i = 0; i < 120; ++i) sky::Engine::frame();  // past the start steps and scheduled set-up
}

void GamePlayFrame(benchmark::State& state) {
    startLevel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    sky::bench::AllocScope allocs;
    int64_t frames = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        sky::Engine::frame();
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["allocs_per_frame"] = frames ? double(allocs.count()) / double(frames) : 0.0;
    state.counters["share_of_frame"] = frames ? seconds / double(frames) / (1.0 / 60.0) : 0.0;
    sky::Engine::stop(false);
}

}  // namespace

// Arguments: mode (1 free, 2 story), level: 1 two ice monsters, 8 five gangsters (three brawlers, two of the
// character kit), 13 five robot gorillas.
BENCHMARK(GamePlayFrame)->Args({2, 1})->Args({2, 8})->Args({2, 13})->Args({1, 0})->Unit(benchmark::kMicrosecond);
