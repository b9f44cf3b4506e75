// Audio sources in game time: clip lengths, pitch, time scale, one-shots, and sounds played at a point.
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Checks audio playback as a matter of game time: sources run for their clip's length as frames of
// 0.1 s go by. `source` builds a speaker whose fields are set before it wakes, tests step time
// with the base fixture's `frames`, and the state is read from `isPlaying`, `isPaused` and `time`.
// Clip lengths come from a table shared through `Audio`, so a test that depends on a particular
// length sets it before playing. A clip without an entry gets the default length.
class AudioSourceTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The frame counts in these tests all rest on this step.
        Engine::setFrameTime(0.1);
        scene = Engine::scene();
    }
    AudioSource* source(const std::string& clip, bool playOnAwake = false) {
        Object* o = scene->createObject("Speaker");
        // Activating the object is what triggers play on awake, so `clip` and `playOnAwake` have
        // to be set while it is inactive.
        o->setActive(false);  // fields in place before it wakes
        auto* s = o->addComponent<AudioSource>();
        s->playOnAwake = playOnAwake;
        s->clip = clip;
        o->setActive(true);
        return s;
    }
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(AudioSourceTest, NonLoopingClipStopsAfterItsLengthOverPitch) {
    struct Case {
        float length, pitch;
        // A clip lasts its length over the size of its pitch: 1 s at pitch 2 ends with the fifth
        // frame, so four still play, and 0.5 s at pitch 0.5 lasts 1 s, so nine do. Pitch -2 takes
        // as long as pitch 2.
        int framesPlaying;  // 0.1 s frames still playing after the one that started it
    };
    for (Case c : {Case{1.f, 1.f, 9}, Case{1.f, 2.f, 4}, Case{0.5f, 0.5f, 9}, Case{1.f, -2.f, 4}}) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " pitch " << c.pitch);
        Audio::setClipLength("boom", c.length);
        AudioSource* s = source("boom");
        s->pitch = c.pitch;
        s->play();
        frames(c.framesPlaying);
        EXPECT_TRUE(s->isPlaying());
        frames(1);
        EXPECT_FALSE(s->isPlaying());
        // A clip that has ended is rewound, not left at its length.
        EXPECT_EQ(s->time(), 0.f);
    }
}

TEST_F(AudioSourceTest, UnknownClipLastsTheDefaultAndLoopingNeverEnds) {
    AudioSource* once = source("never-described");
    AudioSource* looped = source("never-described");
    looped->loop = true;
    once->play();
    looped->play();
    frames(10);
    EXPECT_FALSE(once->isPlaying());
    frames(25);
    EXPECT_TRUE(looped->isPlaying());
    // 35 frames are 3.5 s, which a 1 s loop wraps to 0.5 s.
    EXPECT_NEAR(looped->time(), 0.5f, 1e-3f);
}

TEST_F(AudioSourceTest, TimeScaleZeroAndPauseHoldThePlayback) {
    AudioSource* s = source("boom");
    s->play();
    // "boom" has no length set here, so it lasts the default. Half of it is played now, and the
    // five frames after the pause must finish it.
    frames(5);
    Time::setTimeScale(0.f);
    frames(50);
    // A zero time scale holds the position but the source still counts as playing, whereas a
    // paused source does not.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    Time::setTimeScale(1.f);
    s->pause();
    frames(50);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    s->unPause();
    frames(4);
    EXPECT_TRUE(s->isPlaying());
    frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsCountAsPlayingAndStopEndsEverything) {
    Audio::setClipLength("shot", 0.3f);
    AudioSource* s = source("");
    s->playOneShot("shot");
    EXPECT_TRUE(s->isPlaying());
    // Three frames use up the 0.3 s of the shot.
    frames(3);
    EXPECT_FALSE(s->isPlaying());
    s->playOneShot("shot");
    s->playOneShot("shot");
    // One `stop` ends both overlapping shots.
    s->stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsAndInactiveSourcesRefuseToPlay) {
    AudioSource* s = source("boom");
    s->play();
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Emptied so that the refusal found below can only come from the `play` that follows.
    Log::clear();
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Log::contains("play refused"));
    s->setEnabled(true);  // not playOnAwake: stays quiet
    EXPECT_FALSE(s->isPlaying());
    // Playing already when `source` returns: activation starts it, with no frame in between.
    AudioSource* awake = source("boom", true);
    EXPECT_TRUE(awake->isPlaying());
    awake->object().setActive(false);
    awake->object().setActive(true);
    EXPECT_TRUE(awake->isPlaying()) << "enabled again, it plays its clip again";
}

TEST_F(AudioSourceTest, ReflectedIsPlayingReadsAndDrivesPlayback) {
    AudioSource* s = source("boom");
    const FieldInfo* f = s->classInfo().field("isPlaying");
    ASSERT_NE(f, nullptr);
    std::string err;
    // The field is more than a readout: writing true starts playback and writing false stops it.
    EXPECT_TRUE(f->set(s, Value(true), err));
    EXPECT_EQ(f->get(s), Value(true));
    EXPECT_TRUE(f->set(s, Value(false), err));
    EXPECT_FALSE(s->isPlaying());
    for (const char* name : {"pitch", "volume", "loop", "clip"})
        EXPECT_NE(s->classInfo().field(name), nullptr) << name;
}

TEST_F(AudioSourceTest, PlayClipAtPointCleansUpWhenTheSoundIsOver) {
    Audio::setClipLength("crash", 0.25f);
    Object* o = Audio::playClipAtPoint("crash", Vec3(1, 2, 3), 0.5f);
    ASSERT_NE(o, nullptr);
    // The object will be destroyed during this test. The handle then turns false, while the raw
    // pointer `o` must not be used any more.
    Handle<Object> h(o);
    EXPECT_EQ(o->position(), Vec3(1, 2, 3));
    ASSERT_NE(o->getComponent<AudioSource>(), nullptr);
    EXPECT_TRUE(o->getComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(o->getComponent<AudioSource>()->volume, 0.5f);
    // At 0.2 s the 0.25 s sound still plays; the third frame passes its end and takes the object
    // with it.
    frames(2);
    EXPECT_TRUE(h);
    frames(1);
    EXPECT_FALSE(h) << "gone at the end of the frame its sound ended";
}

TEST_F(AudioSourceTest, BadClipLengthIsRefusedAndStartEmptiesTheTable) {
    Audio::setClipLength("x", 3.f);
    // The refused length leaves the earlier entry as it was, and the log names the clip.
    Audio::setClipLength("x", -1.f);
    EXPECT_EQ(Audio::clipLength("x"), 3.f);
    EXPECT_TRUE(Log::contains("clip 'x'"));
    Engine::stop(false);
    // A fresh start drops the table, so "x" falls back to the default, and it leaves an engine
    // running for the fixture to tear down.
    Engine::start({});
    EXPECT_EQ(Audio::clipLength("x"), Audio::kDefaultClipLength);
}
