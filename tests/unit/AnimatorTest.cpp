// Animator: parameters, transitions, triggers, exit times, events, playback speed, the IK pass and bad files.
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Receives the events of the fixture controller's states.
class AnimEventProbe : public Component {
    SKY_COMPONENT(AnimEventProbe, Component)
  public:
    // One entry per event received, in order of arrival.
    std::vector<std::string> calls;
    // Events name their method by string, so a handler has to be registered here under the name
    // the controller file uses.
    static void reflect(Reflector<AnimEventProbe>& r) {
        r.method("onStep", &AnimEventProbe::onStep)
            .method("onNote", &AnimEventProbe::onNote)
            .method("onScale", &AnimEventProbe::onScale)
            .method("onHitStart", &AnimEventProbe::onHitStart);
    }
    void onStep(int n) {
        // The frame number goes into the entry so that a test can check when an event fired, not
        // only that it did.
        calls.push_back("step " + std::to_string(n) + " at " + std::to_string(Time::frameCount()));
    }
    void onNote(std::string s) { calls.push_back("note " + s); }
    void onScale(float f) { calls.push_back("scale " + std::to_string(f)); }
    void onHitStart() { calls.push_back("hit at " + std::to_string(Time::frameCount())); }
};
SKY_REGISTER(AnimEventProbe)

// Holds the left hand on a target during the IK pass, as the hero does while flying.
class AnimIKProbe : public Component {
    SKY_COMPONENT(AnimIKProbe, Component)
  public:
    // When false, the pass still calls `onIK` but no goal is set, which shows what becomes of the
    // goals from the pass before.
    bool hold = true;
    std::vector<int> layers;
    Vec3 target{1, 2, 3};
    // A quarter turn about the vertical axis, so that it can't be mistaken for an identity
    // rotation.
    Quat turn = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
    void onIK(int layer) override {
        // Recorded before the `hold` check, so the list counts every call, including those that
        // set nothing.
        layers.push_back(layer);
        if (!hold) return;
        auto* a = getComponent<Animator>();
        a->setIKPositionWeight(Animator::IKGoal::LeftHand, 1);
        a->setIKRotationWeight(Animator::IKGoal::LeftHand, 1);
        a->setIKPosition(Animator::IKGoal::LeftHand, target);
        a->setIKRotation(Animator::IKGoal::LeftHand, turn);
        a->setLookAtPosition(target);
        a->setLookAtWeight(0.5f);
    }
};
SKY_REGISTER(AnimIKProbe)

class AnimatorTest : public EngineTest {
  protected:
    void SetUp() override {
        // The scenes directory belongs to the engine, not to the fixture, so it is saved here and
        // put back in `TearDown` for the tests that follow.
        savedDir_ = Engine::scenesDir();
        EngineTest::SetUp();
        // Controller names are looked up in `anim` below this directory: "AnimHero" is read from
        // `scenes/anim/AnimHero.json` in the fixtures.
        Engine::setScenesDir(std::string(SKYHOOK_FIXTURES) + "/scenes");
        Log::clear();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Engine::setScenesDir(savedDir_);
    }

    // Only names the controller. Tests that expect it loaded, or expect a load error, run a frame
    // first.
    Animator* make(const std::string& controller, const char* name = "Hero") {
        Object* o = Engine::scene()->createObject(name);
        auto* a = o->addComponent<Animator>();
        a->controller = controller;
        return a;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Engine::frame(0.1);
    }

    std::string savedDir_;
};

}  // namespace

