// Physics: our ray cast against Bullet's own on the same world, and our whole physics step (transforms in,
// one Bullet step, poses out, contact hooks) against Bullet's stepSimulation alone, in an arena of moving
// bodies and in a city of static colliders, with heap allocations per step in steady state. Baselines and
// ours run in turns (bench/Turns.h).
//
//   build/h-physics-rel/bench/skyhook_bench --benchmark_filter=Physics
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/Turns.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/SphereCollider.h"

using namespace sky;

namespace {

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

    // Baseline: Bullet's closest-hit ray test on the same world, same rays, in turns with ours.
    constexpr int kBlock = 64;
    bench::Turns turns(kBlock);
    int hits = 0, hitsRaw = 0;
    int64_t n = 0, nRaw = 0;
    uint64_t allocs = 0;
    RaycastHit hit;
    for (auto _ : state) {
        turns.round(
            [&] {
                const Ray& r = rays[nRaw++ & 1023];
                const btVector3 from(r.from.x, r.from.y, r.from.z), to(r.to.x, r.to.y, r.to.z);
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                bt.rayTest(from, to, cb);
                hitsRaw += cb.hasHit();
            },
            [&] {
                const Ray& r = rays[n++ & 1023];
                const uint64_t a0 = bench::allocations();
                hits += Physics::raycast(r.from, r.to - r.from, 60, hit, Physics::kAllLayers);
                allocs += bench::allocations() - a0;
                benchmark::DoNotOptimize(hit);
            });
    }
    const double rawNs = turns.baseNs(), oursNs = turns.oursNs();
    state.counters["bullet_ns"] = rawNs;
    state.counters["ours_ns"] = oursNs;
    state.counters["ratio"] = oursNs / rawNs;
    state.counters["allocs_per_ray"] = static_cast<double>(allocs) / static_cast<double>(n);
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(n);
    state.counters["hit_rate_bullet"] = static_cast<double>(hitsRaw) / static_cast<double>(nRaw);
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

// Every contact without loss or friction and no body ever asleep, so the scene keeps moving for good.
void bounceForever(PhysicsWorld& w) {
    w.syncTransforms();
    btCollisionObjectArray& all = w.bullet().getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        all[i]->setRestitution(1);
        all[i]->setFriction(0);
        if (btRigidBody* rb = btRigidBody::upcast(all[i]); rb && !rb->isStaticOrKinematicObject())
            rb->forceActivationState(DISABLE_DEACTIVATION);
    }
}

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
    bounceForever(w);
}

// Our whole step against Bullet's stepSimulation on the same world, a step of each in turns. Bullet's own
// steps move the bodies too; our next step takes them from there as it takes any step.
void compareSteps(benchmark::State& state, PhysicsWorld& w, const std::function<void()>& code = {}) {
    constexpr float kDt = 0.02f;
    for (int i = 0; i < 1000; ++i) w.physicsStep(kDt);  // every buffer at its working size
    bench::Turns turns;
    uint64_t allocs = 0, bulletAllocs = 0;
    BenchZone::heard = 0;
    for (auto _ : state) {
        turns.round([&] { w.bullet().stepSimulation(kDt, 0); },
                    [&] {
                        const uint64_t a0 = bench::allocations();
                        const uint64_t b0 = bench::bulletAllocations();
                        if (code) code();
                        w.physicsStep(kDt);
                        allocs += bench::allocations() - a0;
                        bulletAllocs += bench::bulletAllocations() - b0;
                    });
    }
    const double n = static_cast<double>(turns.calls());
    state.counters["bullet_us"] = turns.baseNs() / 1000;
    state.counters["ours_us"] = turns.oursNs() / 1000;
    state.counters["ratio"] = turns.ratio();
    // operator new (our code) and Bullet's own allocator, each per step.
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / n;
    state.counters["bullet_allocs_per_step"] = static_cast<double>(bulletAllocs) / n;
    state.counters["hooks_per_step"] = static_cast<double>(BenchZone::heard) / n;
    state.counters["open_pairs"] = static_cast<double>(w.openContactCount());
}

void PhysicsStep(benchmark::State& state) {
    PhysicsWorld& w = freshScene();
    arena(w);
    compareSteps(state, w);
    Engine::stop(false);
}
BENCHMARK(PhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A city block: 5,000 static colliders (buildings, kerbs, parked things) on a ground, 50 bodies bouncing
// through them without loss, and one door that code slides every step.
void PhysicsStaticCity(benchmark::State& state) {
    PhysicsWorld& w = freshScene();
    Scene& s = *Engine::scene();
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> size(0.5f, 3), jitter(-0.5f, 0.5f), v(-6, 6);
    Object* ground = s.createObject("ground");
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({400, 1, 400});
    Object* block = s.createObject("block");  // statics in a hierarchy, as a loaded city has them
    for (int i = 0; i < 5000; ++i) {
        Object* o = s.createObject("static", block);
        const float h = size(rng);
        o->setPosition({-175.f + 5.f * float(i % 70) + jitter(rng), h / 2, -175.f + 5.f * float(i / 70)});
        o->addComponent<BoxCollider>()->setSize({size(rng), h, size(rng)});
    }
    Object* door = s.createObject("door");
    door->addComponent<BoxCollider>()->setSize({2, 3, 0.2f});
    for (int i = 0; i < 50; ++i) {
        Object* o = s.createObject("body");
        o->setPosition({-170.f + 7.f * float(i % 10), 4 + float(i / 10), -170.f + 7.f * float(i / 10)});
        if (i & 1)
            o->addComponent<SphereCollider>();
        else
            o->addComponent<BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
        auto* rb = o->addComponent<RigidBody>();
        rb->setVelocity({v(rng), 0, v(rng)});
        o->addComponent<BenchZone>();
    }
    bounceForever(w);
    int tick = 0;
    compareSteps(state, w, [&] { door->setPosition({std::sin(0.05f * float(++tick)) * 3, 1.5f, 0}); });
    state.counters["colliders"] = static_cast<double>(w.colliderCount());
    Engine::stop(false);
}
BENCHMARK(PhysicsStaticCity)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
