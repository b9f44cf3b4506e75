// Engaged enemies on the city's mesh: brawlers and robots, half and half, all chasing and attacking the
// hero as he circles a square (robots fire their volleys, brawlers swing), measured as the enemies' own
// frame: every brain's onFrame, the crowd update and the delayed calls their rhythm runs on, on one
// core. The baseline, in turns on the same world, is the crowd alone with a bare loop re-aiming every
// agent at the hero each frame. Figures: the medians of each, per agent, and heap allocations per frame
// of ours (the shots come from a pooled template, so a warm volley makes nothing new).
//
//   build/release/bench/skyhook_bench --benchmark_filter=Enemies
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/AllocCounter.h"
#include "game/ai/EnemyBrawler.h"
#include "game/ai/RobotController.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneLoader.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/nav/NavAgent.h"
#include "platform/engine/nav/NavWorld.h"
#include "platform/kits/character/Character.h"

using namespace sky;

namespace {

constexpr float kDt = 1.0f / 60;
const Vec3 kSquare{0, 1, -30};  // the hero's start in the gameplay scene: open, walkable ground

// The city, the hero and `count` enemies in rings around him, as a scene file the loader reads with the
// real templates.
std::string fieldFile(int count) {
    std::string objects = R"({"template": "City"},
  {"name": "Hero", "id": "hero", "tag": "Player", "layer": 8, "position": [0, 1, -30],
   "children": [{"name": "AimPoint", "position": [0, 0.4, 0]}],
   "components": [
    {"class": "RigidBody", "fields": {"mass": 70, "freezeRotation": true, "isKinematic": true}},
    {"class": "CapsuleCollider", "fields": {"radius": 0.4, "height": 2}},
    {"class": "HeroController", "fields": {"health": 2000000000, "maxHealth": 2000000000}}]})";
    for (int i = 0; i < count; ++i) {
        const float a = 2.39996f * static_cast<float>(i);  // the golden angle: an even spread
        const float r = 8 + static_cast<float>(i % 6) * 3;
        char line[160];
        std::snprintf(line, sizeof line, ",\n  {\"template\": \"%s\", \"position\": [%.2f, 1, %.2f]}",
                      i % 2 ? "Robot" : "Brawler", kSquare.x + r * std::cos(a), kSquare.z + r * std::sin(a));
        objects += line;
    }
    const auto path = std::filesystem::temp_directory_path() /
                      ("skyhook_enemies_" + std::to_string(getpid()) + "_" + std::to_string(count) + ".json");
    std::ofstream(path) << "{\"name\": \"EnemyField\", \"objects\": [\n  " << objects << "\n]}\n";
    return path.string();
}

struct Field {
    Object* hero = nullptr;
    std::vector<EnemyBrawler*> brawlers;
    std::vector<RobotController*> robots;
    std::vector<NavAgent*> agents;
    float accumulator = 0;
    int64_t frame = 0;
};

bool open(int count, Field& f) {
    Log::setEcho(false);
    Engine::start({SKYHOOK_SCENES, ""});
    const std::string file = fieldFile(count);
    std::string error;
    auto scene = SceneLoader::loadFile(file, SKYHOOK_SCENES, error);
    std::filesystem::remove(file);
    if (!scene || !Engine::setScene(std::move(scene))) return false;
    Engine::frame();
    Scene& s = *Engine::scene();
    f.hero = static_cast<Object*>(s.findId("hero"));
    f.brawlers = s.findAllOf<EnemyBrawler>();
    f.robots = s.findAllOf<RobotController>();
    for (NavAgent* a : s.findAllOf<NavAgent>()) {
        a->warp(a->object().position());  // onto the mesh where each stands
        f.agents.push_back(a);
    }
    // Engaged from the start, wherever they stand.
    for (EnemyBrawler* b : f.brawlers) b->playerDetected = true;
    for (RobotController* r : f.robots) r->playerDetected = true;
    return f.hero && static_cast<int>(f.brawlers.size() + f.robots.size()) == count;
}

// One frame of the scene as the engine runs it, with the enemies' share (`core`) timed; the rest (physics,
// animation, the late frame, removals) runs untimed. Returns nanoseconds of the core and adds its heap
// allocations to `allocs`.
template <class Core>
double step(Field& f, Core&& core, uint64_t& allocs) {
    Scene& s = *Engine::scene();
    Time::beginFrame(kDt);
    ++f.frame;
    const float t = static_cast<float>(f.frame) * kDt * 0.4f;
    f.hero->setPosition(kSquare + Vec3(5 * std::cos(t), 0, 5 * std::sin(t)));
    s.runStarts();
    f.accumulator += kDt;
    while (f.accumulator >= Time::fixedDeltaTime()) {
        f.accumulator -= Time::fixedDeltaTime();
        s.physicsStep(Time::fixedDeltaTime());
    }
    const uint64_t a0 = bench::allocations();
    const auto t0 = std::chrono::steady_clock::now();
    core();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    allocs += bench::allocations() - a0;
    s.lateFrame(kDt);
    s.flushDestroyed();
    return ns;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

void Enemies(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Field f;
    if (!open(count, f)) {
        state.SkipWithError("the enemy field did not load");
        Engine::stop(false);
        return;
    }
    NavWorld& nav = Engine::scene()->system<NavWorld>();
    Scene& s = *Engine::scene();
    auto crowdOnly = [&] {
        const Vec3 at = f.hero->position();
        for (NavAgent* a : f.agents) a->setDestination(at);
        nav.frame(kDt);
    };
    auto enemies = [&] {
        for (EnemyBrawler* b : f.brawlers) b->onFrame();
        for (RobotController* r : f.robots) r->onFrame();
        nav.frame(kDt);
        s.runDelayed();
    };
    // Warm: paths found, volleys under way, every pool and buffer at its working size.
    uint64_t warm = 0;
    for (int i = 0; i < 600; ++i) step(f, enemies, warm);

    std::vector<double> base, ours;
    base.reserve(1 << 16);
    ours.reserve(1 << 16);
    uint64_t baseAllocs = 0, allocs = 0;
    for (auto _ : state) {
        base.push_back(step(f, crowdOnly, baseAllocs));
        ours.push_back(step(f, enemies, allocs));
    }
    int close = 0;
    for (RobotController* r : f.robots) close += r->distance <= 12;
    for (EnemyBrawler* b : f.brawlers) close += b->distance <= 3;
    const double baseNs = median(base), oursNs = median(ours);
    state.counters["crowd_only_us"] = baseNs / 1000;
    state.counters["enemies_us"] = oursNs / 1000;
    state.counters["ratio"] = oursNs / baseNs;
    state.counters["us_per_agent"] = oursNs / 1000 / count;
    state.counters["allocs_per_frame"] =
        ours.empty() ? 0 : static_cast<double>(allocs) / static_cast<double>(ours.size());
    state.counters["in_reach"] = close;
    Engine::stop(false);
}

}  // namespace

BENCHMARK(Enemies)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