TEST_F(AnimatorTest, ParametersOfEachTypeStartAtTheirDefaultsAndTakeOnlyTheirType) {
    Animator* a = make("AnimHero");
    frames(1);
    EXPECT_FALSE(a->getBool("fly"));
    EXPECT_FLOAT_EQ(a->getFloat("speed"), 0.25f);
    EXPECT_EQ(a->getInteger("combo"), 2);
    // `getBool` also reads a trigger: true while it is set and not yet spent.
    EXPECT_FALSE(a->getBool("isHit"));

    a->setBool("fly", true);
    a->setFloat("speed", 0.4f);
    // Parameters can be addressed by name or by hash; setting one way and reading the other must
    // reach the same value.
    a->setInteger(Animator::stringToHash("combo"), 5);
    a->setTrigger("isHit");
    EXPECT_TRUE(a->getBool("fly"));
    EXPECT_FLOAT_EQ(a->getFloat(Animator::stringToHash("speed")), 0.4f);
    EXPECT_EQ(a->getInteger("combo"), 5);
    EXPECT_TRUE(a->getBool("isHit"));
    a->resetTrigger("isHit");
    EXPECT_FALSE(a->getBool("isHit"));

    // A setter of the wrong type and a setter for an unknown name are both logged and have no
    // effect; the second doesn't create the parameter.
    a->setFloat("fly", 3);
    a->setBool("nope", true);
    EXPECT_TRUE(a->getBool("fly"));
    EXPECT_FALSE(a->hasParameter("nope"));
    EXPECT_TRUE(Log::contains("Animator on /Hero: setFloat: parameter 'fly' is a bool"));
    EXPECT_TRUE(Log::contains("Animator on /Hero: setBool: no parameter 'nope'"));

    // The console's view: `.params.NAME`.
    std::string err;
    EXPECT_EQ(a->param("speed"), Value(0.4f));
    EXPECT_TRUE(a->param("nope").isNone());
    EXPECT_TRUE(a->setParam("combo", Value(4), err)) << err;
    EXPECT_EQ(a->getInteger("combo"), 4);
    // Unlike the typed setters, `setParam` reports a refusal through its result and `err`. A
    // fraction isn't rounded to fit an int.
    EXPECT_FALSE(a->setParam("combo", Value(1.5), err));
    EXPECT_EQ(err, "parameter 'combo' is an int: expected an integer, found a float");
    EXPECT_FALSE(a->setParam("nope", Value(true), err));
    EXPECT_NE(err.find("no parameter 'nope'"), std::string::npos);
}

TEST_F(AnimatorTest, BoolFloatAndIntConditionsMoveBetweenStates) {
    Animator* a = make("AnimHero");
    frames(1);
    EXPECT_TRUE(a->isInState("Idle"));

    a->setFloat("speed", 0.75f);
    // The moves between Idle and Run have no blend to wait for: one frame is enough to see the new
    // state.
    frames(1);
    EXPECT_TRUE(a->isInState("Run"));
    a->setFloat("speed", 0.25f);
    frames(1);
    EXPECT_TRUE(a->isInState("Idle"));

    a->setBool("fly", true);  // a 0.25 s blend
    // This frame only starts the blend. The following frames add 0.1, 0.2 and 0.3 s, so it is
    // still running after two of them and passes its 0.25 s on the third.
    frames(1);
    EXPECT_TRUE(a->isInTransition());
    // During a blend the current state is still the source; the target is read through `nextState`
    // until the blend is over.
    EXPECT_TRUE(a->isInState("Idle"));
    EXPECT_EQ(a->nextState().name, "Fly");
    frames(2);
    EXPECT_TRUE(a->isInTransition());
    frames(1);
    EXPECT_FALSE(a->isInTransition());
    EXPECT_TRUE(a->isInState("Fly"));
    // Fly's time counts from the start of the blend, three frames or 0.3 s, not from its end. At
    // normal speed, 0.15 makes it a 2 s state.
    EXPECT_NEAR(a->currentState().normalizedTime, 0.15, 1e-5) << "the target played through the blend";

    a->setBool("fly", false);
    frames(1);
    EXPECT_TRUE(a->isInState("Idle"));
    a->setInteger("combo", 3);
    frames(1);
    EXPECT_TRUE(a->isInState("Combo"));
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionSpendsIt) {
    Animator* a = make("AnimHero");
    frames(1);
    a->setTrigger("isHit");
    frames(1);
    EXPECT_TRUE(a->isInState("Hit"));
    EXPECT_FALSE(a->getBool("isHit")) << "spent by the transition";
    // Long enough for Hit to play its 0.4 s and return. A trigger left set would send Idle into
    // Hit again.
    frames(10);
    EXPECT_TRUE(a->isInState("Idle")) << "and it fires once";

    a->setTrigger("isHit");
    a->resetTrigger("isHit");
    frames(1);
    EXPECT_TRUE(a->isInState("Idle"));

    // Transitions wait while a blend runs; the trigger waits with them.
    a->setBool("fly", true);
    frames(1);
    a->setTrigger("isHit");
    // The blend is still under way, so the trigger is neither acted on nor lost.
    frames(2);
    EXPECT_TRUE(a->isInTransition());
    EXPECT_TRUE(a->getBool("isHit"));
    // The frame that ends the blend also takes the waiting transition, so Fly is left as soon as
    // it is reached.
    frames(1);
    EXPECT_TRUE(a->isInState("Hit"));
    EXPECT_FALSE(a->getBool("isHit"));
}

