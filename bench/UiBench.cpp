// The UI's work in a window frame on the real screens: laying out and painting every canvas and dialog
// (through a painter that only counts, so the window's drawing library is not measured), the hit tests of
// a hovering mouse and a finger's down, drag and up on a control. Interleaved with a headless game frame
// of the same scene in the same run, reported as a ratio to it, with the heap allocations of a UI pass
// (goal: 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "bench/AllocCounter.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/UiSystem.h"

namespace {

using sky::Vec2;
using sky::Vec4;

struct CountingPainter : sky::Painter {
    int64_t calls = 0;
    void rect(const sky::Rect&, Vec4, float) override { ++calls; }
    void fan(Vec2, float, float, float, Vec4) override { ++calls; }
    void circle(Vec2, float, Vec4, float) override { ++calls; }
    void text(const sky::Rect&, std::string_view, float, Vec4, int) override { ++calls; }
    void beginCanvas(const sky::Canvas&, Vec2) override {}
    void dim(Vec4) override { ++calls; }
};

// One window frame's UI: paint, a hover, and a finger on `at` (window pixels) dragged a little.
void uiPass(sky::UiSystem& ui, CountingPainter& p, Vec2 screen, Vec2 at) {
    ui.paint(p, screen);
    sky::UiSystem::Hit hit;
    benchmark::DoNotOptimize(ui.hitTest({screen.x * 0.5f, screen.y * 0.5f}, screen, hit));
    ui.pointerDown(0, at, screen);
    ui.pointerMove(0, at + Vec2(30, -20), screen);
    benchmark::DoNotOptimize(ui.pointerUp(0, at + Vec2(30, -20), screen));
}

void UiFrame(benchmark::State& state, const char* scene, Vec2 finger) {
    sky::Log::setEcho(false);
    sky::Engine::start({SKYHOOK_SCENES, ""});
    if (!sky::Engine::loadSceneNow(scene)) std::abort();
    for (int i = 0; i < 120; ++i) sky::Engine::frame();
    const Vec2 screen{1280, 720};  // a window of its own size, not the reference
    const Vec2 at = finger * (screen.x / sky::Canvas::kReference.x);
    sky::UiSystem& ui = sky::Engine::scene()->system<sky::UiSystem>();
    CountingPainter painter;
    for (int i = 0; i < 10; ++i) uiPass(ui, painter, screen, at);  // capacities reached

    using Clock = std::chrono::steady_clock;
    Clock::duration uiTime{}, frameTime{};
    uint64_t uiAllocs = 0;
    int64_t passes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        sky::Engine::frame();
        const auto t1 = Clock::now();
        const uint64_t a0 = sky::bench::allocations();
        uiPass(ui, painter, screen, at);
        uiAllocs += sky::bench::allocations() - a0;
        const auto t2 = Clock::now();
        frameTime += t1 - t0;
        uiTime += t2 - t1;
        ++passes;
    }
    const double n = passes ? double(passes) : 1.0;
    state.counters["ui_us"] = std::chrono::duration<double, std::micro>(uiTime).count() / n;
    state.counters["frame_us"] = std::chrono::duration<double, std::micro>(frameTime).count() / n;
    state.counters["ui_per_frame"] =
        frameTime.count() ? double(uiTime.count()) / double(frameTime.count()) : 0.0;
    state.counters["allocs_per_pass"] = double(uiAllocs) / n;
    state.counters["paint_calls"] = double(painter.calls) / (n + 10);
    sky::Engine::stop(false);
}

}  // namespace

// The main menu with its consent dialog up (a finger on the menu behind it), and the city's controls
// (a finger on the move stick).
BENCHMARK_CAPTURE(UiFrame, MainMenu, "MainMenu", Vec2(400, 820))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UiFrame, GamePlay, "GamePlay", Vec2(420, 660))->Unit(benchmark::kMicrosecond);
