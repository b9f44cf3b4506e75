// The living city at its reference population: 150 traffic cars and 200 pedestrians around the hero in the
// "GamePlay" scene (free mode), headless, on one core, against the same scene without them.
//
//   CityLifeFrame/0   the city with no cars and no pedestrians: the baseline of this run
//   CityLifeFrame/1   the reference population
//     ms_per_frame       wall time of a frame
//     share_of_budget    of the 3.3 ms city life may take (20% of a 16.6 ms frame)
//     vs_empty_city      against /0, measured in this run
//     steady_allocs      heap allocations in the steady frames: those in which no car struck anyone and
//                        nobody was cleared or spawned
//     event_frames, event_allocs   the other frames (a pedestrian knocked down builds its ragdoll's
//                        shapes and joints; a spawn copies a template), and their allocations
// After each run the frame's split by system and by component class is printed, per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/AllocCounter.h"
#include "game/ai/My_AI_Controller.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/SceneProfile.h"
#include "platform/engine/nav/NavAgent.h"
#include "platform/kits/traffic/TrafficSpawner.h"

namespace {

constexpr int kCars = 150;
constexpr int kPedestrians = 200;
constexpr double kBudget = 0.0033;
double emptyCityFrame = 0;  // seconds, from /0 of this run

// Objects the spawner makes are cleared beyond this from the hero; the ring is kept inside it.
void reach(sky::Scene& s, float clear) {
    for (sky::Object* t : s.templateRoots())
        for (const auto& c : t->components())
            if (const sky::FieldInfo* f = c->classInfo().field("clearDistance")) {
                std::string err;
                f->set(c.get(), sky::Value(clear), err);
            }
}

void populate(int cars, int people) {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    sky::GameConstants::activeMode = 1;
    sky::GameConstants::activeLevel = 0;
    if (!sky::Engine::loadSceneNow("GamePlay")) std::abort();
    sky::Scene& s = *sky::Engine::scene();
    auto* spawner = sky::TrafficSpawner::find(s);
    if (!spawner) std::abort();
    reach(s, 1000);
    spawner->maxVehicles = cars;
    spawner->maxHumans = people;
    spawner->minRadius = 30;
    spawner->maxRadius = 280;
    spawner->spawnsPerFrame = 64;
    for (int i = 0; i < 3000 && (spawner->currentVehicles < cars || spawner->currentHumans < people); ++i)
        sky::Engine::frame();
    if (spawner->currentVehicles < cars || spawner->currentHumans < people) {
        std::fprintf(stderr, "CityLifeFrame: only %d cars and %d pedestrians found room\n",
                     spawner->currentVehicles, spawner->currentHumans);
        std::abort();
    }
    for (int i = 0; i < 300; ++i) sky::Engine::frame();  // moving off, walking away, lights cycling
}

void printSplit(const sky::SceneProfile& p, int64_t frames) {
    std::vector<sky::SceneProfile::Entry> e = p.entries();
    std::sort(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.seconds > b.seconds; });
    std::printf("  split of a frame (us), %lld frames:\n", static_cast<long long>(frames));
    double shown = 0;
    for (const auto& x : e) {
        const double us = x.seconds / double(frames) * 1e6;
        if (us < 1) break;
        shown += us;
        std::printf("    %-40s %8.1f\n", x.name.c_str(), us);
    }
    std::printf("    %-40s %8.1f\n", "(the rest)", p.total() / double(frames) * 1e6 - shown);
}

void CityLifeFrame(benchmark::State& state) {
    const bool full = state.range(0) != 0;
    populate(full ? kCars : 0, full ? kPedestrians : 0);
    sky::Scene& s = *sky::Engine::scene();
    sky::SceneProfile profile;
    const sky::TrafficSpawner* spawner = sky::TrafficSpawner::find(s);
    // Knocked down, walking or gone: told apart after each frame, outside the timed part.
    std::vector<sky::Handle<sky::My_AI_Controller>> walkers;
    auto struck = [&walkers] {
        int n = 0;
        for (const auto& w : walkers)
            if (!w || !w->agent()) ++n;
        return n;
    };
    for (sky::My_AI_Controller* w : s.findAllOf<sky::My_AI_Controller>()) walkers.emplace_back(w);
    walkers.reserve(walkers.size() + 1);
    int64_t frames = 0, events = 0;
    uint64_t steadyAllocs = 0, eventAllocs = 0;
    double seconds = 0;
    for (auto _ : state) {
        const int downBefore = struck();
        const int cars = spawner->currentVehicles, people = spawner->currentHumans;
        const uint64_t before = sky::bench::allocations();
        const auto t0 = std::chrono::steady_clock::now();
        sky::Engine::frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const uint64_t made = sky::bench::allocations() - before;
        if (struck() != downBefore || cars != spawner->currentVehicles || people != spawner->currentHumans) {
            ++events;
            eventAllocs += made;
        } else {
            steadyAllocs += made;
        }
        ++frames;
    }
    // The split, over as many frames again with the timers on (they cost a little themselves).
    s.setProfile(&profile);
    for (int64_t i = 0; i < frames; ++i) sky::Engine::frame();
    s.setProfile(nullptr);
    const double perFrame = frames ? seconds / double(frames) : 0;
    if (!full) emptyCityFrame = perFrame;
    state.counters["ms_per_frame"] = perFrame * 1e3;
    state.counters["share_of_budget"] = full ? perFrame / kBudget : 0;
    state.counters["vs_empty_city"] = full && emptyCityFrame > 0 ? perFrame / emptyCityFrame : 1;
    state.counters["steady_allocs"] = double(steadyAllocs);
    state.counters["event_frames"] = double(events);
    state.counters["event_allocs"] = double(eventAllocs);
    printSplit(profile, frames);
    sky::Engine::stop(false);
}

}  // namespace

BENCHMARK(CityLifeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(600);
