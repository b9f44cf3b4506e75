// Delayed calls by name and by member pointer, routines waiting in game time, and what time scale 0 stops.
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Fires delayed calls and a timed routine on one component and counts what ran, so the tests can
// compare schedules with game time. The fixture builds a Clock and runs one frame before each
// test; the tests then schedule by name or member pointer, run frames of 1/60 s, and read the
// counters. Only methods registered in reflect can be scheduled, by either form.
class Clock : public Component {
    SKY_COMPONENT(Clock, Component)
  public:
    int pings = 0;
    int chained = 0;
    std::vector<float> routineTimes;
    static void reflect(Reflector<Clock>& r) {
        r.method("Ping", &Clock::Ping).method("Chain", &Clock::Chain).method("Other", &Clock::Other);
    }
    void Ping() { ++pings; }
    void Other() {}
    void Hidden() {}  // not reflected
    void Chain() {
        ++chained;
        invoke("Chain", 0.f);  // re-scheduled from inside the call: waits for the next frame
    }
    // Records the time before each wait, so the first entry appears as soon as the routine starts
    // and later ones follow at least 0.5 s of game time apart, three in all.
    Routine ticker() {
        for (int i = 0; i < 3; ++i) {
            routineTimes.push_back(Time::time());
            co_await Wait{0.5f};
        }
    }
};
SKY_REGISTER(Clock)

class Stepper : public Component {
    SKY_COMPONENT(Stepper, Component)
  public:
    int steps = 0;
    float dt = 0;
    void onPhysicsStep() override {
        ++steps;
        dt = Time::deltaTime();
    }
};

class DelayedCallTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        clock = Engine::scene()->createObject("C")->addComponent<Clock>();
        Engine::frame();  // started
    }
    Clock* clock = nullptr;
};

}  // namespace

TEST_F(DelayedCallTest, FiresInTheFrameThatReachesItsDelay) {
    clock->invoke("Ping", 1.0f);
    EXPECT_TRUE(clock->isInvoking("Ping"));
    // 59 frames come to about 0.983 s, just short of the delay; the 60th reaches it.
    frames(59);
    EXPECT_EQ(clock->pings, 0);
    frames(1);  // 60 frames of 1/60 s
    EXPECT_EQ(clock->pings, 1);
    EXPECT_FALSE(clock->isInvoking("Ping"));
}

TEST_F(DelayedCallTest, CancelByNameLeavesOthers) {
    clock->invoke("Ping", 0.1f);
    clock->invoke("Other", 0.1f);
    clock->cancelInvoke("Ping");
    EXPECT_FALSE(clock->isInvoking("Ping"));
    EXPECT_TRUE(clock->isInvoking("Other"));
    // Ten frames are about 0.167 s, past the 0.1 s delay, so a count of 0 comes from the cancel
    // and not from stopping too early.
    frames(10);
    EXPECT_EQ(clock->pings, 0);
}

TEST_F(DelayedCallTest, ByMemberPointerIsTheSameCallAsByName) {
    clock->invoke(&Clock::Ping, 0.5);
    clock->invoke(&Clock::Other, 0.5);
    EXPECT_TRUE(clock->isInvoking("Ping"));
    EXPECT_TRUE(clock->isInvoking(&Clock::Other));
    clock->cancelInvoke("Other");
    EXPECT_FALSE(clock->isInvoking(&Clock::Other));
    frames(30);
    EXPECT_EQ(clock->pings, 1);
    // The reverse pairing: scheduled by name, cancelled by pointer. The count must stay at the 1
    // left by the first call.
    clock->invoke("Ping", 0.5f);
    clock->cancelInvoke(&Clock::Ping);
    EXPECT_FALSE(clock->isInvoking("Ping"));
    frames(60);
    EXPECT_EQ(clock->pings, 1);
}

TEST_F(DelayedCallTest, UnreflectedMemberIsRefusedWithALogLine) {
    Log::clear();
    clock->invoke(&Clock::Hidden, 0.1f);
    EXPECT_TRUE(Log::contains("invoke: a method of Clock that is not reflected"));
    EXPECT_FALSE(clock->isInvoking());
    EXPECT_FALSE(clock->isInvoking(&Clock::Hidden));
}

TEST_F(DelayedCallTest, UnknownMethodIsRefusedWithALogLine) {
    Log::clear();
    clock->invoke("NoSuchMethod", 0.1f);
    EXPECT_TRUE(Log::contains("Clock has no method NoSuchMethod"));
    EXPECT_FALSE(clock->isInvoking());
}

TEST_F(DelayedCallTest, ACallRescheduledFromItselfRunsOncePerFrame) {
    clock->invoke("Chain", 0.f);
    // A zero delay still costs a frame for each run, so five frames give five runs; running the
    // new call within the same frame would never end.
    frames(5);
    EXPECT_EQ(clock->chained, 5);
}

TEST_F(DelayedCallTest, DestroyedTargetDropsItsCalls) {
    clock->invoke("Ping", 0.1f);
    Handle<Clock> h(clock);
    clock->object().destroy();
    // Runs past the 0.1 s delay, so the call would come due after its target is gone. From here
    // only the handle may be tested, not the raw pointer.
    frames(20);
    EXPECT_FALSE(h);
}

TEST_F(DelayedCallTest, TimeScaleZeroStopsGameTimeCallsRoutinesAndPhysicsButNotRealTime) {
    clock->invoke("Ping", 0.5f);
    clock->startRoutine(clock->ticker());
    ASSERT_EQ(clock->routineTimes.size(), 1u);
    const float t0 = Time::time();
    const float u0 = Time::unscaledTime();
    Time::setTimeScale(0);
    // Two seconds of real time, four times the delay, yet no game time passes.
    frames(120);
    EXPECT_EQ(Time::time(), t0);
    EXPECT_NEAR(Time::unscaledTime() - u0, 2.0f, 1e-3);
    EXPECT_EQ(clock->pings, 0);
    EXPECT_EQ(clock->routineTimes.size(), 1u);
    Time::setTimeScale(1);
    // 31 frames are about 0.517 s: enough for the first 0.5 s wait with a frame to spare for
    // rounding, too short for the second.
    frames(31);
    EXPECT_EQ(clock->pings, 1);
    EXPECT_EQ(clock->routineTimes.size(), 2u);
    EXPECT_NEAR(clock->routineTimes[1] - clock->routineTimes[0], 0.5f, 1.0f / 60 + 1e-4);
}

TEST_F(DelayedCallTest, RoutineStopsWhenItsObjectIsDeactivated) {
    clock->startRoutine(clock->ticker());
    clock->object().setActive(false);
    clock->object().setActive(true);
    // Two seconds would be enough for all three entries, so a size of 1 shows that reactivating
    // does not resume the routine.
    frames(120);
    EXPECT_EQ(clock->routineTimes.size(), 1u);
}

TEST_F(DelayedCallTest, PhysicsStepsFollowTheFixedStepAndTheScale) {
    auto* s = clock->object().addComponent<Stepper>();
    Engine::frame();  // starts it
    s->steps = 0;
    frames(60);  // one second of 1/60 frames: fifty 0.02 s steps
    EXPECT_EQ(s->steps, 50);
    EXPECT_FLOAT_EQ(s->dt, 0.02f);
    Time::setTimeScale(0.5f);
    s->steps = 0;
    // At half scale, 60 frames give 0.5 s of game time, and 0.5 / 0.02 is 25 steps.
    frames(60);
    EXPECT_EQ(s->steps, 25);
}
