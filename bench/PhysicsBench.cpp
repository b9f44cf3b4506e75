// Physics: our ray cast against Bullet's own on the same world, and our whole physics step (transforms in,
// one Bullet step, poses out, contact hooks) against Bullet's stepSimulation alone, with heap allocations
// per step in steady state.
//
//   build/h-physics-rel/bench/skyhook_bench --benchmark_filter=Physics
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/AllocCounter.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/SphereCollider.h"

using namespace sky;

namespace {

using Clock = std::chrono::steady_clock;

// Bullet allocates through its own hooks, not operator new: count those too.
std::atomic<uint64_t> g_bulletAllocs{0};
void* countedAlloc(size_t n) {
    g_bulletAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void countedFree(void* p) {
    std::free(p);
}
const bool g_hooked = [] {
    btAlignedAllocSetCustom(countedAlloc, countedFree);
    return true;
}();

double nsSince(Clock::time_point t0, int64_t n) {
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(n);
}

PhysicsWorld& freshScene() {
    Log::setEcho(false);
    Engine::start({});
    Engine::setScene(std::make_unique<Scene>("bench"));
    return PhysicsWorld::of(*Engine::scene());
}

struct Ray {
    Vec3 from, to;
};

// 2,000 static boxes over a 200 x 200 block, each ray 60 units across it at head height.
std::vector<Ray> cityOfBoxes(PhysicsWorld& w) {
    Scene& s = *Engine::scene();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-100, 100), size(1, 6);
    for (int i = 0; i < 2000; ++i) {
        Object* o = s.createObject("box");
        o->setPosition({u(rng), size(rng), u(rng)});
        o->addComponent<BoxCollider>()->setSize({size(rng), size(rng) * 2, size(rng)});
    }
    w.syncTransforms();
    std::vector<Ray> rays(1024);
    std::uniform_real_distribution<float> angle(0, 6.2831853f);
    for (Ray& r : rays) {
        r.from = {u(rng), 1.5f, u(rng)};
        const float a = angle(rng);
        r.to = r.from + Vec3(std::cos(a), 0, std::sin(a)) * 60.f;
    }
    return rays;
}

void PhysicsRaycast(benchmark::State& state) {
    const bool autoSync = state.range(0) == 1;
    PhysicsWorld& w = freshScene();
    const std::vector<Ray> rays = cityOfBoxes(w);
    Physics::setAutoSyncTransforms(autoSync);
    btDiscreteDynamicsWorld& bt = w.bullet();

    // Baseline: Bullet's closest-hit ray test on the same world, same rays.
    constexpr int kBaseline = 200000;
    int hitsRaw = 0;
    auto t0 = Clock::now();
    for (int i = 0; i < kBaseline; ++i) {
        const Ray& r = rays[i & 1023];
        const btVector3 from(r.from.x, r.from.y, r.from.z), to(r.to.x, r.to.y, r.to.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        bt.rayTest(from, to, cb);
        hitsRaw += cb.hasHit();
    }
    const double rawNs = nsSince(t0, kBaseline);

    int hits = 0;
    int64_t n = 0;
    uint64_t allocs = 0;
    RaycastHit hit;
    t0 = Clock::now();
    for (auto _ : state) {
        const Ray& r = rays[n++ & 1023];
        const uint64_t a0 = bench::allocations();
        hits += Physics::raycast(r.from, r.to - r.from, 60, hit, Physics::kAllLayers);
        allocs += bench::allocations() - a0;
        benchmark::DoNotOptimize(hit);
    }
    const double oursNs = nsSince(t0, n);
    state.counters["bullet_ns"] = rawNs;
    state.counters["ours_ns"] = oursNs;
    state.counters["ratio"] = oursNs / rawNs;
    state.counters["allocs_per_ray"] = static_cast<double>(allocs) / static_cast<double>(n);
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(n);
    state.counters["hit_rate_bullet"] = static_cast<double>(hitsRaw) / kBaseline;
    Physics::setAutoSyncTransforms(true);
    Engine::stop(false);
}
// 1: queries take in moved transforms themselves (the default); 0: the caller synchronises.
BENCHMARK(PhysicsRaycast)->Arg(1)->Arg(0);

// Counts what the hooks hear, as a game component would look at the other side.
class BenchZone : public Component {
    SKY_COMPONENT(BenchZone, Component)
  public:
    static inline int64_t heard = 0;
    void onTriggerEnter(Collider& o) override { heard += o.isTrigger() ? 0 : 1; }
    void onTriggerStay(Collider& o) override { heard += o.isTrigger() ? 0 : 1; }
    void onTriggerExit(Collider& o) override { heard += o.isTrigger() ? 0 : 1; }
    void onCollisionEnter(const Collision& c) override { heard += static_cast<int64_t>(c.contacts.size()); }
};

// 500 bodies bouncing without loss inside a closed arena, through 200 trigger volumes.
void arena(PhysicsWorld& w) {
    Scene& s = *Engine::scene();
    constexpr float kHalf = 30;
    struct Wall {
        Vec3 at, size;
    };
    const Wall walls[6] = {{{kHalf + 1, 0, 0}, {2, 64, 64}}, {{-kHalf - 1, 0, 0}, {2, 64, 64}},
                           {{0, kHalf + 1, 0}, {64, 2, 64}}, {{0, -kHalf - 1, 0}, {64, 2, 64}},
                           {{0, 0, kHalf + 1}, {64, 64, 2}}, {{0, 0, -kHalf - 1}, {64, 64, 2}}};
    for (const Wall& wall : walls) {
        Object* o = s.createObject("wall");
        o->setPosition(wall.at);
        o->addComponent<BoxCollider>()->setSize(wall.size);
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-kHalf + 2, kHalf - 2), v(-8, 8);
    for (int i = 0; i < 200; ++i) {
        Object* o = s.createObject("zone");
        o->setPosition({u(rng), u(rng), u(rng)});
        auto* c = o->addComponent<BoxCollider>();
        c->setSize({3, 3, 3});
        c->setIsTrigger(true);
        o->addComponent<BenchZone>();
    }
    for (int i = 0; i < 500; ++i) {
        Object* o = s.createObject("body");
        o->setPosition({u(rng), u(rng), u(rng)});
        if (i & 1)
            o->addComponent<SphereCollider>();
        else
            o->addComponent<BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
        auto* rb = o->addComponent<RigidBody>();
        rb->setUseGravity(false);
        rb->setAngularDrag(0);
        rb->setVelocity({v(rng), v(rng), v(rng)});
        o->addComponent<BenchZone>();
    }
    w.syncTransforms();
    btCollisionObjectArray& all = w.bullet().getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        all[i]->setRestitution(1);
        all[i]->setFriction(0);
        if (btRigidBody* rb = btRigidBody::upcast(all[i]); rb && !rb->isStaticOrKinematicObject())
            rb->forceActivationState(DISABLE_DEACTIVATION);
    }
}

void PhysicsStep(benchmark::State& state) {
    PhysicsWorld& w = freshScene();
    arena(w);
    constexpr float kDt = 0.02f;
    for (int i = 0; i < 1000; ++i) w.physicsStep(kDt);  // every buffer at its working size

    // Baseline: Bullet alone on the same world.
    constexpr int kBaseline = 300;
    auto t0 = Clock::now();
    for (int i = 0; i < kBaseline; ++i) w.bullet().stepSimulation(kDt, 0);
    const double rawNs = nsSince(t0, kBaseline);
    for (int i = 0; i < 20; ++i) w.physicsStep(kDt);  // back in step with the objects

    int64_t n = 0;
    uint64_t allocs = 0, bulletAllocs = 0;
    BenchZone::heard = 0;
    t0 = Clock::now();
    for (auto _ : state) {
        const uint64_t a0 = bench::allocations(), b0 = g_bulletAllocs.load(std::memory_order_relaxed);
        w.physicsStep(kDt);
        allocs += bench::allocations() - a0;
        bulletAllocs += g_bulletAllocs.load(std::memory_order_relaxed) - b0;
        ++n;
    }
    const double oursNs = nsSince(t0, n);
    state.counters["bullet_us"] = rawNs / 1000;
    state.counters["ours_us"] = oursNs / 1000;
    state.counters["ratio"] = oursNs / rawNs;
    // operator new (our code) and Bullet's own allocator, each per step.
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(n);
    state.counters["bullet_allocs_per_step"] = static_cast<double>(bulletAllocs) / static_cast<double>(n);
    state.counters["hooks_per_step"] = static_cast<double>(BenchZone::heard) / static_cast<double>(n);
    state.counters["open_pairs"] = static_cast<double>(w.openContactCount());
    Engine::stop(false);
}
BENCHMARK(PhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
