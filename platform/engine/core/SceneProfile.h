#pragma once
// SceneProfile: where a scene's frames go, for benchmarks and the developer overlay. Handed to a scene
// (Scene::setProfile), it adds up the time of every component hook by class and hook (onPhysicsStep,
// onFrame, onLateFrame) and of every scene system's phase, until it is taken away. A scene without one
// runs its plain loops and pays nothing.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

class SceneProfile {
  public:
    struct Entry {
        const void* key = nullptr;  // the class or the system
        int phase = 0;
        std::string name;  // "AIVehicle onPhysicsStep", "PhysicsWorld physicsStep"
        double seconds = 0;
        int64_t calls = 0;
    };
    enum Phase { PhysicsHook, FrameHook, LateHook, SystemPhysics, SystemFrame, SystemLate, Delayed, Destroy };

    using Clock = std::chrono::steady_clock;

    // Adds one timed call; `name` is read only the first time a key and phase are met.
    void add(const void* key, int phase, const char* name, Clock::duration d);
    const std::vector<Entry>& entries() const { return entries_; }
    double total() const;  // seconds, every entry
    void clear() { entries_.clear(); }

  private:
    std::vector<Entry> entries_;
};

}  // namespace sky
