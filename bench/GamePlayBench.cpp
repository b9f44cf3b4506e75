// A gameplay frame of the real "GamePlay" scene, headless, as a share of a 16.6 ms frame on one core.
// Heap allocations are counted apart for steady frames and for event frames: a frame where the city's life
// changed (a car or pedestrian spawned or cleared, a knock-down building its ragdoll's joints, a car's
// vehicle set up on its first live step), and the frame after one, since a new copy's parts are set up on
// their first step. A steady frame should allocate nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <tuple>

#include "bench/AllocCounter.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace {

void startLevel(int mode, int level) {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    sky::GameConstants::activeMode = mode;
    sky::GameConstants::activeLevel = level;
    sky::Prefs::setInt("currency", 1234);
    if (!sky::Engine::loadSceneNow("GamePlay")) std::abort();
    // Past the start steps and the scheduled set-up (the reward listener is asked for 2 s in).
    for (int i = 0; i < 180; ++i) sky::Engine::frame();
}

// What changes when the city's life does: objects in the scene, bodies, colliders, joints and vehicles set
// up in physics.
std::tuple<size_t, size_t, size_t, size_t, uint64_t> lifeShape() {
    const sky::Scene* scene = sky::Engine::scene();
    if (!scene) return {};
    const sky::PhysicsWorld* physics = scene->findSystem<sky::PhysicsWorld>();
    if (!physics) return {scene->objectCount(), 0, 0, 0, 0};
    return {scene->objectCount(), physics->bodyCount(), physics->colliderCount(), physics->jointCount(),
            physics->vehicleBuilds()};
}

void GamePlayFrame(benchmark::State& state) {
    startLevel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    sky::bench::AllocScope allocs;
    int64_t frames = 0, eventFrames = 0;
    uint64_t steadyAllocs = 0, eventAllocs = 0;
    auto shape = lifeShape();
    bool lastWasEvent = false;
    // Frames where each part of the shape changed (objects, bodies, colliders, joints, vehicle builds), so
    // a rise in event frames shows at once what keeps changing.
    int64_t changedBy[5] = {};
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const uint64_t before = sky::bench::allocations();
        sky::Engine::frame();
        const uint64_t made = sky::bench::allocations() - before;
        const auto now = lifeShape();
        const bool changed = now != shape;
        if (changed) {
            changedBy[0] += std::get<0>(now) != std::get<0>(shape);
            changedBy[1] += std::get<1>(now) != std::get<1>(shape);
            changedBy[2] += std::get<2>(now) != std::get<2>(shape);
            changedBy[3] += std::get<3>(now) != std::get<3>(shape);
            changedBy[4] += std::get<4>(now) != std::get<4>(shape);
        }
        shape = now;
        if (changed || lastWasEvent) {
            ++eventFrames;
            eventAllocs += made;
        } else {
            steadyAllocs += made;
        }
        lastWasEvent = changed;
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const int64_t steadyFrames = frames - eventFrames;
    state.counters["allocs_per_frame"] = frames ? double(allocs.count()) / double(frames) : 0.0;
    state.counters["steady_allocs_per_frame"] =
        steadyFrames ? double(steadyAllocs) / double(steadyFrames) : 0.0;
    state.counters["event_allocs_per_frame"] = eventFrames ? double(eventAllocs) / double(eventFrames) : 0.0;
    state.counters["event_frame_share"] = frames ? double(eventFrames) / double(frames) : 0.0;
    const char* kinds[5] = {"objects", "bodies", "colliders", "joints", "vehicles"};
    for (int k = 0; k < 5; ++k)
        state.counters[std::string("changed_") + kinds[k]] =
            frames ? double(changedBy[k]) / double(frames) : 0.0;
    state.counters["share_of_frame"] = frames ? seconds / double(frames) / (1.0 / 60.0) : 0.0;
    sky::Engine::stop(false);
}

}  // namespace

// Arguments: mode (1 free, 2 story), level: 1 two ice monsters, 8 five gangsters (three brawlers, two of the
// character kit), 13 five robot gorillas.
BENCHMARK(GamePlayFrame)
    ->Args({2, 1})
    ->Args({2, 8})
    ->Args({2, 13})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);
