/*
 * Plays the sources' clips through a fixed pool of OpenAL voices. open() makes the context and the
 * voices, addClip() uploads samples into buffers, and play() ties a free or taken voice to a
 * buffer and a source. From then on update() compares each busy voice with its source, sends
 * OpenAL the differences and frees the voices that have finished. Voices point at keys and buffers
 * of the clip table, so a voice must be released before its buffer is deleted.
 */
#include "platform/engine/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/render3d/Camera.h"

namespace sky {

namespace {

// Looking for an output, ALSA and OpenAL print a dozen lines about each card that is not there; the game
// says once what it found instead. Standard error is put back as soon as the device is open or refused.
class QuietStderr {
  public:
    // Works on the file descriptor, not the stream, so output written by the libraries themselves
    // is caught too. When the log level is set or dup() fails, saved_ stays -1 and the destructor
    // has nothing to restore.
    QuietStderr() {
        if (std::getenv("ALSOFT_LOGLEVEL")) return;
        // Text already buffered still goes to the real standard error.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        // Text buffered in the meantime goes to /dev/null before the descriptor is switched back.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

ALCdevice* alDevice(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* alContext(void* p) {
    return static_cast<ALCcontext*>(p);
}
// Its own inverse: (1, 2, 3) becomes (1, 2, -3) and back, so the same function also converts what
// OpenAL reports.
Vec3 toAl(Vec3 v) {
    return {v.x, v.y, -v.z};
}

}  // namespace

OpenAlDevice::~OpenAlDevice() {
    close();
}

// Either ends with a current context and every voice created, or undoes all of it through close()
// and returns false. Calling it while open changes nothing.
bool OpenAlDevice::open(std::string& error) {
    if (isOpen()) return true;
    {
        // The inner block ends the silence before any error is put together.
        QuietStderr quiet;
        device_ = alcOpenDevice(nullptr);
        if (device_) context_ = alcCreateContext(alDevice(device_), nullptr);
    }
    if (!device_ || !context_ || !alcMakeContextCurrent(alContext(context_))) {
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        error = device_ ? "OpenAL opened the output but could not mix into it"
                        : std::string("OpenAL found no sound output") +
                              (drivers && *drivers ? std::string(" (ALSOFT_DRIVERS=") + drivers + ")"
                                                   : std::string());
        close();
        return false;
    }
    // OpenAL holds an error until it is read; clearing it makes the check in the loop speak for
    // alGenSources alone.
    alGetError();
    // The gain is near / distance, with the distance clamped to the two limits set below: 1 up to
    // 5, 5 / 10 = 0.5 at 10, and 5 / 150, about 0.03, from 150 on.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (Voice& v : voices_) {
        ALuint id = 0;
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR) {
            error = "OpenAL gave fewer than " + std::to_string(kVoices) + " voices";
            close();
            return false;
        }
        v = Voice{};
        v.id = id;
        alSourcef(id, AL_REFERENCE_DISTANCE, kNearDistance);
        alSourcef(id, AL_MAX_DISTANCE, kFarDistance);
        alSourcef(id, AL_ROLLOFF_FACTOR, 1.f);
    }
    return true;
}

// Takes things down in order of dependence: voices let go of their buffers, then sources, buffers,
// context and device go. It also copes with a half-finished open() and with being called twice, as
// each handle is tested and then cleared.
void OpenAlDevice::close() {
    if (context_) {
        for (Voice& v : voices_) {
            if (v.busy) release(v);
            if (v.id) alDeleteSources(1, &v.id);
            v = Voice{};
        }
        for (auto& [name, clip] : clips_) alDeleteBuffers(1, &clip.buffer);
        // The context must not be current when it is destroyed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(alContext(context_));
    }
    clips_.clear();
    unknownSaid_.clear();
    context_ = nullptr;
    if (device_) alcCloseDevice(alDevice(device_));
    device_ = nullptr;
}

// Uploads first and touches the table only after OpenAL has accepted the samples, so a refused
// replacement leaves the old clip usable.
bool OpenAlDevice::addClip(std::string_view name, const Pcm& pcm, std::string& error) {
    const std::string label = "sound '" + std::string(name) + "'";
    if (!isOpen()) {
        error = label + ": no sound output is open";
        return false;
    }
    // Samples are counted over all channels, so 7 samples in 2 channels are refused as 3.5 frames.
    if (name.empty() || pcm.samples.empty() || pcm.rate < WavFile::kMinRate || pcm.rate > WavFile::kMaxRate ||
        (pcm.channels != 1 && pcm.channels != 2) || pcm.samples.size() % size_t(pcm.channels) != 0) {
        error = label + ": needs a name, a sample rate, 1 or 2 channels and whole frames of samples";
        return false;
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.samples.data(),
                 ALsizei(pcm.samples.size() * sizeof(int16_t)), pcm.rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        error = label + ": OpenAL refused its samples";
        return false;
    }
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        it = clips_.emplace(std::string(name), Clip{}).first;
    } else {
        // OpenAL does not delete a buffer still attached to a source, so voices playing the old
        // samples are released first. The key itself stays, and only its value is replaced.
        for (Voice& v : voices_)
            if (v.busy && v.clip == &it->first) release(v);
        alDeleteBuffers(1, &it->second.buffer);
    }
    it->second = Clip{buffer, float(pcm.seconds())};
    unknownSaid_.erase(it->first);
    return true;
}

int OpenAlDevice::loadFolder(const std::string& folder, std::string& errors) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    // The match is exact, so a file ending in ".WAV" is passed over.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".wav") files.push_back(e.path());
    if (ec) {
        errors += folder + ": cannot be read (" + ec.message() + ")\n";
        return 0;
    }
    // Directory order is unspecified; sorting makes the order of loading and of the error lines
    // repeatable.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    std::string error;
    for (const fs::path& f : files) {
        Pcm pcm;
        if (WavFile::read(f.string(), pcm, error) && addClip(f.stem().string(), pcm, error))
            ++loaded;
        else
            errors += error + "\n";
    }
    return loaded;
}

