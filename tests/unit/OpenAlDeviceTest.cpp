// The OpenAL output on its silent driver: voices follow their sources (place, pitch, loop, volume, pause,
// time), the ears follow the active camera, clip lengths come from the samples, and voices are given back
// when their sound or their source is gone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/OpenAlDevice.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/render3d/Camera.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// The sample count is the seconds times the rate a new Pcm starts with, so half a second gives
// rate / 2 samples. A peak of 8000 stays well inside the 16-bit range of 32767.
Pcm tone(float seconds, float hz = 440.f) {
    Pcm p;
    p.samples.resize(size_t(seconds * float(p.rate)));
    for (size_t i = 0; i < p.samples.size(); ++i)
        p.samples[i] = int16_t(8000 * std::sin(6.2831853f * hz * float(i) / float(p.rate)));
    return p;
}

// Joins a real OpenAlDevice to the engine's test scene. Tests build speakers with source(),
// advance engine and device together with frame(), and read back through voice() or voicesOf what
// OpenAL was told. Game time moves by the fixed frame time while OpenAL mixes in real time, so
// checks on game time count frames and checks on a voice's offset allow a margin.
class OpenAlDeviceTest : public EngineTest {
  protected:
    // The null driver is chosen when OpenAL first starts in this process.
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }

    void SetUp() override {
        EngineTest::SetUp();
        // A tenth of a second per frame: the "tone" clip of 0.5 s lasts five frames.
        Engine::setFrameTime(0.1);
        std::string error;
        ASSERT_TRUE(device.open(error)) << error;
        ASSERT_TRUE(device.addClip("tone", tone(0.5f), error)) << error;
        // Long enough that OpenAL, mixing in real time, never ends it while a test looks at it.
        ASSERT_TRUE(device.addClip("hum", tone(20.f, 110.f), error)) << error;
        // Registered last, once the device is open and holds its clips; from here on the sources
        // of a test reach it.
        Audio::setDevice(&device);
    }
    void TearDown() override {
        // The base fixture goes down while the device is still open and registered; then the
        // device is unregistered before it closes, so Audio is never left pointing at a closed
        // one.
        EngineTest::TearDown();
        Audio::setDevice(nullptr);
        device.close();
    }
    AudioSource* source(Vec3 at, const std::string& clip = "tone") {
        Object* o = scene().createObject("Speaker");
        // Inactive while it is built, so that playOnAwake is off and the clip is set by the time
        // the object becomes active, and the sound starts only when a test calls play().
        o->setActive(false);
        o->setPosition(at);
        auto* s = o->addComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        o->setActive(true);
        return s;
    }
    void frame() {
        Engine::frame();
        // After the engine's frame, so that the voices take the positions and settings this frame
        // ended with.
        device.update();
    }
    // Meant for a source that should hold one voice. If it has none the check fails but the test
    // goes on, with v as it was made.
    OpenAlDevice::VoiceState voice(const AudioSource& s) {
        OpenAlDevice::VoiceState v;
        EXPECT_EQ(device.voicesOf(s, &v, 1), 1);
        return v;
    }
    OpenAlDevice device;
};

}  // namespace

