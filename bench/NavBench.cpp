// Navigation on a city the size of the gameplay one (400 x 400 units, 100 blocks, parked cars): the bake,
// one crowd update of 200 and of 2,000 walking agents against DetourCrowd's own update of the same crowd,
// and one nearest-point query against Detour's findNearestPoly, with heap allocations per call (operator
// new from our code, and Detour's allocator) in steady state. Baselines and ours run in turns
// (bench/Turns.h).
//
//   build/h-nav-rel/bench/skyhook_bench --benchmark_filter=Nav
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <vector>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCrowd.h>

#include "bench/AllocCounter.h"
#include "bench/Turns.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/nav/Nav.h"
#include "platform/engine/nav/NavAgent.h"
#include "platform/engine/nav/NavSurface.h"
#include "platform/engine/nav/NavWorld.h"

using namespace sky;

namespace {

// Detour allocates through its own hooks, not operator new: count those too.
std::atomic<uint64_t> g_detourAllocs{0};
void* countedAlloc(size_t n, dtAllocHint) {
    g_detourAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void countedFree(void* p) {
    std::free(p);
}
const bool g_hooked = [] {
    dtAllocSetCustom(countedAlloc, countedFree);
    return true;
}();

NavSurface* surface(Scene& s, Vec3 at, Vec3 size, bool walkable, float yaw = 0) {
    Object* o = s.createObject(walkable ? "floor" : "block");
    o->setPosition(at);
    o->setEulerAngles({0, yaw, 0});
    auto* n = o->addComponent<NavSurface>();
    n->size = size;
    n->walkable = walkable;
    return n;
}

// Streets between 10 x 10 blocks of buildings, a raised plaza now and then, cars parked at random angles.
std::unique_ptr<Scene> city() {
    auto s = std::make_unique<Scene>("city");
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> side(24, 30), height(10, 60), u(-200, 200), yaw(0, 360);
    surface(*s, {0, 0, 0}, {400, 0, 400}, true);
    for (int bx = 0; bx < 10; ++bx)
        for (int bz = 0; bz < 10; ++bz) {
            const Vec3 c(-180.f + 40.f * static_cast<float>(bx), 0, -180.f + 40.f * static_cast<float>(bz));
            if ((bx * 10 + bz) % 7 == 3) {
                surface(*s, c + Vec3(0, 0.15f, 0), {26, 0.3f, 26}, true);
            } else {
                const float h = height(rng);
                surface(*s, c + Vec3(0, h / 2, 0), {side(rng), h, side(rng)}, false);
            }
        }
    for (int i = 0; i < 300; ++i) surface(*s, {u(rng), 0.75f, u(rng)}, {2, 1.5f, 4.5f}, false, yaw(rng));
    return s;
}

NavWorld& liveCity() {
    Log::setEcho(false);
    Engine::start({});
    NavWorld::setCacheDir("");
    Engine::setScene(city());
    return Engine::scene()->system<NavWorld>();
}

Vec3 randomOnMesh(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-195, 195);
    NavHit hit;
    while (!Nav::samplePosition({u(rng), 0, u(rng)}, 6, hit, 1)) {
    }
    return hit.position;
}

void NavBake(benchmark::State& state) {
    liveCity();
    NavGeometry g;
    Engine::scene()->forEachObject([&](Object& o) {
        if (auto* n = o.getComponent<NavSurface>()) n->appendTo(g);
    });
    NavBakeSettings settings;
    int polygons = 0;
    size_t tiles = 0;
    for (auto _ : state) {
        NavTiles out;
        std::string err;
        if (!NavBaker::bake(g, settings, out, err)) state.SkipWithError(err.c_str());
        polygons = out.polygons;
        tiles = out.tiles.size();
    }
    state.counters["triangles"] = static_cast<double>(g.triangleCount());
    state.counters["polygons"] = polygons;
    state.counters["tiles"] = static_cast<double>(tiles);
    Engine::stop(false);
}
BENCHMARK(NavBake)->Unit(benchmark::kMillisecond)->Iterations(5);

// The settings NavWorld gives its agents and its crowd, for the baseline crowd.
dtCrowdAgentParams agentParams() {
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = 6;
    p.pathOptimizationRange = 15;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    return p;
}

void NavCrowdUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    NavWorld& w = liveCity();
    const NavMesh& mesh = *w.mesh();
    constexpr float kDt = 1.0f / 60;

    // Everyone walks from one random place to another across town.
    std::mt19937 rng(9);
    std::vector<Vec3> from, to;
    for (int i = 0; i < count; ++i) {
        from.push_back(randomOnMesh(rng));
        Vec3 t;
        do t = randomOnMesh(rng);
        while (glm::distance(t, from.back()) < 150);
        to.push_back(t);
    }

