#pragma once
// Time: game time (scaled), frame time, time scale, unscaled time, time since start, frame count, and the
// fixed physics step. Inside a physics step, deltaTime() is the fixed step.
#include <cstdint>

namespace sky {

class Time {
  public:
    static float time() { return static_cast<float>(s().time); }
    static double timeExact() { return s().time; }
    static float deltaTime() { return static_cast<float>(s().inPhysics ? s().fixedDelta : s().delta); }
    static float unscaledDeltaTime() { return static_cast<float>(s().unscaledDelta); }
    static float unscaledTime() { return static_cast<float>(s().unscaledTime); }
    static double unscaledTimeExact() { return s().unscaledTime; }
    static float realtimeSinceStartup() { return static_cast<float>(s().unscaledTime); }
    static float timeScale() { return s().scale; }
    static void setTimeScale(float scale) { s().scale = scale < 0 ? 0 : scale; }
    static float fixedDeltaTime() { return static_cast<float>(s().fixedDelta); }
    static void setFixedDeltaTime(double dt) { s().fixedDelta = dt > 0 ? dt : 0.02; }
    static int64_t frameCount() { return s().frames; }
    static bool inPhysicsStep() { return s().inPhysics; }
    // Physics steps finished since the start (contacts delivered): code that moves bodies by hand waits
    // for the next one to know the world has seen where it put them.
    static int64_t physicsSteps() { return s().steps; }

    // Driven by the engine's frame loop.
    static void beginFrame(double unscaledDt);
    static void setInPhysics(bool on) {
        if (s().inPhysics && !on) ++s().steps;
        s().inPhysics = on;
    }
    static void reset();

  private:
    struct State {
        double time = 0, delta = 0, unscaledTime = 0, unscaledDelta = 0, fixedDelta = 0.02;
        float scale = 1;
        int64_t frames = 0;
        int64_t steps = 0;
        bool inPhysics = false;
    };
    static State& s();
};

}  // namespace sky