// Squared, which is enough for comparing and saves the root. A source that is not spatial counts
// as 0, so no other source can be nearer.
float OpenAlDevice::distance2(const AudioSource& s) const {
    if (!s.spatial) return 0.f;
    const Vec3 d = s.object().position() - ears_;
    return glm::dot(d, d);
}

// Returns a voice that is ready for use, or null when none may be taken. Whatever it takes over is
// already released.
OpenAlDevice::Voice* OpenAlDevice::freeVoice(const AudioSource& wanting) {
    Voice* oldest = nullptr;
    for (Voice& v : voices_) {
        if (!v.busy) return &v;
        if (v.oneShot && (!oldest || v.started < oldest->started)) oldest = &v;
    }
    // A short sound gives way first; else the farthest of the held clips, when the new one is nearer.
    Voice* taken = oldest;
    if (!taken) {
        // The new sound's own distance is the bar to beat. At distance 10 (100 squared), against
        // clips held at 20 and 30 (400 and 900), the one at 30 is taken; with all of them at 10 or
        // nearer, none is.
        float farthest = distance2(wanting);
        for (Voice& v : voices_)
            if (const AudioSource* s = v.owner.get(); s && distance2(*s) > farthest) {
                farthest = distance2(*s);
                taken = &v;
            }
    }
    if (taken) release(*taken);
    return taken;
}

// The stop comes first because OpenAL refuses to change the buffer of a playing or paused source.
// The OpenAL source itself is kept for the next play.
void OpenAlDevice::release(Voice& v) {
    alSourceStop(v.id);
    alSourcei(v.id, AL_BUFFER, 0);
    v.busy = false;
    v.clip = nullptr;
    v.owner.reset();
}

