#pragma once
// Engine: the main loop. It owns the running scene and runs one frame at a time:
//   starts, physics steps due (fixed step, accumulator with a cap) with onPhysicsStep and the systems' step,
//   onFrame, delayed calls and routines, onLateFrame, destruction, then a pending scene change.
// An application start resets every engine service and static class; stop ends it, orderly or killed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/core/Scene.h"

namespace sky {

class Engine {
  public:
    struct Config {
        std::string scenesDir;  // where NAME.json files are
        std::string dataDir;    // saved preferences; empty: memory only
    };

    static void start(const Config& cfg);  // an application start
    // Orderly: quit hooks, the scene's destruction hooks, preferences saved. Killed: nothing more runs.
    static void stop(bool orderly);
    static bool running();

    static const std::string& dataDir();  // of the running application; empty: memory only
    static Scene* scene();
    static const std::string& scenesDir();
    static void setScenesDir(std::string dir);

    // At the end of this frame the named scene replaces the current one. A scene that fails to load is
    // refused with a log line and the current one stays.
    static void loadScene(std::string_view name);
    // Now, between frames (console, start-up). False with `error` when refused.
    static bool loadSceneNow(std::string_view name, std::string* error = nullptr);
    static bool setScene(std::unique_ptr<Scene> scene);  // a scene built in code (tests, benchmarks)
    static const std::string& pendingScene();

    static void frame(double unscaledDt);
    static void frame() { frame(frameTime()); }
    static double frameTime();  // headless frame time (default 1/60 s)
    static void setFrameTime(double dt);
    static void setMaxPhysicsStepsPerFrame(int n);

    // Called after an application start and before an end: services that live beside the engine.
    static void addStartHook(std::function<void()> fn);
    static void addStopHook(std::function<void(bool orderly)> fn);
    // Once per frame after input is latched, scene or not: services deliver their events on the main loop.
    static void addFrameHook(std::function<void()> fn);
};

}  // namespace sky