TEST_F(OpenAlDeviceTest, VoiceFollowsItsSourcePlacePitchLoopAndVolume) {
    AudioSource* s = source(Vec3(3, 1, -2), "hum");
    s->loop = true;
    s->pitch = 1.5f;
    s->volume = 0.5f;
    s->play();
    frame();
    OpenAlDevice::VoiceState v = voice(*s);
    EXPECT_EQ(v.clip, "hum");
    EXPECT_NEAR(glm::distance(v.position, Vec3(3, 1, -2)), 0.f, 1e-5f);
    EXPECT_FLOAT_EQ(v.pitch, 1.5f);
    EXPECT_FLOAT_EQ(v.gain, 0.5f);
    EXPECT_TRUE(v.looping);
    EXPECT_TRUE(v.playing);
    EXPECT_FALSE(v.relative);

    // Each frame the voice takes what the source has become.
    struct Step {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the source comes
        // in as the argument.
        void (*change)(AudioSource&);
        Vec3 position;
        // What the voice should have, not what the source holds: a source pitch of -2 is expected
        // here as 2.
        float pitch, gain;
        bool looping, relative, playing;
    };
    // The steps build on each other, so their order matters. The mute, for example, keeps the
    // expected gain at 0 through both time scale steps until "not spatial" lifts it, and the pitch
    // of 2 set by "backwards" stays to the end.
    const Step steps[] = {
        {"moved, slower, once",
         [](AudioSource& a) {
             a.object().setPosition(Vec3(10, 0, 5));
             a.pitch = 0.5f;
             a.loop = false;
         },
         Vec3(10, 0, 5), 0.5f, 0.5f, false, false, true},
        {"backwards is as fast", [](AudioSource& a) { a.pitch = -2.f; }, Vec3(10, 0, 5), 2.f, 0.5f, false,
         false, true},
        {"muted", [](AudioSource& a) { a.mute = true; }, Vec3(10, 0, 5), 2.f, 0.f, false, false, true},
        {"game paused: the world holds", [](AudioSource&) { Time::setTimeScale(0); }, Vec3(10, 0, 5), 2.f,
         0.f, false, false, false},
        {"game on", [](AudioSource&) { Time::setTimeScale(1); }, Vec3(10, 0, 5), 2.f, 0.f, false, false,
         true},
        {"not spatial",
         [](AudioSource& a) {
             // A source that is not spatial is expected at the origin and relative to the
             // listener, although its object still stands at (10, 0, 5). The later time scale step
             // shows the other difference: such a voice plays on at time scale 0, where the
             // spatial one was held.
             a.mute = false;
             a.spatial = false;
         },
         Vec3(0), 2.f, 0.5f, false, true, true},
        {"paused", [](AudioSource& a) { a.pause(); }, Vec3(0), 2.f, 0.5f, false, true, false},
        {"unpaused", [](AudioSource& a) { a.unPause(); }, Vec3(0), 2.f, 0.5f, false, true, true},
        {"game paused: music and clicks go on", [](AudioSource&) { Time::setTimeScale(0); }, Vec3(0), 2.f,
         0.5f, false, true, true},
        {"game on again", [](AudioSource&) { Time::setTimeScale(1); }, Vec3(0), 2.f, 0.5f, false, true, true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.change(*s);
        frame();
        v = voice(*s);
        EXPECT_NEAR(glm::distance(v.position, st.position), 0.f, 1e-5f);
        EXPECT_FLOAT_EQ(v.pitch, st.pitch);
        EXPECT_FLOAT_EQ(v.gain, st.gain);
        EXPECT_EQ(v.looping, st.looping);
        EXPECT_EQ(v.relative, st.relative);
        EXPECT_EQ(v.playing, st.playing);
        // A voice that is not playing must be paused, not stopped, so that it can go on from where
        // it was.
        EXPECT_EQ(v.paused, !st.playing);
    }

    // Setting the source's time moves its sound there.
    s->setTime(12.f);
    // Read without a frame in between, so setTime itself has to move the voice. At pitch 2 the
    // offset gains two seconds per real second, and the bound of 13 leaves about half a real
    // second before this read.
    v = voice(*s);
    EXPECT_GE(v.offset, 12.f);
    EXPECT_LT(v.offset, 13.f);
}

TEST_F(OpenAlDeviceTest, EarsFollowTheActiveCamera) {
    Object* cam = scene().createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->setPosition(Vec3(1, 2, 3));
    cam->addComponent<Camera>();
    frame();
    EXPECT_NEAR(glm::distance(device.listenerPosition(), Vec3(1, 2, 3)), 0.f, 1e-5f);
    // A second place, because a listener set only once would still be at (1, 2, 3).
    cam->setPosition(Vec3(-4, 0, 8));
    frame();
    EXPECT_NEAR(glm::distance(device.listenerPosition(), Vec3(-4, 0, 8)), 0.f, 1e-5f);
}

TEST_F(OpenAlDeviceTest, SamplesGiveTheLengthSoTheSourceEndsWithItsSound) {
    EXPECT_FLOAT_EQ(Audio::clipLength("tone"), 0.5f);
    EXPECT_EQ(Audio::clipLength("unheard-of"), Audio::kDefaultClipLength);
    Audio::setClipLength("tone", 2.f);  // a length set by hand still wins
    EXPECT_FLOAT_EQ(Audio::clipLength("tone"), 2.f);
    // Drops the length of 2 s set by hand. With it the source would last 20 frames and still be
    // playing at the check after six.
    Audio::reset();

    AudioSource* s = source(Vec3(0));
    s->play();
    // Checked at 0.4 s and again at 0.6 s, on both sides of the clip's 0.5 s, so that rounding at
    // the exact end cannot decide the result.
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_TRUE(s->isPlaying());
    for (int i = 0; i < 2; ++i) frame();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(device.busyVoices(), 0);
}

TEST_F(OpenAlDeviceTest, OneShotsTakeVoicesAndGiveThemBack) {
    // No clip of its own, so the voices counted below can come only from one-shots.
    AudioSource* s = source(Vec3(2, 0, 0), "");
    for (int i = 0; i < 3; ++i) s->playOneShot("tone", 0.5f);
    // Room for one more than expected, so that a fourth voice would show in the count.
    OpenAlDevice::VoiceState v[4];
    ASSERT_EQ(device.voicesOf(*s, v, 4), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(v[i].oneShot);
        EXPECT_FALSE(v[i].looping);
        EXPECT_FLOAT_EQ(v[i].gain, 0.5f);
    }

    // More than the pool holds: the oldest one-shots make room, and the newest always sounds.
    for (int i = 0; i < OpenAlDevice::kVoices + 8; ++i) s->playOneShot("tone");
    // With the three from before, that is eleven more requests than there are voices; the count
    // has to stop at the size of the pool.
    EXPECT_EQ(device.busyVoices(), OpenAlDevice::kVoices);

    // A clip nobody made plays nothing and says so once.
    AudioSource* odd = source(Vec3(0), "no-such-sound");
    // Played twice, so that a message given on every play would be counted twice below.
    odd->play();
    odd->play();
    EXPECT_EQ(device.voicesOf(*odd, v, 4), 0);
    int said = 0;
    for (const std::string& line : Log::lines())
        said += line.find("no clip 'no-such-sound'") != std::string::npos;
    EXPECT_EQ(said, 1);

    s->object().destroy();
    // The voices are counted after a whole frame, since it is the device's update that follows
    // what became of the sources.
    frame();
    EXPECT_EQ(device.busyVoices(), 0);
}

TEST_F(OpenAlDeviceTest, CrowdedVoicesGoToTheNearestClips) {
    Object* cam = scene().createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    std::vector<AudioSource*> far;
    // The index is also the order of distance: far[i] stands at x = 10 + i, so the last one is the
    // farthest. They loop, so none gives its voice back by ending.
    for (int i = 0; i < OpenAlDevice::kVoices; ++i) {
        far.push_back(source(Vec3(10.f + float(i), 0, 0), "hum"));
        far.back()->loop = true;
        far.back()->play();
    }
    frame();
    ASSERT_EQ(device.busyVoices(), OpenAlDevice::kVoices);
    OpenAlDevice::VoiceState v;
    // The cases share one pool and run in order. The music is not spatial, so its 500 units don't
    // count against it, and it takes the voice of the farthest source, kVoices - 1. The source at
    // 100 gets none. The one at 5 then takes the voice of the farthest source still heard, which
    // by now is kVoices - 2.
    const struct {
        const char* what;
        Vec3 at;
        bool spatial, heard;
        int loses;  // index of the far source that gives its voice up, or -1
    } cases[] = {
        {"music", Vec3(500, 0, 0), false, true, OpenAlDevice::kVoices - 1},
        {"farther than all", Vec3(100, 0, 0), true, false, -1},
        {"nearer than some", Vec3(5, 0, 0), true, true, OpenAlDevice::kVoices - 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource* s = source(c.at, "hum");
        s->spatial = c.spatial;
        s->play();
        // No frame runs between play() and this check, so the voice has to be given or refused in
        // play() itself.
        EXPECT_EQ(device.voicesOf(*s, &v, 1), c.heard ? 1 : 0);
        if (c.loses >= 0) {
            EXPECT_EQ(device.voicesOf(*far[size_t(c.loses)], &v, 1), 0);
        }
        // Still full after each case: a voice changes hands, none is added or lost.
        EXPECT_EQ(device.busyVoices(), OpenAlDevice::kVoices);
    }
}

TEST_F(OpenAlDeviceTest, FolderLoadsEveryGoodWavAndNamesTheBadOnes) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "skyhook-sounds-XXXXXX").string();
    // mkdtemp writes the final name over the X's, which is why it gets the string's own buffer;
    // dir is the real folder afterwards.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string error;
    ASSERT_TRUE(WavFile::write(dir + "/beep.wav", tone(0.25f), error)) << error;
    ASSERT_TRUE(WavFile::write(dir + "/boop.wav", tone(0.75f, 220.f), error)) << error;
    // Begins like a WAV file but has no valid contents. The unnamed stream closes at the end of
    // its statement, so the file is complete before the folder is loaded.
    std::ofstream(dir + "/broken.wav") << "RIFF....WAVEjunk";
    std::ofstream(dir + "/notes.txt") << "not a sound";

    std::string errors;
    // Only the two good sounds count. The broken one is reported with the byte where reading
    // failed, and notes.txt is passed over without a word.
    EXPECT_EQ(device.loadFolder(dir, errors), 2);
    EXPECT_NE(errors.find(dir + "/broken.wav: byte "), std::string::npos) << errors;
    EXPECT_EQ(errors.find("notes"), std::string::npos) << errors;
    EXPECT_NEAR(Audio::clipLength("boop"), 0.75f, 1e-3f);
    // Emptied so that the last check reads only what the second load reports.
    errors.clear();
    EXPECT_EQ(device.loadFolder(dir + "/missing", errors), 0);
    EXPECT_NE(errors.find("missing: cannot be read"), std::string::npos) << errors;
    fs::remove_all(dir);
}
