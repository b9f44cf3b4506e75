#pragma once
// Audio: the clip table and the sound services beside the sources.
//
// Clips are known by name. Their length is all the engine needs headless, so a non-looping sound ends by
// itself in game time: the length set here, else the one the installed device knows from the clip's samples,
// else kDefaultClipLength. Every application start empties the table (set lengths after Engine::start).
#include <string_view>

#include "platform/engine/core/NameMap.h"
#include "platform/engine/core/Reflect.h"
#include "platform/engine/core/Types.h"

namespace sky {

class AudioDevice;
class Object;
class Scene;

class Audio {
    SKY_STATIC_CLASS(Audio)
  public:
    static constexpr float kDefaultClipLength = 1.f;

    static void setClipLength(std::string_view clip, float seconds);  // negative or NaN: refused, logged
    static float clipLength(std::string_view clip);

    // A temporary object "One shot audio" at `position` whose source plays `clip` once and which destroys
    // itself when the sound is over. Null (and a log line) without a running scene.
    static Object* playClipAtPoint(std::string_view clip, Vec3 position, float volume = 1.f);
    static Object* playClipAtPoint(Scene& scene, std::string_view clip, Vec3 position, float volume = 1.f);

    // The window's sound output; null headless. Not owned; the installer clears it before it goes.
    static void setDevice(AudioDevice* device);
    static AudioDevice* device();

    static void reflect(StaticReflector&) {}
    static void reset();  // the clip table back to empty; the device stays

  private:
    struct State {
        NameMap<float> lengths;
        AudioDevice* device = nullptr;
    };
    static State& s();
};

}  // namespace sky
