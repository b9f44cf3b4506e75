// The hero driving through traffic: the "GamePlay" scene (free mode) at the city's reference population
// (150 traffic cars, 200 pedestrians), headless, on one core, the hero at the wheel of the parked taxi and
// driving it up the avenue through the cars, against the same city with him standing beside it.
//
//   DrivingFrame/0   on foot by the taxi: the baseline of this run
//   DrivingFrame/1   at the wheel, full throttle, kept in his lane
//     ms_per_frame       wall time of a frame
//     vs_on_foot         against /0, measured in this run
//     vehicle_kit_ms     the vehicle kit's part of a frame: the hero's boarding component, the vehicle
//                        camera, the speed meter, the garages and their gates, and the driven car's
//                        controller (its class's time over the cars that have one)
//     of_kit_limit       vehicle_kit_ms against the 0.3 ms it may take
//     steady_allocs      heap allocations in frames where the spawner neither made nor lost anyone, nobody
//                        was knocked down and no job figure was made (the taxi's fare, 3 s after seating,
//                        and the frame after, where it starts)
//     event_frames, event_allocs   the other frames and their allocations
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "bench/AllocCounter.h"
#include "game/ai/My_AI_Controller.h"
#include "game/state/GameConstants.h"
#include "game/vehicles/DriveVehicle.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/SceneProfile.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/nav/NavAgent.h"
#include "platform/kits/traffic/CarController.h"
#include "platform/kits/traffic/TrafficSpawner.h"

