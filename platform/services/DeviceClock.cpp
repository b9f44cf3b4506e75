/*
 * Supplies local and UTC time as ticks counted from 0001-01-01, taken from the system clock or
 * from an override. A set time is stored as a base plus the unscaled engine time when it was
 * taken, so it runs on with the engine; setLocal() adds the two up. The zone is overridden
 * separately and links local time to UTC. set(), setZone() and advance() validate first and change
 * the state after that, while the engine hooks freeze a set time between application runs and
 * resume it at the next start.
 */
#include "platform/services/DeviceClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"

namespace sky {

namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = DeviceClock::kUnixEpochTicks / DeviceClock::kTicksPerDay;
// Applies in both directions: "+14:00" is 840 minutes and passes, "+14:01" is 841 and is refused.
constexpr int kMaxZoneMinutes = 14 * 60;

struct State {
    bool timeSet = false;
    int64_t baseLocal = 0;    // the set local time at baseUnscaled
    double baseUnscaled = 0;  // unscaled time when baseLocal was taken
    bool frozen = false;      // between an application's end and the next start
    // Independent of timeSet, so the zone can be overridden while the real time is used, and the
    // other way round.
    bool zoneSet = false;
    int zoneMinutes = 0;
};

State& st() {
    static State s;
    return s;
}

// Integer division in C++ rounds towards zero, which would put dates before an era boundary in the
// wrong era. For -1 and 400 it gives 0, and this gives -1; -400 and 400 divide evenly and stay at
// -1.
int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t clampTicks(int64_t t) {
    return t < 0 ? 0 : (t > DeviceClock::kMaxTicks ? DeviceClock::kMaxTicks : t);
}

int64_t realUtc() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, DeviceClock::kTicksPerSecond>>;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return DeviceClock::kUnixEpochTicks + std::chrono::duration_cast<Ticks>(since).count();
}

int realOffsetMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    // tm_gmtoff is in seconds east of UTC and includes daylight saving, so -12600 gives -210
    // minutes.
    return static_cast<int>(local.tm_gmtoff / 60);
}

// With a base of 12:00:00 taken at unscaled time 5, a call at 65 returns 12:01:00. While frozen
// the base is returned as it is, whatever the engine time does.
int64_t setLocal(State& s) {
    if (s.frozen) return s.baseLocal;
    const double now = Time::unscaledTimeExact();
    if (now < s.baseUnscaled) {
        // Unscaled time went back without an application start in between (a test reset Time): hold.
        s.baseUnscaled = now;
        return s.baseLocal;
    }
    const auto elapsed =
        static_cast<int64_t>(std::llround((now - s.baseUnscaled) * DeviceClock::kTicksPerSecond));
    return clampTicks(s.baseLocal + elapsed);
}

void pin(State& s, int64_t local) {
    s.timeSet = true;
    s.baseLocal = local;
    s.baseUnscaled = Time::unscaledTimeExact();
    // A time set while no application is running stands still until applicationStarted() releases
    // it.
    s.frozen = !Engine::running();
}

// Returns false so that callers can log, fill the optional out string and leave in one statement.
// The log comes first because the message is then moved.
bool fail(std::string* out, std::string message) {
    Log::error("clock: " + message);
    if (out) *out = std::move(message);
    return false;
}

