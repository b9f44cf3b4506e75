// The helicopter's frames in the real "GamePlay" scene, headless: the hero aboard, flying it with the stick
// pushed, turning, climbing and running the engine (the flight model, its rotors, exhaust, dust and sound
// stepped, the behaviour manager's flight pushing it), against an idle frame of the same scene measured in
// the same run, and the heap allocations of the flying frames: all of them, and those of steady frames (no
// object, body, collider, joint or vehicle of the city's life made or cleared in the frame or the one
// before).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/AllocCounter.h"
#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "game/vehicles/FlyBehaviour.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace {

using Clock = std::chrono::steady_clock;

// What changes when the city's life does.
size_t lifeShape(const sky::Scene& scene) {
    const sky::PhysicsWorld* physics = scene.findSystem<sky::PhysicsWorld>();
    size_t h = scene.objectCount();
    if (physics)
        h = h * 31 + physics->bodyCount() * 7 + physics->colliderCount() * 3 + physics->jointCount() +
            static_cast<size_t>(physics->vehicleBuilds()) * 131;
    return h;
}

void HeliFlightFrame(benchmark::State& state) {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    sky::GameConstants::activeMode = 1;
    sky::GameConstants::activeLevel = 0;
    if (!sky::Engine::loadSceneNow("GamePlay")) std::abort();
    sky::Scene& scene = *sky::Engine::scene();
    for (int i = 0; i < 180; ++i) sky::Engine::frame();
    const auto idleStart = Clock::now();
    for (int i = 0; i < 300; ++i) sky::Engine::frame();
    const double idle = std::chrono::duration<double>(Clock::now() - idleStart).count() / 300;

    auto* gpm = scene.findOne<sky::GamePlayManager>();
    sky::Object* heli = gpm ? gpm->heli.get() : nullptr;
    if (!heli) std::abort();
    gpm->enterHeli();
    for (int i = 0; i < 120; ++i) sky::Engine::frame();  // take-off and lift-off
    auto* fly = heli->getComponent<sky::FlyBehaviour>();
    if (!fly || !fly->fly) std::abort();
    sky::Input::setAxis("Vertical", 1);
    sky::Input::setAxis("Horizontal", 0.4f);
    sky::Input::setAxis("TurnForce", 0.5f);
    sky::Input::setAxis("Energy", 1);
    const sky::Vec3 start{242, 30, -254};
    uint64_t allocs = 0, steadyAllocs = 0;
    int64_t frames = 0, steadyFrames = 0;
    size_t objects = lifeShape(scene);
    bool lastChanged = true;
    double seconds = 0;
    for (auto _ : state) {
        if (frames % 240 == 0) {  // back over the army base now and then, to stay over the city
            state.PauseTiming();
            heli->setPosition(start);
            sky::Engine::frame();
            objects = lifeShape(scene);
            lastChanged = true;
            state.ResumeTiming();
        }
        const uint64_t a0 = sky::bench::allocations();
        const auto t0 = Clock::now();
        sky::Engine::frame();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        const uint64_t made = sky::bench::allocations() - a0;
        allocs += made;
        ++frames;
        const bool changed = lifeShape(scene) != objects;
        objects = lifeShape(scene);
        if (!changed && !lastChanged) {
            steadyAllocs += made;
            ++steadyFrames;
        }
        lastChanged = changed;
    }
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    state.counters["steady_allocs_per_frame"] =
        steadyFrames ? double(steadyAllocs) / double(steadyFrames) : 0.0;
    state.counters["vs_idle_frame"] = frames && idle > 0 ? seconds / double(frames) / idle : 0.0;
    sky::Input::reset();
    sky::Engine::stop(false);
}

}  // namespace

BENCHMARK(HeliFlightFrame)->Unit(benchmark::kMicrosecond);