TEST_F(AnimatorTest, ExitTimesWaitForTheSourceStatesTime) {
    // Hit (0.4 s, no loop) returns to Idle at its end.
    Animator* a = make("AnimHero");
    frames(1);
    a->setTrigger("isHit");
    frames(1);
    frames(3);
    EXPECT_TRUE(a->isInState("Hit"));
    // The frame that enters Hit adds no time to it, so three frames of 0.1 s out of 0.4 s give
    // 0.75. The fourth reaches the end and the exit.
    EXPECT_NEAR(a->currentState().normalizedTime, 0.75, 1e-5);
    frames(1);
    EXPECT_TRUE(a->isInState("Idle"));

    // A looping state offers an exit time below 1 once per loop: a condition that comes true later waits
    // for the next loop.
    std::string err;
    // A has the default length of 1 s, so normalized time equals seconds here. The condition names
    // no mode, which for a bool means waiting for it to be true.
    auto c = AnimController::parse(R"({ "parameters": [ { "name": "go", "type": "bool" } ],
        "layers": [ { "states": [ { "name": "A", "loop": true }, { "name": "B" } ],
          "transitions": [ { "from": "A", "to": "B", "exitTime": 0.5, "conditions": [ { "param": "go" } ] } ] } ] })",
                                   "loop.json", err);
    ASSERT_TRUE(c) << err;
    Animator* b = make("", "Looper");
    // Hands over a description already parsed, with no file involved.
    b->setController(c);
    // A is now at 0.7 and passed its exit time of 0.5 while `go` was still false.
    frames(7);
    b->setBool("go", true);
    frames(7);
    EXPECT_TRUE(b->isInState("A"));
    // Normalized time keeps counting across loops: 1.4 is 0.4 into the second one. The next frame
    // reaches 1.5, the second chance to leave, and `go` is true by then.
    EXPECT_NEAR(b->currentState().normalizedTime, 1.4, 1e-5);
    frames(1);
    EXPECT_TRUE(b->isInState("B"));
}

TEST_F(AnimatorTest, EventsCallMethodsByNameAtTheirTimeAndOnEveryLoop) {
    Animator* a = make("AnimHero");
    auto* probe = a->object().addComponent<AnimEventProbe>();
    frames(4);
    EXPECT_TRUE(probe->calls.empty());
    frames(1);  // Idle (1 s, looping) passes 0.5 in frame 5
    // Three events at one time, carrying an int, a string and a float. `std::to_string` prints a
    // float with six decimals, hence 1.500000.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"step 7 at 5", "note left", "scale 1.500000"}));
    // Ten more frames take Idle from 0.5 to 1.5, so the same three events come once more and make
    // six.
    frames(10);
    ASSERT_EQ(probe->calls.size(), 6u);
    EXPECT_EQ(probe->calls[3], "step 7 at 15") << "again on the next loop";

    // An event at a state's very start fires when it is entered.
    probe->calls.clear();
    a->setTrigger("isHit");
    // Frame 16 takes the transition into Hit, and the start event comes with that state's first
    // step in frame 17. Idle's events don't appear, because it was left before reaching them
    // again.
    frames(2);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"hit at 17"}));

    // Nobody listening is reported once.
    make("AnimHero", "Quiet");
    // Two seconds pass the event at 0.5 and again at 1.5. The missing listener is met twice, yet
    // the count below must be 1.
    frames(20);
    EXPECT_TRUE(Log::contains("Animator on /Quiet: event onStep of"));
    int n = 0;
    // Adds 1 for each matching log line, the comparison being a bool.
    for (const auto& l : Log::lines()) n += l.find("/Quiet: event onStep") != std::string::npos;
    EXPECT_EQ(n, 1);
}

