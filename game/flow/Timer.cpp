/*
 * Runs a countdown in game time and writes it to a text. startTimer and the frame update both go
 * through step, which takes off the frame's time, derives minutes and seconds, and raises `stop`
 * once the time falls below zero. Until then a routine also rewrites the display every 0.2 s.
 */
#include "game/flow/Timer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/ui/Text.h"

namespace sky {

SKY_REGISTER(Timer)

void Timer::reflect(Reflector<Timer>& r) {
    r.field("timeLeft", &Timer::timeLeft)
        .field("stop", &Timer::stop)
        .field("minutes", &Timer::minutes)
        .field("seconds", &Timer::seconds)
        .field("text", &Timer::text)
        .method("startTimer", &Timer::startTimer);
}

void Timer::startTimer(float from) {
    // NaN or positive infinity would never fall below zero, so the countdown could not end.
    if (!std::isfinite(from)) {
        Log::warning(object().path() + ": Timer.startTimer: " + std::to_string(from) + " is no time; 0 used");
        from = 0;
    }
    timeLeft = from;
    // Cleared before step, which sets it again when `from` is already used up; the routine started
    // below then ends at once.
    stop = false;
    step();
    // Each start adds a refresh of its own; all of them end at the next stop.
    startRoutine(refresh());
}

void Timer::onFrame() {
    if (!stop) step();
}

void Timer::step() {
    timeLeft -= Time::deltaTime();
    minutes = std::floor(timeLeft / 60.f);
    // Capped because 59.5 and above would round up to 60: 119.7 s gives minute 1 and 59.7 s, shown
    // as 1:59, not 1:60.
    seconds = std::min(59.f, std::fmod(timeLeft, 60.f));
    if (minutes < 0) {
        stop = true;
        minutes = 0;
        seconds = 0;
    }
    writeDisplay();
    if (timeLeft <= 1) Log::info("7");
}

void Timer::writeDisplay() {
    Text* t = text.get();
    if (!t) return;
    char buf[32];
    const int n = formatDisplay(minutes, seconds, buf);
    t->text.assign(buf, static_cast<size_t>(n));
}

Routine Timer::refresh() {
    while (!stop) {
        writeDisplay();
        co_await Wait{0.2f};
    }
}

int Timer::formatDisplay(float minutes, float seconds, char* out) {
    char* p = out;
    char* const end = out + 31;
    p = std::to_chars(p, end, roundToInt(minutes)).ptr;
    *p++ = ':';
    int s = roundToInt(seconds);
    if (s >= 0 && s < 10) *p++ = '0';
    p = std::to_chars(p, end, s).ptr;
    *p = '\0';
    return static_cast<int>(p - out);
}

}  // namespace sky
