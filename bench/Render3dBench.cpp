// The 3D pass's work on the CPU: gathering what a camera draws from 2,000 city boxes and 200 characters
// around the camera (culled, sorted, batched), against the walk the window used to make: every object of
// the scene, its renderer looked up by type and its matrix built, with nothing left out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bench/AllocCounter.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render3d/Camera.h"
#include "platform/engine/render3d/MeshRenderer.h"
#include "platform/engine/render3d/RenderQueue.h"
#include "platform/engine/render3d/SkinnedMeshRenderer.h"

using namespace sky;

namespace {

using Clock = std::chrono::steady_clock;

Camera& cityWithCrowd() {
    Log::setEcho(false);
    Engine::start({});
    Engine::setScene(std::make_unique<Scene>("bench"));
    Scene& s = *Engine::scene();
    Object* city = s.createObject("City");
    for (int i = 0; i < 2000; ++i) {
        Object* b = s.createObject("Building", city);
        b->setPosition({float(i % 45) * 13.f - 290.f, 10.f, float(i / 45) * 13.f - 290.f});
        b->setLocalScale({8, 20, 8});
        b->addComponent<MeshRenderer>();
    }
    Object* crowd = s.createObject("Crowd");
    for (int i = 0; i < 200; ++i) {
        const float r = 3.f + 42.f * std::sqrt((i + 0.5f) / 200.f), a = 2.4f * float(i);
        Object* c = s.createObject("Character", crowd);
        c->setPosition({r * std::cos(a), 1.f, r * std::sin(a)});
        c->addComponent<SkinnedMeshRenderer>();
    }
    Object* eye = s.createObject("Camera");
    eye->setPosition({0, 3, -6});
    auto* cam = eye->addComponent<Camera>();
    cam->farClip = 400.f;
    Engine::frame();
    return *cam;
}

// The old pass's CPU side, without its GL calls.
void walk(const Object& o, const glm::mat4& viewProj, float& sink) {
    if (!o.activeSelf()) return;
    if (const Renderer* r = o.getComponent<Renderer>(); r && r->enabled()) {
        const glm::mat4 mvp = viewProj * o.localToWorld();
        sink += mvp[3][2] + r->color().x;
    }
    for (const Object* c : o.children()) walk(*c, viewProj, sink);
}

void Render3dQueue(benchmark::State& state) {
    Camera& cam = cityWithCrowd();
    const Scene& scene = cam.scene();
    const RenderQueue::View view = RenderQueue::View::of(cam, {1280, 720});
    RenderQueue queue;
    queue.build(scene, view);  // lists at their size
    double oursNs = 0, walkNs = 0;
    int64_t rounds = 0;
    float sink = 0;
    sky::bench::AllocScope allocs;
    uint64_t ourAllocs = 0;
    for (auto _ : state) {
        // Interleaved, so a busy machine slows both alike.
        allocs.reset();
        auto t0 = Clock::now();
        queue.build(scene, view);
        oursNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        ourAllocs += allocs.count();
        benchmark::DoNotOptimize(queue.instances().data());
        t0 = Clock::now();
        for (const Object* root : scene.roots()) walk(*root, view.viewProj, sink);
        walkNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        ++rounds;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["ratio"] = oursNs / walkNs;
    state.counters["drawn"] = double(queue.instances().size());
    state.counters["batches"] = double(queue.batches().size());
    state.counters["allocs"] = double(ourAllocs) / double(rounds);
    state.counters["queue_us"] = oursNs / double(rounds) / 1000.0;
    Engine::stop(false);
}

}  // namespace

BENCHMARK(Render3dQueue)->Unit(benchmark::kMicrosecond);