TEST_F(AnimatorTest, PlaybackSpeedZeroOrTimeScaleZeroFreezesEverything) {
    Animator* a = make("AnimHero");
    auto* probe = a->object().addComponent<AnimEventProbe>();
    frames(2);
    a->speed = 0;
    // Set while frozen to show that transitions stop as well as time: ten frames later Idle is
    // still the state and the event at 0.5 has not fired.
    a->setTrigger("isHit");
    frames(10);
    EXPECT_NEAR(a->currentState().normalizedTime, 0.2, 1e-5);
    EXPECT_TRUE(a->isInState("Idle"));
    EXPECT_TRUE(probe->calls.empty());

    a->speed = 1;
    // The frozen trigger is still set and would pull the machine into Hit once time runs again.
    a->resetTrigger("isHit");
    Time::setTimeScale(0);
    frames(10);
    EXPECT_NEAR(a->currentState().normalizedTime, 0.2, 1e-5);
    Time::setTimeScale(1);

    a->speed = 2;
    frames(1);
    // One 0.1 s frame at speed 2 adds 0.2 to the 0.2 held so far.
    EXPECT_NEAR(a->currentState().normalizedTime, 0.4, 1e-5);

    // A state's speed parameter scales it too: Run is 0.5 s long.
    a->speed = 1;
    a->play("Run");
    // A high `speed` parameter keeps the condition that leads from Run back to Idle from holding.
    a->setFloat("speed", 1);
    a->setFloat("runSpeed", 0.5f);
    frames(1);
    // 0.1 s at half speed is 0.05 s of a 0.5 s state, so 0.1.
    EXPECT_NEAR(a->currentState().normalizedTime, 0.1, 1e-5);
    EXPECT_FLOAT_EQ(a->currentState().speed, 0.5f);
}

TEST_F(AnimatorTest, IKPassCallsOnIKEveryFrameAndGoalsReadBack) {
    Animator* a = make("AnimHero");
    auto* ik = a->object().addComponent<AnimIKProbe>();
    // Moved off the origin so that a goal resting at the body can be told from a zero vector.
    a->object().setPosition({5, 0, 0});
    frames(1);
    EXPECT_TRUE(ik->layers.empty()) << "only with the pass turned on";

    a->ikPass = true;
    frames(3);
    // One call per frame, each with the base layer's number.
    EXPECT_EQ(ik->layers, (std::vector<int>{0, 0, 0})) << "layer Arms has no IK pass";
    using G = Animator::IKGoal;
    // Goals set inside the pass can still be read after the frame has ended.
    EXPECT_EQ(a->ikPosition(G::LeftHand), ik->target);
    EXPECT_FLOAT_EQ(a->ikPositionWeight(G::LeftHand), 1);
    EXPECT_FLOAT_EQ(a->ikRotationWeight(G::LeftHand), 1);
    // Two unit quaternions describe the same rotation when their dot product is 1, which allows
    // for rounding better than comparing components.
    EXPECT_NEAR(glm::dot(a->ikRotation(G::LeftHand), ik->turn), 1, 1e-6);
    EXPECT_EQ(a->lookAtPosition(), ik->target);
    EXPECT_FLOAT_EQ(a->lookAtWeight(), 0.5f);
    EXPECT_FLOAT_EQ(a->ikPositionWeight(G::RightHand), 0);
    EXPECT_EQ(a->ikPosition(G::RightHand), Vec3(5, 0, 0)) << "an unset goal sits at the body";

    ik->hold = false;
    frames(1);
    EXPECT_FLOAT_EQ(a->ikPositionWeight(G::LeftHand), 0) << "goals last one pass";

    // Outside `onIK` the setters change nothing: the weight stays 0 and the position stays at the
    // body.
    a->setIKPositionWeight(G::RightFoot, 1);
    a->setIKPosition(G::RightFoot, {9, 9, 9});
    EXPECT_FLOAT_EQ(a->ikPositionWeight(G::RightFoot), 0);
    EXPECT_EQ(a->ikPosition(G::RightFoot), Vec3(5, 0, 0));
    EXPECT_TRUE(Log::contains("Animator on /Hero: setIKPositionWeight outside the IK pass is ignored"));

    a->ikPass = false;
    frames(2);
    // Three calls with goals and one without make four, and the two frames with the pass off add
    // none.
    EXPECT_EQ(ik->layers.size(), 4u);
}

