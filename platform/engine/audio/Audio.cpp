/*
 * Resolves how long a named clip lasts and starts temporary sounds at a point in a scene. The clip
 * table and the installed device sit in one shared state; sources read both through it when they
 * start to play. A temporary sound is an ordinary source on a new object, marked so that its own
 * frame step destroys the object at the end.
 */
#include "platform/engine/audio/Audio.h"

#include <cmath>

#include "platform/engine/audio/AudioDevice.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace sky {

// Built on the first call, so code running during another file's static initialisation already
// finds it.
Audio::State& Audio::s() {
    static State st;
    return st;
}

void Audio::setClipLength(std::string_view clip, float seconds) {
    // Written as a negated comparison so that NaN fails too; 0 is accepted.
    if (!(seconds >= 0) || std::isinf(seconds)) {
        Log::error("Audio::setClipLength: clip '" + std::string(clip) +
                   "': length must be a finite number >= 0");
        return;
    }
    auto it = s().lengths.find(clip);
    if (it == s().lengths.end())
        s().lengths.emplace(std::string(clip), seconds);
    else
        it->second = seconds;
}

float Audio::clipLength(std::string_view clip) {
    auto it = s().lengths.find(clip);
    if (it != s().lengths.end()) return it->second;
    if (const AudioDevice* d = s().device)
        if (const float seconds = d->clipLength(clip); seconds >= 0) return seconds;
    return kDefaultClipLength;
}

Object* Audio::playClipAtPoint(std::string_view clip, Vec3 position, float volume) {
    Scene* scene = Engine::scene();
    if (!scene) {
        Log::error("Audio::playClipAtPoint: clip '" + std::string(clip) + "': no scene is running");
        return nullptr;
    }
    return playClipAtPoint(*scene, clip, position, volume);
}

Object* Audio::playClipAtPoint(Scene& scene, std::string_view clip, Vec3 position, float volume) {
    Object* o = scene.createObject("One shot audio");
    o->setPosition(position);
    auto* src = o->addComponent<AudioSource>();
    src->clip = std::string(clip);
    src->volume = volume;
    src->playOnAwake = false;
    // Set before play(), so the mark is in place when the sound's end is noticed in onFrame().
    src->destroyWhenDone_ = true;
    src->play();
    // Nothing to hear (an empty clip, a scene not yet live): nothing to keep.
    if (!src->isPlaying()) o->destroy();
    return o;
}

void Audio::setDevice(AudioDevice* device) {
    s().device = device;
}
AudioDevice* Audio::device() {
    return s().device;
}

void Audio::reset() {
    s().lengths.clear();
}

SKY_REGISTER_STATIC(Audio)

}  // namespace sky
