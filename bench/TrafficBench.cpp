// Traffic: the driving brain's step against the rays it casts, and whole traffic frames as the population
// grows.
//
//   TrafficBrainStep
//     vs_six_raw_rays      one car's brain step (its rays cast against what a RayGroup gathered around the
//                          sensor, the decisions, the nodes) against six plain Bullet ray tests of the same
//                          rays, timed in turns; the rear ray, of negative length, is cast by the baseline
//                          (backwards, at its length) and answered at once by ours
//   TrafficFrame
//     per_car_200_us, per_car_2000_us   a frame of brains, car controllers and the physics step, per car,
//                          with 200 and with 2,000 cars (each on its own small loop of road, the city growing
//                          with them so that the crowding is the same)
//     scaling              the per-car cost at 2,000 against the one at 200
//     allocs_per_frame     heap allocations of a steady traffic frame (2,000 cars)
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/Turns.h"
#include "game/ai/AIVehicle.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneLoader.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/kits/traffic/RoadNode.h"

namespace {

namespace fs = std::filesystem;
using sky::AIVehicle;

// A square grid of `cars` traffic cars, each on a loop of four road nodes 40 m a side, 70 m apart, with a
// block beside every loop that the side rays see, on one ground.
std::string trafficScene(int cars) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cars))));
    const double spacing = 70, extent = side * spacing + 100;
    std::ostringstream o;
    o << R"({"name": "Traffic", "objects": [{"name": "Ground", "position": [0, -0.5, 0], "components": [)"
      << R"({"class": "BoxCollider", "fields": {"size": [)" << extent << ", 1, " << extent << "]}}]}";
    for (int i = 0; i < cars; ++i) {
        const double x = (i % side) * spacing - side * spacing / 2,
                     z = (i / side) * spacing - side * spacing / 2;
        const double px[4] = {x, x + 40, x + 40, x}, pz[4] = {z + 40, z + 40, z, z};
        for (int k = 0; k < 4; ++k)
            o << R"(, {"name": ")" << k + 1 << R"(", "id": "n)" << i << "_" << k << R"(", "position": [)"
              << px[k] << ", 0, " << pz[k]
              << R"(], "components": [{"class": "RoadNode", "fields": {"previousNode": "#n)" << i << "_"
              << (k + 3) % 4 << R"(", "nextNode": "#n)" << i << "_" << (k + 1) % 4
              << R"(", "widthDistance": 4}}]})";
        o << R"(, {"name": "Block", "position": [)" << x + 20 << ", 2, " << z + 20
          << R"(], "scale": [12, 4, 12], "components": [{"class": "BoxCollider"}]})";
        o << R"(, {"template": "TrafficCar", "id": "car)" << i << R"(", "position": [)" << x << ", 0, " << z
          << "]}";
    }
    o << "]}";
    const fs::path dir = fs::temp_directory_path() / "skyhook-bench-traffic";
    fs::create_directories(dir);
    const fs::path file = dir / ("Traffic" + std::to_string(cars) + ".json");
    std::ofstream(file) << o.str();
    return file.string();
}

// Loads the scene and sets every car off round its loop; returns the brains.
std::vector<AIVehicle*> startTraffic(int cars) {
    std::string error;
    auto scene = sky::SceneLoader::loadFile(trafficScene(cars), SKYHOOK_SCENES, error);
    if (!scene || !sky::Engine::setScene(std::move(scene))) std::abort();
    sky::Engine::setFrameTime(0.02);  // one physics step a frame
    sky::Engine::frame();
    std::vector<AIVehicle*> brains = sky::Engine::scene()->findAllOf<AIVehicle>();
    const std::vector<sky::RoadNode*> nodes = sky::Engine::scene()->findAllOf<sky::RoadNode>();
    for (size_t i = 0; i < brains.size(); ++i) {
        brains[i]->nextNode = &nodes[4 * i]->object();  // straight ahead, then round the loop
        brains[i]->wayMove = sky::WayMove::Right;
        brains[i]->myStatue = "PreviousPoint";
    }
    return brains;
}

}  // namespace

static void TrafficBrainStep(benchmark::State& state) {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    std::vector<AIVehicle*> brains = startTraffic(100);
    for (int i = 0; i < 100; ++i) sky::Engine::frame();  // on their way
    btDiscreteDynamicsWorld& world = sky::PhysicsWorld::of(*sky::Engine::scene()).bullet();
    sky::bench::Turns turns(4);
    size_t at = 0;
    for (auto _ : state) {
        AIVehicle& b = *brains[at];
        at = (at + 1) % brains.size();
        turns.round(
            [&] {
                for (int r = 0; r < AIVehicle::kRays; ++r) {
                    const AIVehicle::Ray ray = b.sensorRay(r);
                    const btVector3 from = sky::toBt(ray.origin);
                    const btVector3 to =
                        sky::toBt(ray.origin + glm::normalize(ray.direction) * std::abs(ray.length));
                    btCollisionWorld::ClosestRayResultCallback cb(from, to);
                    world.rayTest(from, to, cb);
                    benchmark::DoNotOptimize(cb.m_closestHitFraction);
                }
            },
            [&] { b.onPhysicsStep(); });
    }
    state.counters["vs_six_raw_rays"] = turns.ratio();
    state.counters["brain_ns"] = turns.oursNs();
    state.counters["rays_ns"] = turns.baseNs();
    sky::Engine::stop(false);
}

namespace {

// The fastest of a few blocks of frames: the least disturbed by whatever else the machine runs.
double perCarMicros(int cars, uint64_t* allocsPerFrame) {
    startTraffic(cars);
    for (int i = 0; i < 150; ++i) sky::Engine::frame();  // settled, driving, every list grown
    constexpr int kBlocks = 6, kFrames = 15;
    double best = 1e30;
    sky::bench::AllocScope scope;
    for (int b = 0; b < kBlocks; ++b) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) sky::Engine::frame();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (allocsPerFrame) *allocsPerFrame = scope.count() / (kBlocks * kFrames);
    return best / kFrames / cars * 1e6;
}

}  // namespace

static void TrafficFrame(benchmark::State& state) {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    double small = 1e30, big = 1e30;
    uint64_t allocs = 0;
    for (auto _ : state)
        for (int round = 0; round < 2; ++round) {  // in turns, so that a busy spell hits both alike
            small = std::min(small, perCarMicros(200, nullptr));
            big = std::min(big, perCarMicros(2000, &allocs));
        }
    state.counters["per_car_200_us"] = small;
    state.counters["per_car_2000_us"] = big;
    state.counters["scaling"] = big / small;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs);
    sky::Engine::stop(false);
}

BENCHMARK(TrafficBrainStep)->Unit(benchmark::kNanosecond);
BENCHMARK(TrafficFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
