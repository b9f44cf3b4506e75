// Engine-core benchmarks. Each reports its figure as a counter; ratios compare against a baseline measured
// in the same run, in the same process, interleaved with the thing measured so drift hits both alike.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/Turns.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneLoader.h"
#include "platform/engine/core/Time.h"

namespace sky::bench {

// ---- components under test (named Core* so they stay clear of the other benchmark files' classes)

// Opts into onFrame with the least work that still has to happen.
class CoreTicker : public Component {
    SKY_COMPONENT(CoreTicker, Component)
  public:
    int ticks = 0;
    void onFrame() override { ++ticks; }
};

// No per-frame hook at all.
class CoreIdle : public Component {
    SKY_COMPONENT(CoreIdle, Component)
  public:
    int value = 0;
};

// A target for delayed calls by name; no per-frame hook.
class CoreCaller : public Component {
    SKY_COMPONENT(CoreCaller, Component)
  public:
    int fired = 0;
    void ping() { ++fired; }
    static void reflect(Reflector<CoreCaller>& r) { r.method("ping", &CoreCaller::ping); }
};

// A component with as many reflected methods as the gameplay controller, the one called reflected last, so
// a delayed call by member pointer walks them all to find its name.
class CoreManyCaller : public Component {
    SKY_COMPONENT(CoreManyCaller, Component)
  public:
    static constexpr int kOps = 30;
    int fired = 0;
    template <int N>
    void op() {
        ++fired;
    }
    static void reflect(Reflector<CoreManyCaller>& r) { add(r, std::make_integer_sequence<int, kOps>{}); }

