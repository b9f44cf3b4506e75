#pragma once
// DeviceClock: the phone's clock, local date and time and the time-zone offset. Real by default (system
// clock, local zone); tests and the console override it.
//
// Times are counts of 100-nanosecond ticks since 0001-01-01T00:00:00 (proleptic Gregorian), the unit the
// daily reward stores. Valid times run from 0001-01-01 to 9999-12-31T23:59:59.9999999.
//
// Overrides are two independent knobs, like the settings page of a phone with automatic time turned off:
//   - set(local) pins the local time; from then on it moves on with unscaled (real) time, so a set clock
//     keeps running while the game plays, and advance() jumps it. UTC is the local time minus the offset.
//   - setZone(offset) pins the offset. With the time left real, the local time is real UTC plus the offset;
//     with the time set, the local time stays and UTC moves.
// Without a zone override the offset is the real local zone's offset now.
//
// The clock belongs to the device, not the application: overrides survive an application restart (the
// clock neither loses nor gains time across it). reset() clears them (between scripts, in tests).
#include <cstdint>
#include <string>
#include <string_view>

namespace sky {

class DeviceClock {
  public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01T00:00:00
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;      // 9999-12-31T23:59:59.9999999

    struct Civil {
        int year = 1, month = 1, day = 1;
        int hour = 0, minute = 0, second = 0;
        int64_t fraction = 0;  // ticks within the second, 0 to 9,999,999
    };

    static int64_t nowLocal();
    static int64_t nowUtc();
    static int offsetMinutes();  // local minus UTC

    // "2026-12-23T10:00:00", optionally with up to seven digits of fraction (".5", ".0000001").
    static bool set(std::string_view localTime, std::string* error = nullptr);
    // "+02:00", "-05:30", "+02", "Z"; from -14:00 to +14:00.
    static bool setZone(std::string_view zone, std::string* error = nullptr);
    // Moves the local time by that many hours (negative: back). A real clock is pinned at its current local
    // time first. Refused (false) when not finite or when it would leave the valid range.
    static bool advance(double hours, std::string* error = nullptr);
    static void clearOverride();  // time and zone back to real
    static bool timeOverridden();
    static bool zoneOverridden();

    // Exact conversions; civil fields outside their ranges are the caller's fault (use parse to check).
    static int64_t toTicks(const Civil& c);
    static Civil toCivil(int64_t ticks);
    static int64_t daysFromCivil(int year, int month, int day);  // days since 0001-01-01
    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

    static bool parseLocal(std::string_view text, int64_t& ticks, std::string& error);
    static bool parseZone(std::string_view text, int& minutes, std::string& error);
    static std::string format(int64_t ticks);  // "2026-12-23T10:00:00", with a fraction when not whole (".5")
    static std::string formatZone(int minutes);  // "+02:00"

    static void reset();
    // Application start and end: an overridden clock stands still while no application runs, since unscaled
    // time starts again from zero. Installed as engine hooks; tests may call them directly.
    static void applicationStarted();
    static void applicationStopped();
};

}  // namespace sky