    // Baseline: DetourCrowd alone on the same mesh, the same agents going the same way.
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> raw(dtAllocCrowd(), dtFreeCrowd);
    raw->init(count, 1.0f, mesh.detour());
    dtObstacleAvoidanceParams oa = *raw->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 2;
    raw->setObstacleAvoidanceParams(0, &oa);
    const dtCrowdAgentParams p = agentParams();
    for (int i = 0; i < count; ++i) {
        const int idx = raw->addAgent(&from[static_cast<size_t>(i)].x, &p);
        dtPolyRef ref = 0;
        Vec3 at;
        if (idx >= 0 && mesh.nearest(to[static_cast<size_t>(i)], Vec3(4, 8, 4), *raw->getFilter(0), ref, at))
            raw->requestMoveTarget(idx, ref, &at.x);
    }
    for (int i = 0; i < 60; ++i) raw->update(kDt, nullptr);

    Scene& s = *Engine::scene();
    for (int i = 0; i < count; ++i) {
        Object* o = s.createObject("walker");
        o->setPosition(from[static_cast<size_t>(i)]);
        auto* a = o->addComponent<NavAgent>();
        a->setDestination(to[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < 60; ++i) w.frame(kDt);  // paths found, buffers at their working size

    // The two crowds walk side by side, an update of each in turns.
    bench::Turns turns;
    uint64_t allocs = 0, detourAllocs = 0;
    for (auto _ : state) {
        turns.round([&] { raw->update(kDt, nullptr); },
                    [&] {
                        const uint64_t a0 = bench::allocations();
                        const uint64_t d0 = g_detourAllocs.load(std::memory_order_relaxed);
                        w.frame(kDt);
                        allocs += bench::allocations() - a0;
                        detourAllocs += g_detourAllocs.load(std::memory_order_relaxed) - d0;
                    });
    }
    raw.reset();
    const double rawNs = turns.baseNs(), oursNs = turns.oursNs();
    const double n = static_cast<double>(turns.calls());
    int moving = 0;
    for (NavAgent* a : s.findAllOf<NavAgent>()) moving += glm::length(a->velocity()) > 0.5f;
    state.counters["detour_us"] = rawNs / 1000;
    state.counters["ours_us"] = oursNs / 1000;
    state.counters["ratio"] = oursNs / rawNs;
    state.counters["us_per_agent"] = oursNs / 1000 / count;
    state.counters["allocs_per_update"] = static_cast<double>(allocs) / n;
    state.counters["detour_allocs_per_update"] = static_cast<double>(detourAllocs) / n;
    state.counters["moving"] = moving;
    Engine::stop(false);
}
BENCHMARK(NavCrowdUpdate)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void NavSamplePosition(benchmark::State& state) {
    NavWorld& w = liveCity();
    const NavMesh& mesh = *w.mesh();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-200, 200), y(0, 3);
    std::vector<Vec3> points(1024);
    for (Vec3& p : points) p = Vec3(u(rng), y(rng), u(rng));
    // The pedestrians' radius: a hundredth of the mesh's diagonal.
    const float radius = glm::distance(mesh.boundsMin(), mesh.boundsMax()) / 100;

    // Baseline: Detour's findNearestPoly over the same box, same points, in turns with ours.
    const dtQueryFilter f = NavMesh::filter(1);
    const float ext[3] = {radius, radius, radius};
    bench::Turns turns(64);
    int64_t n = 0, nRaw = 0, found = 0, foundRaw = 0;
    uint64_t allocs = 0;
    NavHit hit;
    for (auto _ : state) {
        turns.round(
            [&] {
                dtPolyRef ref = 0;
                float at[3];
                mesh.query()->findNearestPoly(&points[static_cast<size_t>(nRaw++ & 1023)].x, ext, &f, &ref,
                                              at);
                foundRaw += ref != 0;
            },
            [&] {
                const uint64_t a0 = bench::allocations();
                found += Nav::samplePosition(points[static_cast<size_t>(n++ & 1023)], radius, hit, 1);
                allocs += bench::allocations() - a0;
                benchmark::DoNotOptimize(hit);
            });
    }
    const double rawNs = turns.baseNs(), oursNs = turns.oursNs();
    state.counters["detour_ns"] = rawNs;
    state.counters["ours_ns"] = oursNs;
    state.counters["ratio"] = oursNs / rawNs;
    state.counters["allocs_per_query"] = static_cast<double>(allocs) / static_cast<double>(n);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(n);
    state.counters["found_detour"] = static_cast<double>(foundRaw) / static_cast<double>(nRaw);
    Engine::stop(false);
}
BENCHMARK(NavSamplePosition);

}  // namespace