TEST_F(AnimatorTest, BadControllerFileIsReportedAndTheAnimatorStaysInert) {
    Animator* a = make("AnimBroken");
    frames(1);
    const std::string want = std::string(SKYHOOK_FIXTURES) +
                             "/scenes/anim/AnimBroken.json: /layers/0/transitions/1/conditions/0/param: no "
                             "parameter 'flying'";
    // The path points at the second transition's first condition. One unknown parameter is enough
    // to refuse the whole file, so no layer exists below.
    EXPECT_EQ(a->controllerError(), want);
    EXPECT_TRUE(Log::contains("Animator on /Hero plays nothing: " + want));
    // Orders to an animator without a controller bring no state about, and frames can go on
    // running.
    a->setBool("fly", true);
    a->play("Fly");
    frames(3);
    EXPECT_FALSE(a->currentState().valid());
    EXPECT_FALSE(a->isInState("Fly"));
    EXPECT_EQ(a->layerCount(), 0);

    Animator* b = make("NoSuchController", "Other");
    Animator* c = make("../AnimHero", "Sneaky");
    frames(1);
    EXPECT_NE(b->controllerError().find("/anim/NoSuchController.json: cannot be read"), std::string::npos);
    // A name that climbs out of the directory is turned down as a name, which is a different
    // message from a file that cannot be read.
    EXPECT_EQ(c->controllerError(), "bad controller name '../AnimHero'");

    // Fixing the name brings it to life.
    a->controller = "AnimHero";
    frames(1);
    EXPECT_TRUE(a->isInState("Idle"));
    EXPECT_TRUE(a->controllerError().empty());
}

TEST_F(AnimatorTest, PlayAndCrossFadeJumpOrBlendToAState) {
    Animator* a = make("AnimHero");
    a->setFloat("speed", 0.75f);  // keeps Run where it is
    frames(1);
    a->play("Run");
    EXPECT_TRUE(a->isInState("Run"));
    frames(2);
    a->play("Run");
    // Two frames are 0.2 s of Run's 0.5 s, so 0.4, and the second `play` leaves it there. Giving a
    // start time, as the next call does, moves a state even if it is playing.
    EXPECT_NEAR(a->currentState().normalizedTime, 0.4, 1e-5) << "a playing state goes on";
    a->play("Run", 0, 0.5f);
    EXPECT_NEAR(a->currentState().normalizedTime, 0.5, 1e-5);

    a->crossFade("Combo", 0.2f);
    // A blend asked for by code begins with the call, before any frame, so two frames of 0.1 s
    // complete it. One started by a transition needs a frame to begin.
    EXPECT_TRUE(a->isInTransition());
    EXPECT_EQ(a->nextState().name, "Combo");
    frames(2);
    EXPECT_TRUE(a->isInState("Combo"));

    a->play("Wave");  // the first layer that has it
    EXPECT_TRUE(a->isInState("Wave", 1));
    EXPECT_EQ(a->layerIndex("Arms"), 1);
    // The layer takes up its state even though its weight is 0.
    EXPECT_FLOAT_EQ(a->layerWeight(1), 0);

    a->play("Nope");
    EXPECT_TRUE(Log::contains("Animator on /Hero: play: no state 'Nope'"));
    EXPECT_TRUE(a->isInState("Combo"));

    // The console reads and sets the base layer's state by name.
    const FieldInfo* state = ClassInfo::of<Animator>().field("state");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->get(a), Value("Combo"));
    std::string err;
    // Writing the field acts like a jump: the state has changed without a frame in between.
    EXPECT_TRUE(state->set(a, Value("Fly"), err));
    EXPECT_TRUE(a->isInState("Fly"));
    Object* copy = Engine::scene()->instantiate(a->object());
    EXPECT_TRUE(copy->getComponent<Animator>()->isInState("Idle")) << "a copy starts from the default state";
}

TEST_F(AnimatorTest, ShowingTheObjectAgainStartsTheMachineOver) {
    Animator* a = make("AnimHero");
    a->setBool("fly", true);
    frames(5);
    ASSERT_TRUE(a->isInState("Fly"));
    // Hiding and showing is enough to reset both the state and the parameters; no frame runs
    // before the checks.
    a->object().setActive(false);
    a->object().setActive(true);
    EXPECT_TRUE(a->isInState("Idle"));
    EXPECT_FALSE(a->getBool("fly"));

    // With this set, the same hide and show keeps the state that was reached.
    a->keepStateOnDisable = true;
    a->setBool("fly", true);
    frames(5);
    a->object().setActive(false);
    a->object().setActive(true);
    EXPECT_TRUE(a->isInState("Fly"));
}
