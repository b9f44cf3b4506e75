#pragma once
// AudioDevice: where sound leaves the engine. Headless there is none and sources only keep their state; the
// window installs one (Audio::setDevice) that turns these calls into voices and reads each playing source's
// volume, pitch, mute, loop and position as it mixes. A device that holds the clips' samples knows how long
// they are, and sources then end when their sound does.
#include <string_view>

namespace sky {

class AudioSource;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual void play(const AudioSource& source, std::string_view clip, float volumeScale, bool oneShot) = 0;
    virtual void pause(const AudioSource& source, bool paused) = 0;
    virtual void stop(const AudioSource& source) = 0;                  // every voice of the source
    virtual float clipLength(std::string_view) const { return -1.f; }  // seconds; negative: not known here
    virtual void seek(const AudioSource&, float) {}                    // the clip's voice to that second
};

}  // namespace sky