// Reads exactly `n` digits at `pos`.
bool digits(std::string_view t, size_t& pos, int n, int& out) {
    // On failure pos and out are left unchanged. Signs and spaces are not accepted, just the
    // characters 0 to 9.
    if (pos + n > t.size()) return false;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char c = t[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    pos += n;
    out = v;
    return true;
}

bool literal(std::string_view t, size_t& pos, char c) {
    if (pos >= t.size() || t[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

int64_t DeviceClock::daysFromCivil(int year, int month, int day) {
    // Howard Hinnant's days_from_civil, shifted from 1970-01-01 to 0001-01-01.
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // Day within the March-based year, from 0. March 1 gives 0, April 1 gives (153 + 2) / 5 = 31,
    // and February 29 gives 337 + 28 = 365.
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01.
    // 0001-01-01 comes out as day 0.
    return era * 146097 + doe - 719468 + kEpochDays;
}

bool DeviceClock::isLeapYear(int year) {
    // 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DeviceClock::daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index; parseLocal() checks the month itself before it relies on the result.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Does no range checks; parseLocal() validates its fields before calling it.
int64_t DeviceClock::toTicks(const Civil& c) {
    const int64_t seconds = static_cast<int64_t>(c.hour) * 3600 + c.minute * 60 + c.second;
    return daysFromCivil(c.year, c.month, c.day) * kTicksPerDay + seconds * kTicksPerSecond + c.fraction;
}

DeviceClock::Civil DeviceClock::toCivil(int64_t ticks) {
    const int64_t days = floorDiv(ticks, kTicksPerDay);
    int64_t rest = ticks - days * kTicksPerDay;
    // Hinnant's civil_from_days, from 1970-01-01 based days.
    const int64_t z = days - kEpochDays + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Removes the leap days before dividing by 365. On the last day of an era, 146096, this is
    // 146096 - 100 + 4 - 1 = 145999, which gives year 399; without the final term it would give
    // 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0, so 10 and 11 are January and February; the lines below turn
    // them into 1 and 2 and add the year back.
    const int64_t mp = (5 * doy + 2) / 153;
    Civil c;
    c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2 ? 1 : 0));
    c.hour = static_cast<int>(rest / kTicksPerHour);
    rest %= kTicksPerHour;
    c.minute = static_cast<int>(rest / kTicksPerMinute);
    rest %= kTicksPerMinute;
    c.second = static_cast<int>(rest / kTicksPerSecond);
    c.fraction = rest % kTicksPerSecond;
    return c;
}

// ticks is written just on success and error just on failure. The shape is checked first and the
// ranges after it, so the message can name the field that is wrong.
bool DeviceClock::parseLocal(std::string_view text, int64_t& ticks, std::string& error) {
    const std::string quoted = "\"" + std::string(text) + "\"";
    const auto bad = [&](const std::string& why) {
        error = quoted + " is not a local time: " + why;
        return false;
    };
    Civil c;
    size_t p = 0;
    if (!(digits(text, p, 4, c.year) && literal(text, p, '-') && digits(text, p, 2, c.month) &&
          literal(text, p, '-') && digits(text, p, 2, c.day) && literal(text, p, 'T') &&
          digits(text, p, 2, c.hour) && literal(text, p, ':') && digits(text, p, 2, c.minute) &&
          literal(text, p, ':') && digits(text, p, 2, c.second)))
        return bad("expected YYYY-MM-DDTHH:MM:SS");
    if (p < text.size() && text[p] == '.') {
        ++p;
        // Each digit is worth a tenth of the one before: ".25" adds two tenths and five hundredths
        // of a second in ticks.
        int64_t scale = kTicksPerSecond;
        int n = 0;
        for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p, ++n) {
            if (n == 7) return bad("more than seven digits of fraction");
            scale /= 10;
            c.fraction += (text[p] - '0') * scale;
        }
        if (n == 0) return bad("no digits after '.'");
    }
    if (p != text.size()) return bad("unexpected '" + std::string(text.substr(p)) + "' at the end");
    if (c.year < 1) return bad("year 0000 is before year 1");
    if (c.month < 1 || c.month > 12) return bad("month " + std::to_string(c.month) + " is not 1 to 12");
    // Needs a valid month, hence the check above it. February 29 passes in 2024 and is refused in
    // 2023.
    const int dim = daysInMonth(c.year, c.month);
    if (c.day < 1 || c.day > dim)
        return bad("day " + std::to_string(c.day) + " is not 1 to " + std::to_string(dim) + " in " +
                   std::to_string(c.year) + "-" + (c.month < 10 ? "0" : "") + std::to_string(c.month));
    if (c.hour > 23) return bad("hour " + std::to_string(c.hour) + " is not 0 to 23");
    if (c.minute > 59) return bad("minute " + std::to_string(c.minute) + " is not 0 to 59");
    // A leap second written as 60 is refused, as is 24:00:00 by the hour check.
    if (c.second > 59) return bad("second " + std::to_string(c.second) + " is not 0 to 59");
    ticks = toTicks(c);
    return true;
}

bool DeviceClock::parseZone(std::string_view text, int& minutes, std::string& error) {
    const auto bad = [&](const std::string& why) {
        error = "\"" + std::string(text) + "\" is not a time-zone offset: " + why;
        return false;
    };
    if (text == "Z") {
        minutes = 0;
        return true;
    }
    size_t p = 0;
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return bad("expected +HH:MM, -HH:MM or Z");
    const int sign = text[0] == '-' ? -1 : 1;
    ++p;
    int h = 0, m = 0;
    if (!digits(text, p, 2, h)) return bad("expected +HH:MM, -HH:MM or Z");
    // The minutes may be left out, so "+05" is valid. Once anything follows the hours it must be a
    // colon and two digits up to the end, so "+0530" is refused.
    if (p < text.size() && !(literal(text, p, ':') && digits(text, p, 2, m) && p == text.size()))
        return bad("expected +HH:MM, -HH:MM or Z");
    if (m > 59) return bad("minutes " + std::to_string(m) + " are not 0 to 59");
    if (h * 60 + m > kMaxZoneMinutes) return bad("beyond 14 hours");
    // The sign covers hours and minutes together: "-03:30" gives -210.
    minutes = sign * (h * 60 + m);
    return true;
}

std::string DeviceClock::format(int64_t ticks) {
    const Civil c = toCivil(ticks);
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                          c.minute, c.second);
    if (c.fraction == 0) return buf;
    // Padded to seven digits so that leading zeros keep their place: a quarter second prints as
    // ".2500000" and is trimmed to ".25". The fraction is not zero here, so trimming stops before
    // the dot.
    std::snprintf(buf + n, sizeof buf - n, ".%07lld", static_cast<long long>(c.fraction));
    std::string out = buf;
    while (out.back() == '0') out.pop_back();  // as short as parses back the same
    return out;
}

std::string DeviceClock::formatZone(int minutes) {
    // The sign is taken off first because / and % would carry it into both parts; -210 becomes 210
    // and prints as "-03:30".
    const int a = minutes < 0 ? -minutes : minutes;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
    return buf;
}

int DeviceClock::offsetMinutes() {
    const State& s = st();
    return s.zoneSet ? s.zoneMinutes : realOffsetMinutes();
}

int64_t DeviceClock::nowLocal() {
    State& s = st();
    // A set time is already local, so the zone is not added. Changing the zone then leaves local
    // time alone and shifts UTC.
    if (s.timeSet) return setLocal(s);
    return clampTicks(realUtc() + offsetMinutes() * kTicksPerMinute);
}

int64_t DeviceClock::nowUtc() {
    State& s = st();
    // With the clock set to 12:00 and an offset of 120 minutes, UTC is 10:00.
    if (s.timeSet) return clampTicks(setLocal(s) - offsetMinutes() * kTicksPerMinute);
    return clampTicks(realUtc());
}

bool DeviceClock::set(std::string_view localTime, std::string* error) {
    int64_t ticks = 0;
    std::string err;
    // A text that does not parse leaves the clock as it was.
    if (!parseLocal(localTime, ticks, err)) return fail(error, err);
    pin(st(), ticks);
    Log::info("clock: local time set to " + format(ticks));
    return true;
}

bool DeviceClock::setZone(std::string_view zone, std::string* error) {
    int minutes = 0;
    std::string err;
    if (!parseZone(zone, minutes, err)) return fail(error, err);
    State& s = st();
    s.zoneSet = true;
    s.zoneMinutes = minutes;
    Log::info("clock: zone set to " + formatZone(minutes));
    return true;
}

bool DeviceClock::advance(double hours, std::string* error) {
    // Beyond this the result is out of range anyway, and the product would not fit.
    constexpr double kMaxHours = 1e8;
    // Must come before the size check, because a comparison with NaN is false and would let it
    // through.
    if (!std::isfinite(hours)) return fail(error, "cannot advance by a value that is not a number");
    const int64_t from = nowLocal();
    if (std::fabs(hours) > kMaxHours)
        return fail(error,
                    "advancing by " + std::to_string(hours) + " hours leaves 0001-01-01 to 9999-12-31");
    const int64_t to = from + static_cast<int64_t>(std::llround(hours * static_cast<double>(kTicksPerHour)));
    // Refused instead of clamped, so the clock keeps its old value when the target is out of
    // range.
    if (to < 0 || to > kMaxTicks)
        return fail(error, "advancing " + format(from) + " by " + std::to_string(hours) +
                               " hours leaves 0001-01-01 to 9999-12-31");
    // Pins the clock even if it was following real time, so from here on it runs with the engine.
    // Negative hours move it back.
    pin(st(), to);
    Log::info("clock: local time advanced to " + format(to));
    return true;
}

void DeviceClock::clearOverride() {
    // Drops the zone override as well as the set time.
    reset();
    Log::info("clock: real time and zone");
}

bool DeviceClock::timeOverridden() {
    return st().timeSet;
}
bool DeviceClock::zoneOverridden() {
    return st().zoneSet;
}

void DeviceClock::reset() {
    st() = State{};
}

void DeviceClock::applicationStopped() {
    State& s = st();
    if (!s.timeSet || s.frozen) return;
    // Has to be read before frozen is set, since setLocal() then returns the old base without the
    // time that has passed. A second stop returns above and changes nothing.
    s.baseLocal = setLocal(s);
    s.frozen = true;
}

void DeviceClock::applicationStarted() {
    State& s = st();
    if (!s.timeSet) return;
    // Covers a start without a stop before it: the time run so far is folded into the base before
    // the base moment moves. After a stop the base already holds it.
    if (!s.frozen) s.baseLocal = setLocal(s);
    // Counting restarts from the engine time at this start, so the time between runs is not added.
    s.baseUnscaled = Time::unscaledTimeExact();
    s.frozen = false;
}

namespace {
// Registers the hooks during static initialisation; with no override set, both handlers return
// without doing anything.
[[maybe_unused]] const bool kHooked = [] {
    Engine::addStartHook([] { DeviceClock::applicationStarted(); });
    Engine::addStopHook([](bool) { DeviceClock::applicationStopped(); });
    return true;
}();
}  // namespace

}  // namespace sky