// Brings one voice in line with its source, sending only values that differ from the last ones
// sent. Called right after a start and then from each update().
void OpenAlDevice::follow(Voice& v, const AudioSource& s) {
    // A paused or slowed game holds or slows the world's sounds; music and clicks go on as they are.
    const float rate = std::min(std::fabs(s.pitch) * (s.spatial ? Time::timeScale() : 1.f), kMaxPitch);
    const bool wasHeld = v.paused || v.held;
    // Also true for a NaN rate, so such a voice is held instead of passing the value to OpenAL.
    v.held = !(rate > 1e-3f);
    v.paused = s.isPaused();
    // A volume of 2 counts as 1, and NaN or infinity as silence. Volume 0.8 with a scale of 0.5
    // gives a gain of 0.4.
    const float volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.f, 1.f) : 0.f;
    const float gain = s.mute ? 0.f : volume * v.volumeScale;
    const int relative = s.spatial ? AL_FALSE : AL_TRUE, looping = !v.oneShot && s.loop ? AL_TRUE : AL_FALSE;
    // A source that is not spatial is placed relative to the listener at the origin, which is at
    // the ears wherever they move.
    const Vec3 p = s.spatial ? toAl(s.object().position()) : Vec3(0.f);
    Voice::Told& told = v.told;
    if (gain != told.gain) alSourcef(v.id, AL_GAIN, told.gain = gain);
    // A held voice keeps its last pitch; the new one is sent in the frame that lets it go.
    if (!v.held && rate != told.pitch) alSourcef(v.id, AL_PITCH, told.pitch = rate);
    if (relative != told.relative) alSourcei(v.id, AL_SOURCE_RELATIVE, told.relative = relative);
    if (p != told.position) {
        alSource3f(v.id, AL_POSITION, p.x, p.y, p.z);
        told.position = p;
    }
    if (looping != told.looping) alSourcei(v.id, AL_LOOPING, told.looping = looping);
    const bool held = v.paused || v.held;
    // Only a change is sent: alSourcePlay resumes a paused source but restarts a playing one from
    // its beginning.
    if (held && !wasHeld) alSourcePause(v.id);
    if (!held && wasHeld) alSourcePlay(v.id);
}

void OpenAlDevice::update() {
    if (!isOpen()) return;
    // Without a main camera the listener stays where it was last put.
    if (const Camera* cam = Camera::main()) {
        const Object& o = cam->object();
        ears_ = o.position();
        const Vec3 p = toAl(ears_), at = toAl(o.forward()), up = toAl(o.up());
        const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
        alListener3f(AL_POSITION, p.x, p.y, p.z);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    for (Voice& v : voices_) {
        if (!v.busy) continue;
        const AudioSource* s = v.owner.get();
        // Stays in place if the query fails, so the voice is then freed.
        ALint state = AL_STOPPED;
        alGetSourcei(v.id, AL_SOURCE_STATE, &state);
        if (!s || state == AL_STOPPED || state == AL_INITIAL)
            release(v);
        else
            follow(v, *s);
    }
}

void OpenAlDevice::play(const AudioSource& source, std::string_view clip, float volumeScale, bool oneShot) {
    if (!isOpen()) return;
    auto it = clips_.find(clip);
    if (it == clips_.end()) {
        // The name is remembered, so a sound asked for every frame logs one line.
        if (unknownSaid_.find(clip) == unknownSaid_.end()) {
            unknownSaid_.emplace(std::string(clip), true);
            Log::warning("sound: no clip '" + std::string(clip) + "' among the loaded sounds (" +
                         source.object().path() + " plays nothing)");
        }
        return;
    }
    // A source has at most one clip voice, so a restart replaces it; its one-shots play on.
    if (!oneShot)
        for (Voice& v : voices_)
            if (v.busy && !v.oneShot && v.owner == &source) release(v);
    Voice* v = freeVoice(source);
    if (!v) return;  // every voice holds a clip nearer than this one
    v->busy = true;
    v->oneShot = oneShot;
    // Both flags start false because the voice is about to run; follow() then sees a paused source
    // or a stopped time scale as a change and pauses it.
    v->paused = false;
    v->held = false;
    v->volumeScale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.f) : 0.f;
    v->started = ++plays_;
    v->clip = &it->first;
    v->owner = Handle<AudioSource>(source);
    // The fresh record holds values no source produces, so follow() sends every setting and
    // nothing is left over from the voice's last user.
    v->told = Voice::Told{};
    alSourcei(v->id, AL_BUFFER, ALint(it->second.buffer));
    alSourcePlay(v->id);
    // Comes after the start, since pausing a source that has not started does nothing.
    follow(*v, source);
}