namespace {

constexpr int kCars = 150;
constexpr int kPedestrians = 200;
constexpr double kKitLimit = 0.0003;
constexpr float kLane = 3.5f;  // the northbound lane of the avenue the taxi is parked on
double onFootFrame = 0;

void startCity() {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    sky::GameConstants::activeMode = 1;
    sky::GameConstants::activeLevel = 0;
    if (!sky::Engine::loadSceneNow("GamePlay")) std::abort();
    sky::Scene& s = *sky::Engine::scene();
    // Everyone the spawner makes stays: cleared only beyond the ring.
    for (sky::Object* t : s.templateRoots())
        for (const auto& c : t->components())
            if (const sky::FieldInfo* f = c->classInfo().field("clearDistance")) {
                std::string err;
                f->set(c.get(), sky::Value(1000.f), err);
            }
    auto* spawner = sky::TrafficSpawner::find(s);
    if (!spawner) std::abort();
    spawner->maxVehicles = kCars;
    spawner->maxHumans = kPedestrians;
    spawner->minRadius = 30;
    spawner->maxRadius = 280;
    spawner->spawnsPerFrame = 64;
    for (int i = 0; i < 3000 && (spawner->currentVehicles < kCars || spawner->currentHumans < kPedestrians);
         ++i)
        sky::Engine::frame();
    if (spawner->currentVehicles < kCars || spawner->currentHumans < kPedestrians) {
        std::fprintf(stderr, "DrivingFrame: only %d cars and %d pedestrians found room\n",
                     spawner->currentVehicles, spawner->currentHumans);
        std::abort();
    }
}

sky::Object& heroByTaxi(sky::Scene& s) {
    auto* taxi = static_cast<sky::Object*>(s.findId("taxi1"));
    auto* hero = static_cast<sky::Object*>(s.findId("player"));
    if (!taxi || !hero) std::abort();
    hero->setPosition(taxi->transformPoint(sky::Vec3(-2.2f, 1, 0.3f)));
    // Past the scene's start-up calls too (the reward listener, 2 s in).
    for (int i = 0; i < 30 || sky::Time::time() < 3; ++i) sky::Engine::frame();
    return *hero;
}

// Full throttle, steering back into the lane and along it.
void drive(const sky::Object& car) {
    const float x = car.position().x;
    const float steer = std::clamp(0.3f * (kLane - x) - 2 * car.forward().x, -1.f, 1.f);
    sky::Input::setAxis("Vertical", 1);
    sky::Input::setAxis("Horizontal", steer);
}

bool isKit(std::string_view name) {
    for (std::string_view k : {"DriveVehicle ", "VehicleCamera ", "SpeedMeter ", "GarageShop ", "GateMotion ",
                               "BikeController ", "VehicleControl "})
        if (name.starts_with(k)) return true;
    return false;
}

void DrivingFrame(benchmark::State& state) {
    const bool driving = state.range(0) != 0;
    startCity();
    sky::Scene& s = *sky::Engine::scene();
    sky::Object& hero = heroByTaxi(s);
    auto* boarding = hero.getComponent<sky::DriveVehicle>();
    if (!boarding) std::abort();
    if (driving) {
        if (!boarding->getIn()) std::abort();
        for (int i = 0; i < 300 && boarding->state != static_cast<int>(sky::DriveVehicle::State::Driving);
             ++i)
            sky::Engine::frame();
        if (!boarding->vehicle) std::abort();
    }
    sky::Object* car = boarding->vehicle.get();
    const sky::TrafficSpawner* spawner = sky::TrafficSpawner::find(s);
    // Passers-by the car knocks down build their ragdolls: those frames are events, told apart after each.
    std::vector<sky::Handle<sky::My_AI_Controller>> walkers;
    for (sky::My_AI_Controller* w : s.findAllOf<sky::My_AI_Controller>()) walkers.emplace_back(w);
    auto struck = [&walkers] {
        int n = 0;
        for (const auto& w : walkers)
            if (!w || !w->agent()) ++n;
        return n;
    };
    // A job figure made this frame or the one before (it starts in the next).
    sky::Ref fare = sky::GameConstants::activePassenger.ref();
    int fareFrames = 0;
    auto newFare = [&] {
        if (sky::GameConstants::activePassenger.ref() != fare) {
            fare = sky::GameConstants::activePassenger.ref();
            fareFrames = 2;
        }
        return fareFrames > 0 && fareFrames-- > 0;
    };
    int64_t frames = 0, events = 0;
    uint64_t steadyAllocs = 0, eventAllocs = 0;
    double seconds = 0;
    auto frame = [&] {
        if (car) drive(*car);
        sky::Engine::frame();
    };
    for (auto _ : state) {
        const int cars = spawner->currentVehicles, people = spawner->currentHumans, down = struck();
        const uint64_t before = sky::bench::allocations();
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const uint64_t made = sky::bench::allocations() - before;
        const bool fared = newFare();
        if (cars != spawner->currentVehicles || people != spawner->currentHumans || down != struck() ||
            fared) {
            ++events;
            eventAllocs += made;
        } else {
            steadyAllocs += made;
        }
        ++frames;
    }
    // The kit's part, over as many frames again with the timers on.
    sky::SceneProfile profile;
    s.setProfile(&profile);
    for (int64_t i = 0; i < frames; ++i) frame();
    s.setProfile(nullptr);
    double kit = 0;
    const double carsWithController = double(std::max<size_t>(1, s.findAllOf<sky::CarController>().size()));
    for (const auto& e : profile.entries()) {
        if (isKit(e.name))
            kit += e.seconds;
        else if (car && e.name.starts_with("CarController "))
            kit += e.seconds / carsWithController;
    }
    const double perFrame = frames ? seconds / double(frames) : 0;
    const double kitPerFrame = frames ? kit / double(frames) : 0;
    if (!driving) onFootFrame = perFrame;
    state.counters["ms_per_frame"] = perFrame * 1e3;
    state.counters["vs_on_foot"] = driving && onFootFrame > 0 ? perFrame / onFootFrame : 1;
    state.counters["vehicle_kit_ms"] = kitPerFrame * 1e3;
    state.counters["of_kit_limit"] = kitPerFrame / kKitLimit;
    state.counters["steady_allocs"] = double(steadyAllocs);
    state.counters["event_frames"] = double(events);
    state.counters["event_allocs"] = double(eventAllocs);
    if (car) state.counters["speed"] = car->getComponent<sky::CarController>()->speed;
    sky::Input::setAxis("Vertical", 0);
    sky::Input::setAxis("Horizontal", 0);
    sky::Engine::stop(false);
}

}  // namespace

BENCHMARK(DrivingFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(600);
