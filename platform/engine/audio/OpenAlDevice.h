#pragma once
// OpenAlDevice: sound through OpenAL Soft. Clips are uploaded once (from memory or a folder of WAV files);
// each play is a voice from a fixed pool, tied to its AudioSource by a weak handle. Once a frame update()
// puts the ears on the active camera and has every voice follow its source: position, volume and mute,
// pitch times the time scale (a paused game holds the world's sounds), loop. A source that is not spatial
// (music, clicks) sounds the same anywhere and goes on while the game is paused.
// A voice whose source is gone is stopped. Nothing allocates once the clips are in.
//
// With ALSOFT_DRIVERS=null OpenAL mixes into nothing: the silent device tests and headless tools use, which
// still keeps every voice's state.
//
// OpenAL is right-handed and the engine left-handed: positions and directions cross with z negated.
#include <array>
#include <string>
#include <string_view>

#include "platform/engine/audio/AudioDevice.h"
#include "platform/engine/audio/WavFile.h"
#include "platform/engine/core/Handle.h"
#include "platform/engine/core/NameMap.h"
#include "platform/engine/core/Types.h"

namespace sky {

class OpenAlDevice : public AudioDevice {
  public:
    // Beyond kVoices a new sound takes the oldest one-shot's voice, else the farthest clip's if it is
    // nearer itself (music and clicks count as nearest of all).
    static constexpr int kVoices = 32;
    static constexpr float kNearDistance = 5.f;   // full volume within it
    static constexpr float kFarDistance = 150.f;  // no quieter beyond it
    static constexpr float kMaxPitch = 4.f;

    OpenAlDevice() = default;
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    // The default output; false with the reason when there is none. The sound libraries' own complaints
    // while looking for one are kept off standard error unless ALSOFT_LOGLEVEL asks for them.
    bool open(std::string& error);
    void close();
    bool isOpen() const { return context_ != nullptr; }

    bool addClip(std::string_view name, const Pcm& pcm, std::string& error);  // replaces one of that name
    // Every *.wav of `folder`, named by its file name without the extension. The count loaded; each file
    // refused adds a line to `errors`.
    int loadFolder(const std::string& folder, std::string& errors);
    int clipCount() const { return int(clips_.size()); }

    void update();  // once a frame, after the engine's frame

    // What OpenAL holds for the voices of a source, for tests and the overlay.
    struct VoiceState {
        std::string_view clip;
        Vec3 position{0.f};                           // engine coordinates
        float gain = 0.f, pitch = 0.f, offset = 0.f;  // offset: seconds into the clip
        bool looping = false, relative = false, playing = false, paused = false, oneShot = false;
    };
    int voicesOf(const AudioSource& source, VoiceState* out, int max) const;
    int busyVoices() const;
    std::string busyClips() const;  // the clip of each busy voice, in voice order, space-separated
    Vec3 listenerPosition() const;

    // AudioDevice
    void play(const AudioSource& source, std::string_view clip, float volumeScale, bool oneShot) override;
    void pause(const AudioSource& source, bool paused) override;
    void stop(const AudioSource& source) override;
    float clipLength(std::string_view clip) const override;
    void seek(const AudioSource& source, float seconds) override;

  private:
    struct Clip {
        unsigned buffer = 0;
        float seconds = 0.f;
    };
    struct Voice {
        unsigned id = 0;  // the OpenAL source
        bool busy = false;
        bool oneShot = false;
        bool paused = false;  // by its AudioSource
        bool held = false;    // by a pitch or time scale of 0
        float volumeScale = 1.f;
        uint64_t started = 0;
        const std::string* clip = nullptr;  // key in clips_, stable while the clip exists
        Handle<AudioSource> owner;
        // What OpenAL was last told, so a frame only says what changed (each call takes OpenAL's lock).
        struct Told {
            float gain = -1.f, pitch = -1.f;
            Vec3 position{1e30f};
            int relative = -1, looping = -1;
        } told;
    };
    Voice* freeVoice(const AudioSource& wanting);
    float distance2(const AudioSource& s) const;  // from the ears
    void follow(Voice& v, const AudioSource& s);
    void release(Voice& v);

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::array<Voice, kVoices> voices_{};
    NameMap<Clip> clips_;
    NameMap<bool> unknownSaid_;  // clips asked for and missing, said once each
    uint64_t plays_ = 0;
    Vec3 ears_{0.f};  // where the listener was put last, engine coordinates
};

}  // namespace sky
