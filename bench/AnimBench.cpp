// Animating a crowd of rigged characters: the hero's state machine, clip sampling and blending, the bones'
// transforms and both hands' IK, for 200 characters a frame on one core, against the same scene's frame
// with the animators switched off (measured in the same run). Per character in wall time and in the thread's
// processor time (`cpu_us_per_character`), which leaves out the turns other work takes on a shared core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/AllocCounter.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/Rig.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneLoader.h"

namespace sky {

// Reaches for a point that circles in front of the character with both hands, as the rope's pull and flight
// goals do.
class AnimBenchReach : public Component {
    SKY_COMPONENT(AnimBenchReach, Component)
  public:
    float phase = 0;
    static void reflect(Reflector<AnimBenchReach>&) {}
    void onIK(int) override {
        Animator* a = getComponent<Animator>();
        phase += 0.05f;
        const Vec3 p =
            object().transformPoint({0.3f * std::sin(phase), 0.5f + 0.2f * std::cos(phase), 0.45f});
        for (Animator::IKGoal g : {Animator::IKGoal::LeftHand, Animator::IKGoal::RightHand}) {
            a->setIKPosition(g, p);
            a->setIKPositionWeight(g, 1);
            a->setIKRotation(g, object().rotation());
            a->setIKRotationWeight(g, 0.5f);
        }
    }
};
SKY_REGISTER(AnimBenchReach)

}  // namespace sky

namespace {

using namespace sky;
constexpr int kCharacters = 200;

// 200 hero rigs in a grid, as a scene file beside the real templates and controllers.
void startCrowd() {
    Log::setEcho(false);
    Engine::start({SKYHOOK_SCENES, ""});
    const std::string file = std::filesystem::temp_directory_path() / "skyhook_anim_crowd.json";
    {
        std::ofstream out(file);
        out << "{ \"name\": \"Crowd\", \"objects\": [";
        for (int i = 0; i < kCharacters; ++i) {
            out << (i ? "," : "") << "{ \"name\": \"Guy" << i << "\", \"position\": [" << (i % 20) * 2
                << ", 1, " << (i / 20) * 2 << "], \"components\": [ { \"class\": \"SkinnedMeshRenderer\" },"
                << " { \"class\": \"Rig\" }, { \"class\": \"Animator\", \"fields\": { \"controller\": "
                   "\"Hero\","
                << " \"ikPass\": true } } ], \"children\": [ { \"template\": \"HumanRig\", \"name\": "
                   "\"Body\","
                << " \"position\": [0, -1, 0] } ] }";
        }
        out << "] }";
    }
    std::string error;
    auto scene = SceneLoader::loadFile(file, SKYHOOK_SCENES, error);
    std::filesystem::remove(file);
    if (!scene || !Engine::setScene(std::move(scene))) {
        std::fprintf(stderr, "crowd scene: %s\n", error.c_str());
        std::abort();
    }
    // Walkers, runners and sprinters, some mid-way between two clips of the blend; every tenth one kicks
    // now and then, so transitions blend two states.
    int i = 0;
    for (Object* o : Engine::scene()->roots()) {
        if (!o->getComponent<Animator>()) continue;
        o->addComponent<AnimBenchReach>()->phase = 0.1f * i;
        o->getComponent<Animator>()->setFloat("InputMagnitude", 0.25f * (i % 7));
        ++i;
    }
    for (int f = 0; f < 30; ++f) Engine::frame();
}

void setAnimating(bool on) {
    for (Object* o : Engine::scene()->roots())
        if (Animator* a = o->getComponent<Animator>()) a->setEnabled(on);
}

// This thread's processor time: on a core shared with other work, the wall clock also counts the turns
// the others take.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double frameSeconds(int frames, uint64_t* allocs, double* cpu = nullptr) {
    int n = 0;
    bench::AllocScope scope;
    const double c0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    for (; n < frames; ++n) {
        if (n % 30 == 0) {
            int i = 0;
            for (Object* o : Engine::scene()->roots())
                if (Animator* a = o->getComponent<Animator>(); a && i++ % 10 == 0) a->setTrigger("kick");
        }
        Engine::frame();
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (cpu) *cpu += (cpuSeconds() - c0) / frames;
    if (allocs) *allocs = scope.count();
    return s / frames;
}

void AnimCharacters(benchmark::State& state) {
    startCrowd();
    uint64_t allocs = 0;
    double animated = 0, still = 0, animatedCpu = 0, stillCpu = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        setAnimating(false);
        still += frameSeconds(60, nullptr, &stillCpu);
        setAnimating(true);
        frameSeconds(5, nullptr);  // re-enabled machines settle (they start over)
        uint64_t a = 0;
        animated += frameSeconds(60, &a, &animatedCpu);
        allocs += a;
        ++rounds;
    }
    const double perChar = (animated - still) / double(rounds) / kCharacters;
    state.counters["us_per_character"] = perChar * 1e6;
    state.counters["cpu_us_per_character"] = (animatedCpu - stillCpu) / double(rounds) / kCharacters * 1e6;
    state.counters["budget_ratio"] = perChar / 2e-6;  // goal: at most 1 (2 us a character)
    state.counters["frame_ms"] = animated / double(rounds) * 1e3;
    state.counters["still_frame_ms"] = still / double(rounds) * 1e3;
    state.counters["allocs_per_frame"] = double(allocs) / double(rounds * 60);
    Engine::stop(false);
}

}  // namespace

BENCHMARK(AnimCharacters)->Unit(benchmark::kMillisecond)->Iterations(20);
