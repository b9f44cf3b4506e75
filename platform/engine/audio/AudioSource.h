#pragma once
// AudioSource: plays named clips from its object's position. Headless it keeps the playback state in game
// time: a clip runs for its length in the clip table (Audio) divided by |pitch|, so a time scale or a pitch
// of 0 holds it, and a non-looping clip stops by itself. One-shots are extra voices on the same source that
// count as playing while they sound.
//
// Playing needs an active and enabled source (a refused play() says so in the log); disabling stops it, and
// enabling plays `clip` again when `playOnAwake` is set.
#include <array>
#include <string>

#include "platform/engine/core/Component.h"

namespace sky {

class AudioSource : public Component {
    SKY_COMPONENT(AudioSource, Component)
  public:
    std::string clip;         // what play() plays
    float volume = 1.f;       // 0..1, used by the device
    float pitch = 1.f;        // playback speed; negative plays backwards, just as long
    bool loop = false;        // wraps at the clip's end instead of stopping
    bool mute = false;        // silent but still playing
    bool playOnAwake = true;  // play `clip` each time the source is enabled
    bool spatial = true;      // heard from its place, held by a paused game; false: music and clicks

    static void reflect(Reflector<AudioSource>& r);

    void play();  // `clip` from its start; unpauses
    void stop();  // the clip and every one-shot
    void pause();
    void unPause();
    void playOneShot(const std::string& oneShotClip) { playOneShot(oneShotClip, 1.f); }
    void playOneShot(const std::string& oneShotClip, float volumeScale);

    bool isPlaying() const { return !paused_ && (clipPlaying_ || shotCount_ > 0); }
    void setPlaying(bool on);  // the reflected `isPlaying`: plays or stops (quietly ignored while inactive)
    bool isPaused() const { return paused_; }
    float time() const { return time_; }  // seconds into the clip
    void setTime(float t);

    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

  private:
    friend class Audio;
    static constexpr int kMaxOneShots = 8;  // more at once replace the one closest to its end
    bool canPlay(const char* what) const;

    bool clipPlaying_ = false;
    bool paused_ = false;
    bool destroyWhenDone_ = false;  // a playClipAtPoint object: gone when the sound is over
    float time_ = 0.f;
    float length_ = 0.f;  // of `clip`, taken when it starts
    std::array<float, kMaxOneShots> shotLeft_{};
    int shotCount_ = 0;
};

}  // namespace sky
