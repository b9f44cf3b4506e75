// Fire projectiles over the city: 100 of the snow power's ice balls in flight in the real "GamePlay"
// scene, headless, each replaced from the pooled template as soon as it bursts on a building, with their
// sweeps, contacts, bursts, lights and sounds; against an idle frame of the same scene measured in the same
// run, and their heap allocations once warm.
//
//   budget_ratio      (frame with them - idle frame) / 0.2 ms: goal at most 1
//   allocs_per_frame  heap allocations a frame once the pools are warm (operator new and Bullet's): goal 0
//   extra_us          (frame with them - idle frame) in microseconds; cpu_extra_us the same in the
//                     thread's CPU time (less of what a busy machine's other programs take)
//   bursts_per_frame  contacts that exploded a projectile, a frame
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

#include "bench/AllocCounter.h"
#include "bench/CpuClock.h"
#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/kits/fx/Fx.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kInFlight = 100;
constexpr double kBudget = 0.2e-3;

struct Volley {
    std::array<sky::Handle<sky::Object>, kInFlight> balls{};
    const sky::Object* tmpl = nullptr;
    int next = 0;
    int64_t bursts = 0;

    // Every slot whose ball burst (or is gone) gets a new one, from a ring of spots over the centre's
    // streets, flying out at a spread of headings, so they meet towers at all distances.
    void refill() {
        for (auto& b : balls) {
            sky::Object* o = b.get();
            if (o && o->activeSelf()) continue;
            if (o) ++bursts;
            const float a = 0.61803398f * static_cast<float>(next++) * 6.2831853f;
            const sky::Vec3 at(std::cos(a) * 40.f, 4.f + static_cast<float>(next % 5), std::sin(a) * 40.f);
            const sky::Quat heading = glm::angleAxis(a * 1.7f, sky::Vec3(0, 1, 0));
            b = sky::Engine::scene()->instantiate(*tmpl, at, heading);
            if (sky::Object* n = b.get()) n->destroy(15.f);
        }
    }
};

void ProjectilesInFlight(benchmark::State& state) {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    sky::GameConstants::activeMode = 1;
    sky::GameConstants::activeLevel = 0;
    if (!sky::Engine::loadSceneNow("GamePlay")) std::abort();
    for (int i = 0; i < 120; ++i) sky::Engine::frame();
    const auto* gpm = sky::Engine::scene()->findOne<sky::GamePlayManager>();
    if (!gpm || !gpm->haduKinObj) std::abort();

    for (int i = 0; i < 60; ++i) sky::Engine::frame();
    auto t0 = Clock::now();
    double c0 = sky::bench::cpuSeconds();
    for (int i = 0; i < 300; ++i) sky::Engine::frame();
    const double idle = std::chrono::duration<double>(Clock::now() - t0).count() / 300;
    const double idleCpu = (sky::bench::cpuSeconds() - c0) / 300;

    Volley v;
    v.tmpl = gpm->haduKinObj.get();
    for (int i = 0; i < 900; ++i) {  // warm: every pool has grown to what the volley needs
        v.refill();
        sky::Engine::frame();
    }
    v.bursts = 0;
    sky::bench::AllocScope allocs;
    int64_t frames = 0;
    t0 = Clock::now();
    c0 = sky::bench::cpuSeconds();
    for (auto _ : state) {
        v.refill();
        sky::Engine::frame();
        ++frames;
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    const double perFrame = frames ? s / double(frames) : 0;
    const double perFrameCpu = frames ? (sky::bench::cpuSeconds() - c0) / double(frames) : 0;
    state.counters["allocs_per_frame"] =
        frames ? double(allocs.count() + allocs.bulletCount()) / double(frames) : 0.0;
    state.counters["budget_ratio"] = (perFrame - idle) / kBudget;
    state.counters["extra_us"] = (perFrame - idle) * 1e6;
    state.counters["cpu_extra_us"] = (perFrameCpu - idleCpu) * 1e6;
    state.counters["bursts_per_frame"] = frames ? double(v.bursts) / double(frames) : 0.0;
    sky::Engine::stop(false);
}

}  // namespace

BENCHMARK(ProjectilesInFlight)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
