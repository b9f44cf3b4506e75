/*
 * Runs the application around one static State: start resets the services and calls the start
 * hooks, frame advances the scene, and stop takes it down. A scene named through loadScene waits
 * in pending until the end of a frame, where loadSceneNow builds it and setScene swaps it in.
 * Simulation time not yet used by physics carries over between frames in accumulator.
 */
#include "platform/engine/core/Engine.h"

#include <algorithm>
#include <vector>

#include "platform/engine/core/App.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/SceneLoader.h"
#include "platform/engine/core/Time.h"

namespace sky {

namespace {
struct State {
    std::unique_ptr<Scene> scene;
    std::string scenesDir = "scenes";
    std::string pending;
    double accumulator = 0;
    double frameTime = 1.0 / 60.0;
    int maxSteps = 12;  // a long frame catches up at most this many steps; the rest is dropped
    bool running = false;
    // Neither start nor stop clears the hook lists, so a hook registered again on each start would
    // run once more per registration.
    std::vector<std::function<void()>> startHooks;
    std::vector<std::function<void(bool)>> stopHooks;
    std::vector<std::function<void()>> frameHooks;
    std::string dataDir;
};
State& st() {
    static State s;
    return s;
}
}  // namespace

void Engine::start(const Config& cfg) {
    State& s = st();
    if (s.running) stop(true);
    // An empty scenesDir keeps the previous folder, whereas dataDir is always replaced, even by an
    // empty one.
    if (!cfg.scenesDir.empty()) s.scenesDir = cfg.scenesDir;
    s.pending.clear();
    s.accumulator = 0;
    Time::reset();
    Input::reset();
    Random::reset();
    App::reset();
    ClassInfo::resetStatics();
    s.dataDir = cfg.dataDir;
    if (!cfg.dataDir.empty()) Prefs::open(cfg.dataDir);
    s.running = true;
    for (auto& h : s.startHooks) h();
}

void Engine::stop(bool orderly) {
    State& s = st();
    if (!s.running) return;
    if (orderly && s.scene) {
        s.scene->quit();
        s.scene->unload();
    }
    // The scene still exists while these run; when orderly, it has already been unloaded.
    for (auto& h : s.stopHooks) h(orderly);
    s.scene.reset();
    s.pending.clear();
    Prefs::close(orderly);
    s.running = false;
}

bool Engine::running() {
    return st().running;
}
const std::string& Engine::dataDir() {
    return st().dataDir;
}
void Engine::addFrameHook(std::function<void()> fn) {
    st().frameHooks.push_back(std::move(fn));
}
Scene* Engine::scene() {
    return st().scene.get();
}
const std::string& Engine::scenesDir() {
    return st().scenesDir;
}
void Engine::setScenesDir(std::string dir) {
    st().scenesDir = std::move(dir);
}
void Engine::loadScene(std::string_view name) {
    st().pending = std::string(name);
}
const std::string& Engine::pendingScene() {
    return st().pending;
}
double Engine::frameTime() {
    return st().frameTime;
}
void Engine::setFrameTime(double dt) {
    st().frameTime = dt > 0 ? dt : 1.0 / 60.0;
}
void Engine::setMaxPhysicsStepsPerFrame(int n) {
    // A cap of zero would hold the accumulator at zero and physics would never step.
    st().maxSteps = std::max(1, n);
}
void Engine::addStartHook(std::function<void()> fn) {
    st().startHooks.push_back(std::move(fn));
}
void Engine::addStopHook(std::function<void(bool)> fn) {
    st().stopHooks.push_back(std::move(fn));
}

bool Engine::setScene(std::unique_ptr<Scene> next) {
    State& s = st();
    if (!next) return false;
    if (s.scene) s.scene->unload();  // the old scene's destruction hooks run first
    s.scene = std::move(next);
    // Time spent before the scene existed steps none of its physics: its first frame shows it as placed.
    s.accumulator = 0;
    // Activation comes after the swap, so code it runs already gets the new scene from
    // Engine::scene().
    s.scene->activate();
    return true;
}

bool Engine::loadSceneNow(std::string_view name, std::string* error) {
    std::string err;
    // The new scene is built before the current one is touched, so a failed load leaves that one
    // running.
    auto next = SceneLoader::load(scenesDir(), std::string(name), err);
    if (!next) {
        Log::error("scene not loaded: " + err);
        if (error) *error = err;
        return false;
    }
    Log::info("scene loaded: " + std::string(name));
    return setScene(std::move(next));
}

void Engine::frame(double unscaledDt) {
    State& s = st();
    Time::beginFrame(unscaledDt);
    Input::beginFrame();
    for (auto& h : s.frameHooks) h();
    if (Scene* sc = s.scene.get()) {
        sc->runStarts();
        const double fixed = Time::fixedDeltaTime();
        // With a fixed step of 0.02 s and maxSteps 12 the cap is 0.24 s: a frame of 1 s runs 12
        // steps.
        s.accumulator = std::min(s.accumulator + Time::deltaTime(), fixed * s.maxSteps);
        // The tolerance lets a step run when rounding leaves the sum a hair under fixed; otherwise
        // it would slip to the next frame.
        while (s.accumulator >= fixed - 1e-9) {
            s.accumulator -= fixed;
            sc->physicsStep(static_cast<float>(fixed));
        }
        const float dt = Time::deltaTime();
        sc->frame(dt);
        sc->runDelayed();
        sc->lateFrame(dt);
        sc->flushDestroyed();
    }
    if (!s.pending.empty()) {
        // Emptied before loading, so a failed name is not retried every frame and a loadScene made
        // during activation stays pending for the next frame.
        std::string name;
        name.swap(s.pending);
        loadSceneNow(name);
    }
}

}  // namespace sky
