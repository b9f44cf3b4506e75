// Animation, the legacy clip player: clip lists, play, cross-fade, the queue and wrap modes.
#include "platform/engine/anim/Animation.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Drives the legacy clip player through whole engine frames of 0.1 s and checks which clips play,
// their time and their weight. Tests build a player with `make`, give it orders, step it with
// `frames` and read the clips back. Expected times are therefore frame counts times 0.1 s, wrapped
// or ended by the clip's length. Complaints are checked through the shared log, which is emptied
// before each test.
class AnimationTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Log::clear();
    }

    // The default list has one clip of each kind: a 2 s loop, a 1 s clip with no wrap mode, which
    // ends like a once clip, and a 0.5 s once clip. Each object is called "Walker", which is why
    // the expected log lines say `/Walker`.
    Animation* make(std::vector<std::string> clips = {"idle01:2:loop", "walk:1", "run:0.5:once"}) {
        Object* o = Engine::scene()->createObject("Walker");
        auto* a = o->addComponent<Animation>();
        a->setClipList(std::move(clips));
        return a;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Engine::frame(0.1);
    }
};

}  // namespace

TEST_F(AnimationTest, ClipsComeFromNameLengthEntriesAndBadOnesAreLeftOut) {
    Animation* a =
        make({"idle01:2:loop", "walk:1", "run:0.5:once", "jump:abc", "noLength", "spin:1:bounce", "walk:3"});
    // Of seven entries only the first three survive. The indices in the messages below count
    // positions in the list as given, so 'jump:abc' is `clips[3]`.
    EXPECT_EQ(a->clipCount(), 3u);
    EXPECT_TRUE(a->hasClip("idle01"));
    EXPECT_FALSE(a->hasClip("jump"));
    EXPECT_FLOAT_EQ(a->getClip("walk")->length, 1) << "the first of two entries wins";
    for (const char* line :
         {"Animation on /Walker: clips[3] 'jump:abc': the length must be a number of seconds above 0",
          "clips[4] 'noLength': expected name:length", "clips[5] 'spin:1:bounce': unknown wrap mode 'bounce'",
          "clips[6] 'walk:3': a clip of that name is listed before"})
        EXPECT_TRUE(Log::contains(line)) << line;

    const FieldInfo* f = ClassInfo::of<Animation>().field("clips");
    ASSERT_TRUE(f);
    // The reflected field reads back the accepted entries only, in the same name:length form they
    // were written in.
    EXPECT_EQ(f->get(a), Value(Value::List{"idle01:2:loop", "walk:1", "run:0.5:once"}));
}

TEST_F(AnimationTest, PlayStopsTheOthersAndAPlayingClipGoesOnWhereItIs) {
    Animation* a = make();
    EXPECT_TRUE(a->play("idle01"));
    frames(3);
    EXPECT_TRUE(a->play("walk"));
    EXPECT_FALSE(a->isPlaying("idle01"));
    EXPECT_FLOAT_EQ(a->getClip("idle01")->time, 0) << "stopping rewinds";
    frames(2);
    a->play("walk");
    // Playing a clip that already plays doesn't restart it: the two frames before this call still
    // count, 2 x 0.1 s.
    EXPECT_NEAR(a->getClip("walk")->time, 0.2f, 1e-5);

    // Once: stops at its end. Loop: wraps.
    frames(7);
    // Walk is now at 0.9 s of its 1 s; the next frame brings it to the end.
    EXPECT_TRUE(a->isPlaying("walk"));
    frames(1);
    EXPECT_FALSE(a->isPlaying("walk"));
    EXPECT_FALSE(a->isPlaying());
    a->play("idle01");
    frames(25);
    EXPECT_TRUE(a->isPlaying("idle01"));
    // 25 frames are 2.5 s, which a 2 s loop wraps to 0.5 s.
    EXPECT_NEAR(a->getClip("idle01")->time, 0.5f, 1e-4);

    a->stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(a->play("nope"));
    EXPECT_TRUE(Log::contains("Animation on /Walker: play: no clip 'nope'"));
}

TEST_F(AnimationTest, CrossFadeFadesTheOthersOutAndThenStopsThem) {
    Animation* a = make();
    a->play("idle01");
    frames(1);
    a->crossFade("walk", 0.2f);
    frames(1);
    EXPECT_TRUE(a->isPlaying("idle01"));
    EXPECT_TRUE(a->isPlaying("walk"));
    // One 0.1 s frame is half of the 0.2 s fade, so the rising and the falling weight meet at 0.5.
    // The second frame completes it, and only then is the old clip stopped.
    EXPECT_FLOAT_EQ(a->getClip("walk")->weight, 0.5f);
    EXPECT_FLOAT_EQ(a->getClip("idle01")->weight, 0.5f);
    frames(1);
    EXPECT_FALSE(a->isPlaying("idle01"));
    EXPECT_FLOAT_EQ(a->getClip("walk")->weight, 1);

    a->crossFade("walk", 0.3f);
    EXPECT_NEAR(a->getClip("walk")->time, 0.2f, 1e-5) << "fading to a playing clip keeps its time";
}

TEST_F(AnimationTest, PlayQueuedStartsWhenEverythingElseHasStopped) {
    Animation* a = make();
    a->play("run");
    EXPECT_TRUE(a->playQueued("idle01"));
    EXPECT_FALSE(a->isPlaying("idle01"));
    // Run lasts 0.5 s: after four frames it still plays, and the fifth ends it and lets the queue
    // move on.
    frames(4);
    EXPECT_TRUE(a->isPlaying("run"));
    frames(1);
    EXPECT_FALSE(a->isPlaying("run"));
    EXPECT_TRUE(a->isPlaying("idle01")) << "in the same frame the run ended";

    // A key held down: cross-fade to the clip and queue the idle every frame; the queue does not grow.
    for (int i = 0; i < 5; ++i) {
        a->crossFade("walk", 0.2f);
        a->playQueued("idle01");
        a->playQueued("idle01");
        frames(1);
    }
    // Ten `playQueued` calls for the same clip leave a single entry.
    EXPECT_EQ(a->queued(), 1u);
    // The repeated cross-fades did not rewind walk, so it stands at 0.5 s here and five more
    // frames finish its 1 s, which frees the queued idle.
    frames(5);
    EXPECT_FALSE(a->isPlaying("walk"));
    EXPECT_TRUE(a->isPlaying("idle01"));

    a->stop();
    a->playQueued("walk");
    EXPECT_TRUE(a->isPlaying("walk")) << "with nothing playing it starts at once";
}

TEST_F(AnimationTest, DefaultClipPlaysOnStartAndTimeScaleZeroHoldsIt) {
    Animation* a = make();
    a->clip = "idle01";
    Animation* b = make();
    b->clip = "idle01";
    b->playAutomatically = false;
    // The automatic start comes with the first frame, so `clip` and `playAutomatically` set after
    // `make` still count. That frame already advances the clip: two frames give the 0.2 s that the
    // zero time scale then holds.
    frames(2);
    EXPECT_TRUE(a->isPlaying("idle01"));
    EXPECT_FALSE(b->isPlaying());
    Time::setTimeScale(0);
    frames(5);
    EXPECT_NEAR(a->getClip("idle01")->time, 0.2f, 1e-5);
}