  private:
    template <int... N>
    static void add(Reflector<CoreManyCaller>& r, std::integer_sequence<int, N...>) {
        static const std::string names[] = {("op" + std::to_string(N))...};
        (r.method(names[N].c_str(), &CoreManyCaller::op<N>), ...);
    }
};

// A steady-state worker: ticks every frame and keeps one delayed call of its own going.
class CoreWorker : public Component {
    SKY_COMPONENT(CoreWorker, Component)
  public:
    int ticks = 0;
    int fired = 0;
    float period = 0.1f;
    void onFrame() override { ++ticks; }
    void repeat() {
        ++fired;
        invoke("repeat", period);
    }
    static void reflect(Reflector<CoreWorker>& r) { r.method("repeat", &CoreWorker::repeat); }
};

// A part of a spawned or loaded hierarchy: a few plain fields and references within the hierarchy.
class CorePart : public Component {
    SKY_COMPONENT(CorePart, Component)
  public:
    float speed = 1;
    int count = 0;
    std::string label;
    Vec3 offset{0, 0, 0};
    Handle<Object> target;
    Handle<CorePart> peer;
    static void reflect(Reflector<CorePart>& r) {
        r.field("speed", &CorePart::speed)
            .field("count", &CorePart::count)
            .field("label", &CorePart::label)
            .field("offset", &CorePart::offset)
            .field("target", &CorePart::target)
            .field("peer", &CorePart::peer);
    }
};

// Eight different classes for an object of eight components, and one that is not on it.
#define SKY_CORE_SLOT(N)                      \
    class CoreSlot##N : public Component {    \
        SKY_COMPONENT(CoreSlot##N, Component) \
                                              \
      public:                                 \
        int value = N;                        \
    };                                        \
    SKY_REGISTER(CoreSlot##N)
SKY_CORE_SLOT(0)
SKY_CORE_SLOT(1)
SKY_CORE_SLOT(2)
SKY_CORE_SLOT(3)
SKY_CORE_SLOT(4)
SKY_CORE_SLOT(5)
SKY_CORE_SLOT(6)
SKY_CORE_SLOT(7)
SKY_CORE_SLOT(8)
#undef SKY_CORE_SLOT
// A subclass of the last slot: found when its base is asked for.
class CoreSlot7b : public CoreSlot7 {
    SKY_COMPONENT(CoreSlot7b, CoreSlot7)
};
SKY_REGISTER(CoreSlot7b)

SKY_REGISTER(CoreTicker)
SKY_REGISTER(CoreIdle)
SKY_REGISTER(CoreCaller)
SKY_REGISTER(CoreWorker)
SKY_REGISTER(CorePart)

namespace {

constexpr int kComponents = 10'000;

using Clock = std::chrono::steady_clock;

template <class F>
double timeNs(F&& f) {
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// Medians, not means: a stray interrupt in one sample must not move the figure.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    auto mid = v.begin() + v.size() / 2;
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// A started engine with an empty code-built scene; stopped (killed) at the end.
struct EngineRun {
    EngineRun() {
        Log::setEcho(false);
        Engine::start({});
        Engine::setScene(std::make_unique<Scene>("bench"));
    }
    ~EngineRun() { Engine::stop(false); }
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;
    Scene& scene() { return *Engine::scene(); }
};

void frames(int n) {
    for (int i = 0; i < n; ++i) Engine::frame();
}

// ---- 1. onFrame dispatch through the engine vs a plain loop of virtual calls on the same objects

void CoreFrameDispatch(benchmark::State& state) {
    EngineRun run;
    Scene& s = run.scene();
    std::vector<Component*> plain;
    plain.reserve(kComponents);
    for (int i = 0; i < kComponents; ++i)
        plain.push_back(s.createObject("Ticker")->addComponent<CoreTicker>());
    frames(8);  // starts, and the lists at their size

    const float dt = static_cast<float>(Engine::frameTime());
    std::vector<double> engineNs, sceneNs, plainNs;
    uint64_t allocs = 0;
    for (auto _ : state) {
        AllocScope a;
        const double t = timeNs([] { Engine::frame(); });
        allocs += a.count();  // before the sample is stored: that vector grows
        engineNs.push_back(t);
        sceneNs.push_back(timeNs([&] { s.frame(dt); }));
        plainNs.push_back(timeNs([&] {
            for (Component* c : plain) c->onFrame();
        }));
    }
    int64_t ticks = 0;
    for (Component* c : plain) ticks += static_cast<CoreTicker*>(c)->ticks;
    benchmark::DoNotOptimize(ticks);

    const double e = median(engineNs), sc = median(sceneNs), p = median(plainNs);
    state.counters["engine_us"] = e / 1e3;
    state.counters["scene_us"] = sc / 1e3;
    state.counters["plain_us"] = p / 1e3;
    state.counters["ratio_engine"] = e / p;  // goal: at most 1.5
    state.counters["ratio_scene"] = sc / p;
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}
BENCHMARK(CoreFrameDispatch)->Unit(benchmark::kMicrosecond);

// ---- 2. scheduling and firing 10,000 delayed calls by name

void CoreDelayedCalls(benchmark::State& state) {
    EngineRun run;
    Scene& s = run.scene();
    std::vector<CoreCaller*> callers;
    for (int i = 0; i < kComponents; ++i)
        callers.push_back(s.createObject("Caller")->addComponent<CoreCaller>());
    frames(2);

    double scheduleNs = 0, fireNs = 0;
    int64_t frameCount = 0;
    for (auto _ : state) {
        // Due over the next 30 frames, in no particular order of scheduling.
        scheduleNs += timeNs([&] {
            for (int i = 0; i < kComponents; ++i) callers[i]->invoke("ping", float((i * 7) % 30) / 60.f);
        });
        fireNs += timeNs([&] {
            while (s.pendingInvokes() > 0) {
                Engine::frame();
                ++frameCount;
            }
        });
    }
    int64_t fired = 0;
    for (CoreCaller* c : callers) fired += c->fired;
    const double calls = double(kComponents) * double(state.iterations());
    if (fired != int64_t(calls)) state.SkipWithError("not every delayed call fired");
    state.counters["schedule_ns_per_call"] = scheduleNs / calls;
    state.counters["fire_ns_per_call"] = fireNs / calls;  // with the frames' own cost, a few percent
    state.counters["ns_per_call"] = (scheduleNs + fireNs) / calls;
    state.counters["frames"] = double(frameCount) / double(state.iterations());
    state.SetItemsProcessed(int64_t(calls));
}
BENCHMARK(CoreDelayedCalls)->Unit(benchmark::kMicrosecond);

// Scheduling 10,000 delayed calls by member pointer (the method reflected last of 30) against the same
// calls by name, in one run: the member pointer's lookup against the name's hash.
void CoreTypedDelayedCalls(benchmark::State& state) {
    EngineRun run;
    Scene& s = run.scene();
    std::vector<CoreManyCaller*> callers;
    for (int i = 0; i < kComponents; ++i)
        callers.push_back(s.createObject("Caller")->addComponent<CoreManyCaller>());
    frames(2);
    constexpr int kLast = CoreManyCaller::kOps - 1;
    const std::string lastName = "op" + std::to_string(kLast);
    double typedNs = 0, namedNs = 0;
    for (auto _ : state) {
        typedNs += timeNs([&] {
            for (CoreManyCaller* c : callers) c->invoke(&CoreManyCaller::op<kLast>, 1.f);
        });
        for (CoreManyCaller* c : callers) c->cancelInvoke();
        namedNs += timeNs([&] {
            for (CoreManyCaller* c : callers) c->invoke(lastName, 1.f);
        });
        for (CoreManyCaller* c : callers) c->cancelInvoke();
        frames(61);  // the cancelled entries leave the queue at their time
    }
    const double calls = double(kComponents) * double(state.iterations());
    state.counters["typed_ns_per_call"] = typedNs / calls;
    state.counters["named_ns_per_call"] = namedNs / calls;
    state.counters["typed_vs_named"] = typedNs / namedNs;  // goal: at most 1.5
}
BENCHMARK(CoreTypedDelayedCalls)->Unit(benchmark::kMillisecond);

// ---- 3. spawning a 50-object template, destroyed at the frame's end

// Root, 7 children, 6 grandchildren each: 50 objects, each with a part that points at its root and its
// parent's part.
Object* buildSquad(Scene& s) {
    Object* root = s.createTemplate("Squad");
    CorePart* rootPart = root->addComponent<CorePart>();
    rootPart->label = "root";
    rootPart->target = Handle<Object>(root);
    int n = 0;
    auto part = [&](Object* o, CorePart* parent) {
        CorePart* p = o->addComponent<CorePart>();
        p->speed = 0.5f * float(n);
        p->count = n++;
        p->label = "part";
        p->offset = {1, 2, 3};
        p->target = Handle<Object>(root);
        p->peer = Handle<CorePart>(parent);
        return p;
    };
    for (int i = 0; i < 7; ++i) {
        Object* child = s.createTemplate("Member", root);
        CorePart* cp = part(child, rootPart);
        for (int j = 0; j < 6; ++j) part(s.createTemplate("Limb", child), cp);
    }
    return root;
}

void CoreSpawnTemplate(benchmark::State& state) {
    EngineRun run;
    Scene& s = run.scene();
    Object* squad = buildSquad(s);

    // The copy's references must land inside the copy, or this measures the wrong thing.
    {
        Object* copy = s.instantiate(*squad);
        CorePart* leaf = copy->child(0)->child(0)->getComponent<CorePart>();
        if (leaf->target.get() != copy || leaf->peer.get() != copy->child(0)->getComponent<CorePart>()) {
            state.SkipWithError("instantiate did not remap references into the copy");
            return;
        }
        s.destroy(*copy);
        frames(2);
    }

    double spawnNs = 0, frameNs = 0;
    uint64_t allocs = 0;
    for (auto _ : state) {
        AllocScope a;
        spawnNs += timeNs([&] {
            Object* o = s.instantiate(*squad);
            benchmark::DoNotOptimize(o);
            s.destroy(*o);
        });
        allocs += a.count();
        frameNs += timeNs([] { Engine::frame(); });  // starts, then destruction at the frame's end
    }
    const double n = double(state.iterations());
    state.counters["spawn_us"] = spawnNs / n / 1e3;
    state.counters["destroy_frame_us"] = frameNs / n / 1e3;
    state.counters["spawn_allocs"] = double(allocs) / n;
    state.counters["objects"] = double(s.objectCount());  // the template only, once each copy is gone
}
BENCHMARK(CoreSpawnTemplate)->Unit(benchmark::kMicrosecond);

// A projectile: a root and nine parts (trail, sparks, light), each pointing at the root and at the root's
// part, spawned from a pooled template and destroyed at the frame's end, as a gun fires every frame.
void CoreSpawnPooled(benchmark::State& state) {
    EngineRun run;
    Scene& s = run.scene();
    Object* shot = s.createTemplate("Shot");
    shot->setPooled(true);
    CorePart* head = shot->addComponent<CorePart>();
    head->label = "shot";
    for (int i = 0; i < 9; ++i) {
        CorePart* p = s.createTemplate("Bit", shot)->addComponent<CorePart>();
        p->label = "bit";
        p->speed = float(i);
        p->target = Handle<Object>(shot);
        p->peer = Handle<CorePart>(head);
    }
    auto cycle = [&] {
        Object* o = s.instantiate(*shot, Vec3(1, 2, 3));
        benchmark::DoNotOptimize(o);
        s.destroy(*o);
        Engine::frame();
    };
    for (int i = 0; i < 8; ++i) cycle();  // warm: a copy kept, every list at its size
    uint64_t allocs = 0;
    double ns = 0;
    for (auto _ : state) {
        AllocScope a;
        ns += timeNs(cycle);
        allocs += a.count();
    }
    const double n = double(state.iterations());
    state.counters["cycle_us"] = ns / n / 1e3;            // spawn, a frame, destruction at its end
    state.counters["spawn_allocs"] = double(allocs) / n;  // goal: 0
    state.counters["objects"] = double(s.objectCount());
}
BENCHMARK(CoreSpawnPooled)->Unit(benchmark::kMicrosecond);

// ---- 4. loading a 5,000-object scene description

// Written once per process into a temporary folder, removed at exit.
struct GeneratedScene {
    static constexpr int kRoots = 1000, kChildren = 4;  // 5,000 objects
    std::filesystem::path dir;
    std::string file;

    GeneratedScene() {
        dir = std::filesystem::temp_directory_path() / ("skyhook-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        file = (dir / "Load5000.json").string();
        using json = nlohmann::json;
        const int total = kRoots * (1 + kChildren);
        int next = 0;
        auto object = [&](int id, int rootId) {
            json fields = {{"speed", 0.25 * id},
                           {"count", id},
                           {"label", "part " + std::to_string(id)},
                           {"offset", {id % 10, 1.5, -2}}};
            if (id != rootId) fields["target"] = "#o" + std::to_string(rootId);
            if (id % 3 == 0) fields["peer"] = "#c" + std::to_string((id * 7919) % total);  // also forward
            return json{
                {"name", "Obj " + std::to_string(id)},
                {"id", "o" + std::to_string(id)},
                {"position", {id % 50, 0, id / 50}},
                {"rotation", {0, (id * 37) % 360, 0}},
                {"components",
                 json::array(
                     {{{"class", "CorePart"}, {"id", "c" + std::to_string(id)}, {"fields", fields}}})}};
        };
        json objects = json::array();
        for (int r = 0; r < kRoots; ++r) {
            int rootId = next++;
            json root = object(rootId, rootId);
            root["children"] = json::array();
            for (int c = 0; c < kChildren; ++c) root["children"].push_back(object(next++, rootId));
            objects.push_back(std::move(root));
        }
        std::ofstream(file) << json{{"name", "Load5000"}, {"objects", objects}}.dump(1);
    }
    ~GeneratedScene() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void CoreLoadScene(benchmark::State& state) {
    static GeneratedScene gen;
    EngineRun run;
    double loadNs = 0;
    size_t objects = 0;
    for (auto _ : state) {
        std::string err;
        std::unique_ptr<Scene> sc;
        loadNs += timeNs([&] { sc = SceneLoader::loadFile(gen.file, gen.dir.string(), err); });
        if (!sc) {
            state.SkipWithError(err.c_str());
            return;
        }
        objects = sc->objectCount();
    }
    const double n = double(state.iterations());
    state.counters["load_ms"] = loadNs / n / 1e6;
    state.counters["us_per_object"] = loadNs / n / 1e3 / double(objects);
    state.counters["objects"] = double(objects);
}
BENCHMARK(CoreLoadScene)->Unit(benchmark::kMillisecond);

// ---- 5 and 6: a frame of one scene against a frame of another, scene by scene in turns

// Each iteration is one round: a fresh baseline scene and a fresh measured scene, each timed over blocks
// of frames (a frame is too short to time alone). Returns the two medians of the per-frame time.
struct FramePair {
    double baseNs, withNs;
};
FramePair compareFrames(benchmark::State& state, const std::function<void(Scene&)>& buildBase,
                        const std::function<void(Scene&)>& buildWith) {
    constexpr int kBlocks = 40, kPerBlock = 50;
    std::vector<double> base, with;
    auto measure = [&](const std::function<void(Scene&)>& build, std::vector<double>& out) {
        Engine::setScene(std::make_unique<Scene>("bench"));
        build(*Engine::scene());
        frames(8);
        for (int b = 0; b < kBlocks; ++b) out.push_back(timeNs([] { frames(kPerBlock); }) / kPerBlock);
    };
    for (auto _ : state) {
        measure(buildBase, base);
        measure(buildWith, with);
    }
    return {median(base), median(with)};
}

void CoreIdleComponents(benchmark::State& state) {
    EngineRun run;
    auto [empty, idle] = compareFrames(
        state, [](Scene&) {},
        [](Scene& s) {
            for (int i = 0; i < kComponents; ++i) s.createObject("Idle")->addComponent<CoreIdle>();
        });
    state.counters["empty_ns"] = empty;
    state.counters["idle_ns"] = idle;
    state.counters["ratio"] = idle / empty;  // goal: about 1.0
}
BENCHMARK(CoreIdleComponents)->Iterations(10)->Unit(benchmark::kMillisecond);

// 10,000 components that tick every frame, with and without a delayed call each that is not yet due: the
// pending calls must cost a frame next to nothing.
void CorePendingCalls(benchmark::State& state) {
    EngineRun run;
    auto workers = [](Scene& s, bool pending) {
        for (int i = 0; i < kComponents; ++i) {
            auto* w = s.createObject("Worker")->addComponent<CoreWorker>();
            if (pending) w->invoke("repeat", 1e7f + float(i));  // far from due for the whole run
        }
    };
    auto [without, with] = compareFrames(
        state, [&](Scene& s) { workers(s, false); }, [&](Scene& s) { workers(s, true); });
    if (Engine::scene()->pendingInvokes() != size_t(kComponents)) state.SkipWithError("pending calls fired");
    state.counters["without_us"] = without / 1e3;
    state.counters["with_us"] = with / 1e3;
    state.counters["ratio"] = with / without;  // goal: at most 1.1
}
BENCHMARK(CorePendingCalls)->Iterations(10)->Unit(benchmark::kMillisecond);

// ---- 7. typed component lookup on an object of eight components vs resolving a cached handle

void CoreComponentLookup(benchmark::State& state) {
    EngineRun run;
    Object* o = run.scene().createObject("Eight");
    o->addComponent<CoreSlot0>();
    o->addComponent<CoreSlot1>();
    o->addComponent<CoreSlot2>();
    o->addComponent<CoreSlot3>();
    o->addComponent<CoreSlot4>();
    o->addComponent<CoreSlot5>();
    o->addComponent<CoreSlot6>();
    o->addComponent<CoreSlot7b>();
    const Handle<CoreSlot7> cached(o->getComponent<CoreSlot7>());
    if (!cached) {
        state.SkipWithError("the eighth component is not found by its base class");
        return;
    }
    Turns last(256), missing(256), exact(256);
    for (auto _ : state) {
        auto viaHandle = [&] {
            CoreSlot7* c = cached.get();
            benchmark::DoNotOptimize(c);
        };
        last.round(viaHandle, [&] {  // the last of the eight, asked for by its base class
            benchmark::DoNotOptimize(o);
            CoreSlot7* c = o->getComponent<CoreSlot7>();
            benchmark::DoNotOptimize(c);
        });
        exact.round(viaHandle, [&] {
            benchmark::DoNotOptimize(o);
            CoreSlot7b* c = o->getComponent<CoreSlot7b>();
            benchmark::DoNotOptimize(c);
        });
        missing.round(viaHandle, [&] {  // a class that is not there: every component looked at
            benchmark::DoNotOptimize(o);
            CoreSlot8* c = o->getComponent<CoreSlot8>();
            benchmark::DoNotOptimize(c);
        });
    }
    state.counters["handle_ns"] = last.baseNs();
    state.counters["last_ns"] = last.oursNs();
    state.counters["ratio_last"] = last.ratio();  // goal: at most 2
    state.counters["ratio_exact"] = exact.ratio();
    state.counters["ratio_missing"] = missing.ratio();
}
BENCHMARK(CoreComponentLookup);

// ---- 8. heap allocations in a steady-state frame

void CoreSteadyFrameAllocs(benchmark::State& state) {
    EngineRun run;
    Scene& s = run.scene();
    constexpr int kPeriodFrames = 10;  // each worker's call fires every 10 frames: 1,000 a frame
    const float frame = static_cast<float>(Engine::frameTime());
    std::vector<CoreWorker*> workers;
    for (int i = 0; i < kComponents; ++i) {
        auto* w = s.createObject("Worker")->addComponent<CoreWorker>();
        w->period = (kPeriodFrames - 0.5f) * frame;  // half a frame short, so float rounding never skips one
        w->invoke("repeat", float(i % kPeriodFrames) * frame + 0.5f * frame);
        workers.push_back(w);
    }
    frames(4 * kPeriodFrames);  // every container at its steady size

    auto firedNow = [&] {
        int64_t f = 0;
        for (CoreWorker* w : workers) f += w->fired;
        return f;
    };
    const int64_t firedBefore = firedNow();
    uint64_t allocs = 0;
    for (auto _ : state) {
        AllocScope a;
        Engine::frame();
        allocs += a.count();
    }
    const double n = double(state.iterations());
    state.counters["allocs_per_frame"] = double(allocs) / n;  // goal: 0
    state.counters["fired_per_frame"] = double(firedNow() - firedBefore) / n;
    state.counters["pending"] = double(s.pendingInvokes());
}
BENCHMARK(CoreSteadyFrameAllocs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky::bench

// The one main of skyhook_bench; the other bench files only register benchmarks.
BENCHMARK_MAIN();