// Acts at once instead of waiting for update(). A voice also held by the time scale stays silent
// on resume until follow() finds the rate above the limit.
void OpenAlDevice::pause(const AudioSource& source, bool paused) {
    if (!isOpen()) return;
    for (Voice& v : voices_)
        if (v.busy && v.owner == &source) {
            const bool wasHeld = v.paused || v.held;
            v.paused = paused;
            if (paused && !wasHeld) alSourcePause(v.id);
            if (!paused && wasHeld && !v.held) alSourcePlay(v.id);
        }
}

void OpenAlDevice::stop(const AudioSource& source) {
    if (!isOpen()) return;
    for (Voice& v : voices_)
        if (v.busy && v.owner == &source) release(v);
}

void OpenAlDevice::seek(const AudioSource& source, float seconds) {
    if (!isOpen() || !(seconds >= 0)) return;
    // The table may give a clip more time than its samples have: with 3 s set and 2 s of samples,
    // a seek to 2.5 goes to 2, as OpenAL refuses an offset past the end.
    for (Voice& v : voices_)
        if (v.busy && !v.oneShot && v.owner == &source)
            alSourcef(v.id, AL_SEC_OFFSET, std::min(seconds, clipLength(*v.clip)));
}

float OpenAlDevice::clipLength(std::string_view clip) const {
    auto it = clips_.find(clip);
    return it == clips_.end() ? -1.f : it->second.seconds;
}

// Fills at most `max` entries of `out` and returns how many. Once closed no voice is busy, so
// OpenAL is not asked. The clip names are views into the table's keys.
int OpenAlDevice::voicesOf(const AudioSource& source, VoiceState* out, int max) const {
    int n = 0;
    for (const Voice& v : voices_) {
        if (!v.busy || !(v.owner == &source) || n >= max) continue;
        VoiceState& st = out[n++];
        st.clip = *v.clip;
        ALfloat x = 0, y = 0, z = 0;
        alGetSource3f(v.id, AL_POSITION, &x, &y, &z);
        st.position = toAl(Vec3(x, y, z));
        alGetSourcef(v.id, AL_GAIN, &st.gain);
        alGetSourcef(v.id, AL_PITCH, &st.pitch);
        alGetSourcef(v.id, AL_SEC_OFFSET, &st.offset);
        ALint i = 0;
        alGetSourcei(v.id, AL_LOOPING, &i);
        st.looping = i == AL_TRUE;
        alGetSourcei(v.id, AL_SOURCE_RELATIVE, &i);
        st.relative = i == AL_TRUE;
        alGetSourcei(v.id, AL_SOURCE_STATE, &i);
        st.playing = i == AL_PLAYING;
        st.paused = i == AL_PAUSED;
        st.oneShot = v.oneShot;
    }
    return n;
}

int OpenAlDevice::busyVoices() const {
    return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.busy; }));
}

std::string OpenAlDevice::busyClips() const {
    std::string out;
    for (const Voice& v : voices_)
        if (v.busy) (out.empty() ? out : out += ' ') += *v.clip;
    return out;
}

Vec3 OpenAlDevice::listenerPosition() const {
    ALfloat x = 0, y = 0, z = 0;
    if (isOpen()) alGetListener3f(AL_POSITION, &x, &y, &z);
    return toAl(Vec3(x, y, z));
}

}  // namespace sky
