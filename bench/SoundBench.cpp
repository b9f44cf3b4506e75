// The sound output's share of a game frame: the real "GamePlay" scene headless, with OpenAL's silent output
// installed and every voice busy (32 looping sources about the city, the city's music among them). A frame
// plus the output's update against the frame alone, in turns (goal: at most 1.05), the update's own time,
// and its heap allocations (goal: 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "bench/AllocCounter.h"
#include "bench/Turns.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/OpenAlDevice.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"

namespace {

sky::Pcm hum() {
    sky::Pcm p;
    p.samples.resize(size_t(p.rate) * 4);
    for (size_t i = 0; i < p.samples.size(); ++i)
        p.samples[i] = int16_t(6000 * std::sin(6.2831853f * 110.f * float(i) / float(p.rate)));
    return p;
}

void SoundFrame(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    sky::OpenAlDevice device;
    std::string error;
    if (!device.open(error) || !device.addClip("hum", hum(), error) ||
        !device.addClip("city_theme", hum(), error)) {
        state.SkipWithError(error.c_str());
        sky::Engine::stop(false);
        return;
    }
    sky::Audio::setDevice(&device);
    // One physics step in every frame: otherwise the frames with none would fall to one side of the turns.
    sky::Engine::setFrameTime(sky::Time::fixedDeltaTime());
    if (!sky::Engine::loadSceneNow("GamePlay")) std::abort();
    sky::Scene& scene = *sky::Engine::scene();
    for (int i = 0; device.busyVoices() < sky::OpenAlDevice::kVoices; ++i) {
        sky::Object* o = scene.createObject("Speaker");
        o->setPosition({float(i % 8) * 20.f, 1.f, float(i / 8) * 20.f});
        auto* s = o->addComponent<sky::AudioSource>();
        s->clip = "hum";
        s->loop = true;
        s->play();
    }
    for (int i = 0; i < 120; ++i) {
        sky::Engine::frame();
        device.update();
    }

    sky::bench::Turns turns;
    uint64_t allocs = 0;
    std::chrono::steady_clock::duration updating{};
    for (auto _ : state)
        turns.round([] { sky::Engine::frame(); },
                    [&] {
                        sky::Engine::frame();
                        sky::bench::AllocScope a;
                        const auto t0 = std::chrono::steady_clock::now();
                        device.update();
                        updating += std::chrono::steady_clock::now() - t0;
                        allocs += a.count();
                    });
    state.counters["ratio"] = turns.ratio();  // goal: at most 1.05
    state.counters["frame_us"] = turns.baseNs() / 1000.0;
    state.counters["with_sound_us"] = turns.oursNs() / 1000.0;
    state.counters["update_us"] =
        std::chrono::duration<double, std::micro>(updating).count() / double(turns.calls());
    state.counters["voices"] = double(device.busyVoices());
    state.counters["allocs_per_update"] = double(allocs) / double(turns.calls());  // goal: 0
    sky::Engine::stop(false);
    sky::Engine::setFrameTime(1.0 / 60.0);
    sky::Audio::setDevice(nullptr);
}

}  // namespace

BENCHMARK(SoundFrame)->Unit(benchmark::kMicrosecond);
