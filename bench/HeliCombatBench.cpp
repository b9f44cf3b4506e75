// The helicopter's fight over the army base in the real "GamePlay" scene, headless: a flying helicopter with
// ten turrets tracking it and firing, and twenty seeking rockets in flight at any time (each replaced from
// its pooled template when it bursts or ends), against an idle frame of the same scene measured in the same
// run, with its heap allocations once warm. And the seek alone: rockets that find nothing among 200 tagged
// objects, per rocket and frame, against the same frame without them.
//
//   budget_ratio      (frame with the fight - idle frame) / 0.2 ms: goal at most 1
//   allocs_per_frame  heap allocations a frame once the pools are warm (operator new and Bullet's): goal 0
//   extra_us          (frame with the fight - idle frame) in microseconds; cpu_extra_us the same in the
//                     thread's CPU time (less of what a busy machine's other programs take)
//   tracking          turrets following the helicopter, on average
//   seek_ns           one seek through 200 tagged objects (three tags), per rocket and frame
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>

#include "bench/AllocCounter.h"
#include "bench/CpuClock.h"
#include "game/state/GameConstants.h"
#include "game/vehicles/AILook.h"
#include "game/vehicles/Damage.h"
#include "game/vehicles/DamageManager.h"
#include "game/vehicles/MoverMissile.h"
#include "game/vehicles/WeaponAlarm.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/SphereCollider.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudget = 0.2e-3;
constexpr int kTurrets = 10;
constexpr int kRockets = 20;
constexpr int kTagged = 200;
const sky::Vec3 kHeliAt(242, 35, -232);  // over the army base's parade ground

// A seeking rocket as the helicopter's launcher spawns them, made in code so the benchmark needs no rack.
sky::Object* rocketTemplate(sky::Scene& s, bool seeker, int distanceLock) {
    sky::Object* t = s.createTemplate("BenchRocket");
    t->setPooled(true);
    t->setTag("rocket");
    t->setLayer(2);
    auto* body = t->addComponent<sky::RigidBody>();
    body->setUseGravity(false);
    t->addComponent<sky::SphereCollider>()->setRadius(0.3f);
    auto* m = t->addComponent<sky::MoverMissile>();
    m->Speed = 1500;
    m->SpeedMax = 3500;
    m->SpeedMult = 2000;
    m->Noise = {0.5f, 0.5f, 0.5f};
    m->Seeker = seeker;
    m->DistanceLock = distanceLock;
    m->TargetTag = {"Enemy", "Enemy2", "target"};
    auto* d = t->addComponent<sky::Damage>();
    d->Explosive = true;
    d->ExplosionRadius = 6;
    return t;
}

double frameTime(int n, double* cpu = nullptr) {
    const auto t0 = Clock::now();
    const double c0 = sky::bench::cpuSeconds();
    for (int i = 0; i < n; ++i) sky::Engine::frame();
    if (cpu) *cpu = (sky::bench::cpuSeconds() - c0) / n;
    return std::chrono::duration<double>(Clock::now() - t0).count() / n;
}

struct Salvo {
    std::array<sky::Handle<sky::Object>, kRockets> rockets{};
    const sky::Object* tmpl = nullptr;
    sky::Handle<sky::Object> heli;
    std::vector<std::string> tags{"Enemy", "Enemy2", "target"}, ignore{"Heli"};
    int next = 0;

    // Every rocket that burst or ended is fired again from under the helicopter, in a fan of headings down
    // towards the base, so each seeks, follows a turret or target and bursts on it or on the ground.
    void refill() {
        for (auto& r : rockets) {
            if (r.get()) continue;
            const float a = 0.61803398f * static_cast<float>(next++) * 6.2831853f;
            const sky::Quat aim = sky::eulerToQuat({25.f, std::fmod(a * 57.29578f, 360.f), 0});
            r = sky::Engine::scene()->instantiate(*tmpl, heli->position() + sky::Vec3(0, -2, 0), aim);
            // Its orders, as the helicopter's launcher gives them: its blasts spare the helicopter.
            const sky::ShotOrders orders{heli, tags, ignore, {}};
            for (const auto& c : r->components())
                if (auto* shot = dynamic_cast<sky::Shot*>(c.get())) shot->launched(orders);
        }
    }
};

