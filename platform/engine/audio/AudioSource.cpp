/*
 * Keeps a source's playback state in game time and passes each change on to the sound device when
 * there is one. Starting a sound takes its length from the clip table; onFrame() then counts the
 * clip up and the one-shots down, and ends them without asking the device. Pausing covers the clip
 * and the one-shots together, and is refused when nothing sounds, so a paused source has something
 * to resume.
 */
#include "platform/engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/AudioDevice.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"

namespace sky {

namespace {
// Frame times do not add up exactly; a sound this close to its end has ended.
constexpr float kEndSlack = 1e-5f;
}  // namespace

void AudioSource::reflect(Reflector<AudioSource>& r) {
    r.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatial", &AudioSource::spatial)
        .property("isPlaying", &AudioSource::isPlaying, &AudioSource::setPlaying)
        .property("time", &AudioSource::time, &AudioSource::setTime)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("pause", &AudioSource::pause)
        .method("unPause", &AudioSource::unPause)
        .method("playOneShot",
                static_cast<void (AudioSource::*)(const std::string&)>(&AudioSource::playOneShot));
}

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::warning(std::string("AudioSource on '") + object().path() + "': " + what +
                 " refused, the source is inactive or disabled");
    return false;
}

// Restarts a clip that is already running and leaves the one-shots alone. The length is fixed
// here, so a later change to the clip table reaches only the next play().
void AudioSource::play() {
    if (clip.empty() || !canPlay("play")) return;
    clipPlaying_ = true;
    paused_ = false;
    time_ = 0.f;
    length_ = Audio::clipLength(clip);
    if (AudioDevice* d = Audio::device()) d->play(*this, clip, 1.f, false);
}

void AudioSource::stop() {
    const bool any = clipPlaying_ || shotCount_ > 0;
    clipPlaying_ = false;
    paused_ = false;
    time_ = 0.f;
    shotCount_ = 0;
    if (any)
        if (AudioDevice* d = Audio::device()) d->stop(*this);
}

void AudioSource::pause() {
    if (paused_ || !(clipPlaying_ || shotCount_ > 0)) return;
    paused_ = true;
    if (AudioDevice* d = Audio::device()) d->pause(*this, true);
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    if (AudioDevice* d = Audio::device()) d->pause(*this, false);
}

void AudioSource::playOneShot(const std::string& oneShotClip, float volumeScale) {
    if (oneShotClip.empty() || !canPlay("playOneShot")) return;
    const float len = Audio::clipLength(oneShotClip);
    if (shotCount_ < kMaxOneShots) {
        shotLeft_[shotCount_++] = len;
    } else {
        // With all slots in use the shot with the least time left gives up its slot: 0.2 s left is
        // overwritten before 0.9 s.
        auto* least = std::min_element(shotLeft_.begin(), shotLeft_.end());
        *least = len;
    }
    // Resumes the clip and earlier one-shots too, since they share this one flag.
    paused_ = false;
    if (AudioDevice* d = Audio::device()) d->play(*this, oneShotClip, volumeScale, true);
}

// A paused source counts as not playing: setting true restarts its clip from 0, and setting false
// leaves it paused.
void AudioSource::setPlaying(bool on) {
    if (on == isPlaying()) return;
    if (!on)
        stop();
    else if (isActiveAndEnabled())
        play();
}

void AudioSource::setTime(float t) {
    // Negative times and NaN both become 0.
    if (!(t >= 0)) t = 0.f;
    time_ = clipPlaying_ && t > length_ ? length_ : t;
    if (clipPlaying_)
        if (AudioDevice* d = Audio::device()) d->seek(*this, time_);
}

void AudioSource::onEnable() {
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onFrame() {
    if (!isPlaying()) return;
    // Zero pitch or a stopped clock gives 0, and the check below then leaves the state as it is.
    const float dt = Time::deltaTime() * std::fabs(pitch);
    if (!(dt > 0.f)) return;
    if (clipPlaying_) {
        time_ += dt;
        if (time_ >= length_ - kEndSlack) {
            if (loop && length_ > 0.f) {
                // Keeps the overshoot: with length 2, 1.95 + 0.1 = 2.05 wraps to 0.05. A time just
                // short of the end passes through fmod unchanged, hence the second check.
                time_ = std::fmod(time_, length_);
                if (time_ >= length_ - kEndSlack) time_ = 0.f;
            } else if (!loop) {
                clipPlaying_ = false;
                time_ = 0.f;
            }
        }
    }
    for (int i = 0; i < shotCount_;) {
        shotLeft_[i] -= dt;
        if (shotLeft_[i] <= kEndSlack)
            shotLeft_[i] = shotLeft_[--shotCount_];
        else
            ++i;
    }
    // The source was playing on entry, so this is reached once, at the natural end; stop() does
    // not destroy the object.
    if (!isPlaying()) {
        if (AudioDevice* d = Audio::device()) d->stop(*this);
        if (destroyWhenDone_) object().destroy();
    }
}

SKY_REGISTER(AudioSource)

}  // namespace sky
