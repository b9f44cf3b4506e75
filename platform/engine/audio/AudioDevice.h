#pragma once
// AudioDevice: where sound leaves the engine. Headless there is none and sources only keep their state; the
// window installs one (Audio::setDevice) that turns these calls into voices and reads each playing source's
// volume, pitch, mute and position as it mixes.
#include <string_view>

namespace sky {

class AudioSource;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual void play(const AudioSource& source, std::string_view clip, float volumeScale, bool oneShot) = 0;
    virtual void pause(const AudioSource& source, bool paused) = 0;
    virtual void stop(const AudioSource& source) = 0;  // every voice of the source
};

}  // namespace sky