void HeliCombat(benchmark::State& state) {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    sky::GameConstants::activeMode = 1;
    sky::GameConstants::activeLevel = 0;
    if (!sky::Engine::loadSceneNow("GamePlay")) std::abort();
    sky::Scene& s = *sky::Engine::scene();
    for (int i = 0; i < 120; ++i) sky::Engine::frame();

    // The helicopter parked on the pad is not the one in the fight: the turrets would track it too.
    if (sky::Object* parked = s.findWithTag("Heli")) parked->setActive(false);
    // The helicopter: a flying body with its alarm and hit points (plenty: it must last the run).
    sky::Object* heli = s.createObject("BenchHeli");
    heli->setTag("Heli");
    heli->setPosition(kHeliAt);
    auto* body = heli->addComponent<sky::RigidBody>();
    body->setUseGravity(false);
    body->setMass(2000);
    heli->addComponent<sky::BoxCollider>()->setSize({3, 3, 8});
    heli->addComponent<sky::WeaponAlarm>();
    heli->addComponent<sky::DamageManager>()->HP = 1 << 30;

    // Ten turrets in a ring below it, copies of the meadow's, all in range and too tough to fall.
    std::vector<sky::AILook*> heads = s.findAllOf<sky::AILook>();
    if (heads.empty()) std::abort();
    sky::Object* first = heads[0]->object().parent();  // the turret, its head under it
    for (int i = 0; i < kTurrets; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kTurrets;
        s.instantiate(*first, kHeliAt + sky::Vec3(std::cos(a) * 50.f, -35.f, std::sin(a) * 50.f));
    }
    for (sky::DamageManager* dm : s.findAllOf<sky::DamageManager>()) dm->HP = 1 << 30;
    double idleCpu = 0;
    const double idle = frameTime(300, &idleCpu);

    Salvo v;
    v.tmpl = rocketTemplate(s, true, 120);
    v.heli = heli;
    for (int i = 0; i < 900; ++i) {  // warm: every pool has grown to what the fight needs
        v.refill();
        sky::Engine::frame();
    }
    sky::bench::AllocScope allocs;
    int64_t frames = 0, tracking = 0;
    const auto t0 = Clock::now();
    const double c0 = sky::bench::cpuSeconds();
    for (auto _ : state) {
        v.refill();
        sky::Engine::frame();
        ++frames;
        tracking += static_cast<int64_t>(heli->getComponent<sky::WeaponAlarm>()->radarOwners.size());
    }
    const double perFrame =
        frames ? std::chrono::duration<double>(Clock::now() - t0).count() / double(frames) : 0;
    state.counters["allocs_per_frame"] =
        frames ? double(allocs.count() + allocs.bulletCount()) / double(frames) : 0.0;
    state.counters["budget_ratio"] = (perFrame - idle) / kBudget;
    state.counters["extra_us"] = (perFrame - idle) * 1e6;
    if (frames)
        state.counters["cpu_extra_us"] = ((sky::bench::cpuSeconds() - c0) / double(frames) - idleCpu) * 1e6;
    state.counters["tracking"] = frames ? double(tracking) / double(frames) : 0.0;
    sky::Engine::stop(false);
}

void HeliSeek(benchmark::State& state) {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    sky::Engine::setScene(std::make_unique<sky::Scene>("seek"));
    sky::Scene& s = *sky::Engine::scene();
    // 200 objects across the three tags a rocket seeks, all south of the rockets, which face north.
    const char* tags[] = {"Enemy", "Enemy2", "target"};
    for (int i = 0; i < kTagged; ++i) {
        sky::Object* o = s.createObject("Tagged");
        o->setTag(tags[i % 3]);
        o->setPosition({static_cast<float>(i % 20) * 3.f, 0, -10.f - static_cast<float>(i / 20) * 3.f});
    }
    for (int i = 0; i < 1000; ++i) s.createObject("Scenery");  // what a scene has besides
    sky::Engine::frame();
    const double idle = frameTime(2000);
    const sky::Object* tmpl = rocketTemplate(s, true, 1000);
    for (int i = 0; i < kRockets; ++i) {
        sky::Object* r = s.instantiate(*tmpl, sky::Vec3(static_cast<float>(i), 0, 0), sky::Quat(1, 0, 0, 0));
        r->getComponent<sky::MoverMissile>()->LifeTime = 1e9f;
        r->getComponent<sky::RigidBody>()->setIsKinematic(true);  // the seek alone, not the flight
    }
    for (int i = 0; i < 60; ++i) sky::Engine::frame();
    sky::bench::AllocScope allocs;
    int64_t frames = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        sky::Engine::frame();
        ++frames;
    }
    const double perFrame =
        frames ? std::chrono::duration<double>(Clock::now() - t0).count() / double(frames) : 0;
    state.counters["seek_ns"] = (perFrame - idle) / kRockets * 1e9;
    state.counters["allocs_per_frame"] =
        frames ? double(allocs.count() + allocs.bulletCount()) / double(frames) : 0.0;
    sky::Engine::stop(false);
}

}  // namespace

BENCHMARK(HeliCombat)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(HeliSeek)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
