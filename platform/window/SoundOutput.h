#pragma once
// SoundOutput: the window's speakers. Opens OpenAL's default output, loads the game's sounds (a folder of
// WAV files beside the program, else ./sounds) and installs itself as the engine's audio device for as
// long as it lives. Where there is no output or no sounds the game plays on silently, after one line on
// standard error that says why.
#include <string>

#include "platform/engine/audio/OpenAlDevice.h"

namespace sky {

class SoundOutput {
  public:
    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    void frame() { device_.update(); }  // after each engine frame
    bool on() const { return device_.isOpen(); }
    // "sound: off", or "sound: N voices" and the clips they play: the console's `sound.voices`.
    std::string describe() const;

    static std::string soundsFolder();  // beside the executable, else ./sounds

  private:
    OpenAlDevice device_;
};

}  // namespace sky
