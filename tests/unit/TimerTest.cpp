// Timer: the job countdown's display, its stop at zero, restarts, and a caller's own text once stopped.
#include "game/flow/Timer.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/ui/Text.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Frames of exactly 0.25 s, so half seconds land exactly on the display's rounding.
constexpr float kDt = 0.25f;

class TimerTest : public EngineTest {
  protected:
    void SetUp() override {
        Log::clear();
        EngineTest::SetUp();
        Engine::setFrameTime(kDt);
        Object* o = Engine::scene()->createObject("JobTime");
        text = o->addComponent<Text>();
        timer = o->addComponent<Timer>();
        timer->text = text;
        timer->stop = true;  // idle until a job starts it
        Engine::frame();
    }
    // The display right after a start that leaves exactly `left` seconds (the start counts one frame).
    std::string shownAt(float left) {
        timer->startTimer(left + kDt);
        return text->text;
    }
    static long sevens() { return std::count(Log::lines().begin(), Log::lines().end(), "7"); }
    Text* text = nullptr;
    Timer* timer = nullptr;
};

}  // namespace

TEST_F(TimerTest, DisplayReadsMinutesAndRoundedSecondsNeverSixty) {
    struct Case {
        float left;
        const char* shown;
    };
    const Case cases[] = {
        {150, "2:30"},     {600, "10:00"},   {0, "0:00"},      {59.7f, "0:59"},
        {119.75f, "1:59"}, {58.75f, "0:59"}, {62.5f, "1:02"},  {63.5f, "1:04"},
        {0.5f, "0:00"},    {1.5f, "0:02"},   {65.25f, "1:05"}, {-0.25f, "0:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(shownAt(c.left), c.shown) << c.left << " seconds left";
}

TEST_F(TimerTest, CountsDownToZeroThenStopsAndHoldsIt) {
    timer->startTimer(150);  // 149.75 left after the start's own step
    EXPECT_EQ(text->text, "2:30");
    EXPECT_FALSE(timer->stop);
    frames(594);  // 1.25 left
    EXPECT_EQ(sevens(), 0);
    frames(1);  // 1 left: the last second is logged
    EXPECT_EQ(sevens(), 1);
    frames(4);  // 0 left: still counting
    EXPECT_FLOAT_EQ(timer->timeLeft, 0);
    EXPECT_FALSE(timer->stop);
    EXPECT_EQ(text->text, "0:00");
    frames(1);
    EXPECT_TRUE(timer->stop);
    EXPECT_EQ(text->text, "0:00");
    EXPECT_EQ(timer->minutes, 0);
    EXPECT_EQ(timer->seconds, 0);
    const float left = timer->timeLeft;
    frames(20);
    EXPECT_EQ(timer->timeLeft, left) << "no counting once stopped";
}

TEST_F(TimerTest, RestartWhileRunningStartsOverWithoutAStop) {
    timer->startTimer(150);
    frames(40);  // 10 s
    EXPECT_EQ(text->text, "2:20");
    timer->startTimer(300);
    EXPECT_FALSE(timer->stop);
    EXPECT_FLOAT_EQ(timer->timeLeft, 300 - kDt);
    // 4 minutes 59.75 seconds: the seconds stop at 59 before rounding, so a fresh 5:00 reads 4:59.
    EXPECT_EQ(text->text, "4:59");
    frames(4);
    EXPECT_EQ(text->text, "4:59");
    EXPECT_FLOAT_EQ(timer->timeLeft, 300 - 5 * kDt);
}

TEST_F(TimerTest, ACallersTextStaysOnceItStopsTheTimer) {
    timer->startTimer(150);
    frames(3);
    timer->stop = true;
    text->text = "00:00";  // a failed job
    frames(8);             // 2 s: several refresh periods
    EXPECT_EQ(text->text, "00:00");
    EXPECT_FLOAT_EQ(timer->timeLeft, 150 - 4 * kDt);
}

TEST_F(TimerTest, APausedGameFreezesTheCountdown) {
    timer->startTimer(90);
    frames(2);
    const float left = timer->timeLeft;
    text->text = "";
    Time::setTimeScale(0);
    frames(10);
    Time::setTimeScale(1);
    EXPECT_EQ(timer->timeLeft, left);
    EXPECT_EQ(text->text, "1:29") << "the frame step still writes the same display";
}
