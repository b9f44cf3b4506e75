// The hero's own frames in the real "GamePlay" scene, headless: walking the street and flying on the rope,
// each against an idle frame of the same scene measured in the same run, and their heap allocations.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/AllocCounter.h"
#include "game/hero/GrapplingHook.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/kits/character/Character.h"

namespace {

using Clock = std::chrono::steady_clock;

sky::Object* startFreeMode() {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    sky::GameConstants::activeMode = 1;
    sky::GameConstants::activeLevel = 0;
    if (!sky::Engine::loadSceneNow("GamePlay")) std::abort();
    for (int i = 0; i < 120; ++i) sky::Engine::frame();
    sky::Object* hero = sky::Engine::scene()->find("Hero");
    if (!hero) std::abort();
    return hero;
}

double idleFrameSeconds() {
    for (int i = 0; i < 60; ++i) sky::Engine::frame();
    const auto t0 = Clock::now();
    for (int i = 0; i < 300; ++i) sky::Engine::frame();
    return std::chrono::duration<double>(Clock::now() - t0).count() / 300;
}

// Before a building 14 high, the camera aimed up its wall (the window test's spot).
void aimAtWall(sky::Object& hero) {
    hero.setPosition({27, 1, -84});
    hero.setEulerAngles({0, 180, 0});
    sky::Engine::frame();
    auto* cam = sky::Engine::scene()->findOne<sky::FollowCamera>();
    cam->yaw = 180;
    cam->pitch = -25;
    sky::Engine::frame();
}

void HeroWalkFrame(benchmark::State& state) {
    sky::Object* hero = startFreeMode();
    const double idle = idleFrameSeconds();
    sky::Input::setAxis("Vertical", 1);
    sky::Input::setAxis("Horizontal", 0.3f);
    for (int i = 0; i < 30; ++i) sky::Engine::frame();
    sky::bench::AllocScope allocs;
    int64_t frames = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        if (frames % 600 == 599) {  // back to the start now and then, to stay in the street
            state.PauseTiming();
            hero->setPosition({0, 1, -30});
            sky::Engine::frame();
            allocs.reset();
            state.ResumeTiming();
        }
        sky::Engine::frame();
        ++frames;
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["allocs_per_frame"] = frames ? double(allocs.count()) / double(frames) : 0.0;
    state.counters["vs_idle_frame"] = frames && idle > 0 ? s / double(frames) / idle : 0.0;
    sky::Input::reset();
    sky::Engine::stop(false);
}

// Flights one after another, each ended at the wall and followed by a block of idle frames with the hero
// standing before the wall (the baseline, in turns with the flights, so a busy machine slows both alike).
void HeroRopeFlightFrame(benchmark::State& state) {
    sky::Object* hero = startFreeMode();
    auto* rope = hero->getComponent<sky::GrapplingHook>();
    uint64_t flightAllocs = 0, idleAllocs = 0;
    int64_t frames = 0, idleFrames = 0;
    double seconds = 0, idleSeconds = 0;
    for (auto _ : state) {
        if (!rope->isFlying) {  // a new flight: aim, idle frames, grab, wait out the hang (not measured)
            state.PauseTiming();
            sky::GameConstants::resetGrapling = true;
            sky::Engine::frame();
            sky::GameConstants::resetGrapling = false;
            aimAtWall(*hero);
            for (int i = 0; i < 10; ++i) sky::Engine::frame();  // settles on his feet
            const uint64_t ia = sky::bench::allocations();
            const auto i0 = Clock::now();
            for (int i = 0; i < 30; ++i) sky::Engine::frame();
            idleSeconds += std::chrono::duration<double>(Clock::now() - i0).count();
            idleAllocs += sky::bench::allocations() - ia;
            idleFrames += 30;
            sky::Input::tapButton("grab");
            for (int i = 0; i < 40 && !rope->isFlying; ++i) sky::Engine::frame();
            state.ResumeTiming();
        }
        const uint64_t a0 = sky::bench::allocations();
        const auto t0 = Clock::now();
        sky::Engine::frame();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        flightAllocs += sky::bench::allocations() - a0;
        ++frames;
    }
    const double idle = idleFrames ? idleSeconds / double(idleFrames) : 0.0;
    state.counters["allocs_per_frame"] = frames ? double(flightAllocs) / double(frames) : 0.0;
    state.counters["vs_idle_frame"] = frames && idle > 0 ? seconds / double(frames) / idle : 0.0;
    state.counters["idle_us"] = idle * 1e6;
    state.counters["idle_allocs_per_frame"] = idleFrames ? double(idleAllocs) / double(idleFrames) : 0.0;
    sky::Engine::stop(false);
}

}  // namespace

BENCHMARK(HeroWalkFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(HeroRopeFlightFrame)->Unit(benchmark::kMicrosecond);
