// A city job's frame in the real "GamePlay" scene, headless: the hero at the wheel of the taxi, the job's
// clock running and its passenger walking up to the car, against a frame of the same scene with the hero
// seated and no job yet, measured in the same run; and the heap allocations of each. /1 with the city's
// traffic and pedestrians, /0 without them.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/AllocCounter.h"
#include "game/state/GameConstants.h"
#include "game/vehicles/Civilian.h"
#include "game/vehicles/DriveVehicle.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/kits/traffic/TrafficSpawner.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Measured {
    double seconds = 0;
    uint64_t allocs = 0;
};

Measured frames(int n) {
    sky::bench::AllocScope allocs;
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) sky::Engine::frame();
    return {std::chrono::duration<double>(Clock::now() - t0).count() / n, allocs.count()};
}

void CityJobFrame(benchmark::State& state) {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    sky::GameConstants::activeMode = 1;
    sky::GameConstants::activeLevel = 0;
    if (!sky::Engine::loadSceneNow("GamePlay")) std::abort();
    sky::Scene& scene = *sky::Engine::scene();
    // Without the city's life (its spawns and clearances allocate): what is left is the driven car's and the
    // job's.
    if (state.range(0) == 0)
        for (auto* spawner : scene.findAllOf<sky::TrafficSpawner>()) spawner->setEnabled(false);
    for (int i = 0; i < 60; ++i) sky::Engine::frame();
    // In at the parked taxi's door and seated; the job is offered 3 s after.
    sky::Object* hero = scene.find("Hero");
    auto* drive = hero ? hero->getComponent<sky::DriveVehicle>() : nullptr;
    if (!drive) std::abort();
    hero->setPosition({3.4f, 1, -23.7f});
    sky::Engine::frame();
    if (!drive->getIn()) std::abort();
    for (int i = 0; i < 60; ++i) sky::Engine::frame();
    const Measured idle = frames(100);  // seated, the job not yet out
    for (int i = 0; i < 120; ++i) sky::Engine::frame();
    sky::Object* passenger = sky::GameConstants::activePassenger.get();
    auto* civilian = passenger ? passenger->getComponent<sky::Civilian>() : nullptr;
    if (!civilian) std::abort();
    int64_t n = 0, allocating = 0;
    Measured job;
    for (auto _ : state) {
        if (n % 120 == 0) {  // back across the street now and then, so he never reaches the car
            state.PauseTiming();
            passenger->setPosition({12, 0, -18});
            civilian->taxiFound = true;
            sky::Engine::frame();
            state.ResumeTiming();
        }
        const uint64_t a0 = sky::bench::allocations();
        const auto t0 = Clock::now();
        sky::Engine::frame();
        job.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        const uint64_t made = sky::bench::allocations() - a0;
        job.allocs += made;
        allocating += made ? 1 : 0;
        ++n;
    }
    if (!sky::GameConstants::activePassenger.get()) state.SkipWithError("the passenger got in");
    state.counters["vs_seated_frame"] = n && idle.seconds > 0 ? job.seconds / double(n) / idle.seconds : 0.0;
    state.counters["allocs_per_frame"] = n ? double(job.allocs) / double(n) : 0.0;
    state.counters["allocating_frame_share"] = n ? double(allocating) / double(n) : 0.0;
    state.counters["seated_allocs_per_frame"] = double(idle.allocs) / 100.0;
    sky::Engine::stop(false);
}

}  // namespace

BENCHMARK(CityJobFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
