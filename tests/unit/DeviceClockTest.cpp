#include "platform/services/DeviceClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"

namespace sky {
namespace {

using C = DeviceClock;

class DeviceClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        C::reset();
        Time::reset();
    }
    void TearDown() override {
        if (Engine::running()) Engine::stop(false);
        C::reset();
        Log::setEcho(true);
    }
    static int64_t parse(const char* text) {
        int64_t ticks = -1;
        std::string err;
        EXPECT_TRUE(C::parseLocal(text, ticks, err)) << text << ": " << err;
        return ticks;
    }
};

// Expected values from an independent proleptic-Gregorian calendar (ordinal days since 0001-01-01).
TEST_F(DeviceClockTest, CivilTimesConvertToKnownTicksAndBack) {
    struct Case {
        const char* text;
        int64_t ticks;
    } cases[] = {
        {"0001-01-01T00:00:00", 0},
        {"0001-03-01T00:00:00", 50'976'000'000'000},       // year 1 is not a leap year
        {"0004-02-29T00:00:00", 997'056'000'000'000},      // the first leap day
        {"0100-03-01T00:00:00", 31'292'352'000'000'000},   // 100 is not a leap year
        {"1600-02-29T23:59:59", 504'646'847'990'000'000},  // 1600 is (divisible by 400)
        {"1900-03-01T00:00:00", 599'317'056'000'000'000},  // 1900 is not
        {"1970-01-01T00:00:00", 621'355'968'000'000'000},  // the Unix epoch
        {"2000-02-29T12:34:56", 630'874'244'960'000'000},
        {"2024-12-31T23:59:59", 638'712'863'990'000'000},
        {"2026-12-23T10:00:00", 639'336'168'000'000'000},
        {"2027-01-01T00:30:00.5", 639'343'602'005'000'000},
        {"2026-12-23T10:00:00.0000001", 639'336'168'000'000'001},    // one tick
        {"9999-12-31T23:59:59.9999999", 3'155'378'975'999'999'999},  // the last valid tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse(c.text), c.ticks);
        EXPECT_EQ(C::format(c.ticks), c.text);
    }
    EXPECT_EQ(C::kUnixEpochTicks, parse("1970-01-01T00:00:00"));
    EXPECT_EQ(C::kMaxTicks, parse("9999-12-31T23:59:59.9999999"));
}

// Every day of the valid range: day numbers run on by one while an independently stepped calendar date
// matches, so month lengths and leap rules hold everywhere, not just at the sampled dates above.
TEST_F(DeviceClockTest, EveryDayFromYearOneToYear9999RoundTrips) {
    int y = 1, m = 1, d = 1;
    for (int64_t day = 0;; ++day) {
        const C::Civil c = C::toCivil(day * C::kTicksPerDay + C::kTicksPerDay - 1);
        ASSERT_TRUE(c.year == y && c.month == m && c.day == d)
            << "day " << day << ": " << C::format(day * C::kTicksPerDay);
        ASSERT_EQ(C::daysFromCivil(y, m, d), day);
        ASSERT_EQ(c.hour * 3600 + c.minute * 60 + c.second, 86399);
        if (++d > C::daysInMonth(y, m)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                if (++y > 9999) break;
            }
        }
    }
    EXPECT_TRUE(C::isLeapYear(2000) && C::isLeapYear(2024) && !C::isLeapYear(1900) && !C::isLeapYear(2026));
}

TEST_F(DeviceClockTest, BadLocalTimesAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "expected YYYY-MM-DDTHH:MM:SS"},
        {"tomorrow", "expected YYYY-MM-DDTHH:MM:SS"},
        {"2026-12-23 10:00:00", "expected YYYY-MM-DDTHH:MM:SS"},
        {"2026-12-23T10:00", "expected YYYY-MM-DDTHH:MM:SS"},
        {"26-12-23T10:00:00", "expected YYYY-MM-DDTHH:MM:SS"},
        {"2026-12-23T10:00:00Z", "unexpected 'Z' at the end"},
        {"2026-12-23T10:00:00.", "no digits after '.'"},
        {"2026-12-23T10:00:00.12345678", "more than seven digits"},
        {"0000-01-01T00:00:00", "year 0000"},
        {"2026-13-01T00:00:00", "month 13 is not 1 to 12"},
        {"2026-00-01T00:00:00", "month 0 is not 1 to 12"},
        {"2026-02-29T00:00:00", "day 29 is not 1 to 28 in 2026-02"},
        {"2026-04-31T00:00:00", "day 31 is not 1 to 30"},
        {"2026-12-23T24:00:00", "hour 24"},
        {"2026-12-23T10:60:00", "minute 60"},
        {"2026-12-23T10:00:60", "second 60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int64_t ticks = 42;
        std::string err;
        EXPECT_FALSE(C::parseLocal(c.text, ticks, err));
        EXPECT_EQ(ticks, 42);
        EXPECT_NE(err.find(std::string("\"") + c.text + "\""), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
    // Through set(): refused, logged, and the clock left as it was.
    ASSERT_TRUE(C::set("2026-12-23T10:00:00"));
    std::string err;
    EXPECT_FALSE(C::set("2026-02-30T00:00:00", &err));
    EXPECT_NE(err.find("day 30"), std::string::npos);
    EXPECT_TRUE(Log::contains("clock: \"2026-02-30T00:00:00\" is not a local time"));
    EXPECT_EQ(C::nowLocal(), parse("2026-12-23T10:00:00"));
}

TEST_F(DeviceClockTest, ZoneOffsetsParseAndBadOnesAreRefused) {
    struct Good {
        const char* text;
        int minutes;
    } good[] = {{"+02:00", 120},  {"-05:30", -330}, {"+05:45", 345}, {"+14:00", 840},
                {"-14:00", -840}, {"+00:00", 0},    {"Z", 0},        {"-03", -180}};
    for (const Good& g : good) {
        int minutes = 999;
        std::string err;
        EXPECT_TRUE(C::parseZone(g.text, minutes, err)) << g.text << ": " << err;
        EXPECT_EQ(minutes, g.minutes) << g.text;
        if (g.text[0] != 'Z' && std::string(g.text).size() == 6) {
            EXPECT_EQ(C::formatZone(minutes), g.text);
        }
    }
    for (const char* bad : {"", "02:00", "+2:00", "+02:60", "+14:01", "+15:00", "+02:00x", "+0200", "UTC"}) {
        int minutes = 999;
        std::string err;
        EXPECT_FALSE(C::parseZone(bad, minutes, err)) << bad;
        EXPECT_EQ(minutes, 999) << bad;
        EXPECT_NE(err.find("is not a time-zone offset"), std::string::npos) << err;
    }
    std::string err;
    EXPECT_FALSE(C::setZone("+99:00", &err));
    EXPECT_FALSE(C::zoneOverridden());
}

TEST_F(DeviceClockTest, SetTimeAndZoneAreIndependentKnobs) {
    const int64_t ten = parse("2026-12-23T10:00:00");
    ASSERT_TRUE(C::setZone("+02:00"));
    ASSERT_TRUE(C::set("2026-12-23T10:00:00"));
    EXPECT_EQ(C::nowLocal(), ten);
    EXPECT_EQ(C::nowUtc(), ten - 2 * C::kTicksPerHour);
    EXPECT_EQ(C::offsetMinutes(), 120);

    // A new zone keeps the local time the player set and moves UTC.
    ASSERT_TRUE(C::setZone("-05:30"));
    EXPECT_EQ(C::nowLocal(), ten);
    EXPECT_EQ(C::nowUtc(), ten + 5 * C::kTicksPerHour + 30 * C::kTicksPerMinute);

    C::clearOverride();
    EXPECT_FALSE(C::timeOverridden() || C::zoneOverridden());
}

// The real clock: system time, and the local zone from the C library (a POSIX TZ rule, so no zone database
// is needed). A zone override alone shifts the local time away from real UTC.
TEST_F(DeviceClockTest, RealClockFollowsSystemTimeAndLocalZone) {
    const char* old = std::getenv("TZ");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TZ", "XYZ-5:30", 1);  // POSIX signs are reversed: five and a half hours east of UTC
    tzset();

    // Bounds from the same clock the device clock reads: time() is a coarser clock that can lag a tick
    // behind it at a second's turn.
    const auto ticksNow = [] {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        using Ticks = std::chrono::duration<int64_t, std::ratio<1, C::kTicksPerSecond>>;
        return C::kUnixEpochTicks + std::chrono::duration_cast<Ticks>(since).count();
    };
    const int64_t before = ticksNow();
    const int64_t utc = C::nowUtc();
    const int64_t after = ticksNow();
    EXPECT_GE(utc, before);
    EXPECT_LE(utc, after);
    EXPECT_EQ(C::offsetMinutes(), 330);
    const int64_t skew = C::nowLocal() - C::nowUtc() - 330 * C::kTicksPerMinute;
    EXPECT_LT(std::llabs(skew), C::kTicksPerSecond);

    ASSERT_TRUE(C::setZone("-02:00"));
    EXPECT_EQ(C::offsetMinutes(), -120);
    EXPECT_LT(std::llabs(C::nowLocal() - C::nowUtc() + 120 * C::kTicksPerMinute), C::kTicksPerSecond);
    EXPECT_LT(std::llabs(C::nowUtc() - utc), 60 * C::kTicksPerSecond);  // UTC stays real

    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(DeviceClockTest, AdvanceCrossesMidnightAndYearAndRefusesTheImpossible) {
    ASSERT_TRUE(C::setZone("+00:00"));
    ASSERT_TRUE(C::set("2026-12-31T23:30:00"));
    ASSERT_TRUE(C::advance(1));
    EXPECT_EQ(C::format(C::nowLocal()), "2027-01-01T00:30:00");
    ASSERT_TRUE(C::advance(-48));  // the player sets the clock back
    EXPECT_EQ(C::format(C::nowLocal()), "2026-12-30T00:30:00");
    ASSERT_TRUE(C::advance(23.99));
    EXPECT_EQ(C::format(C::nowLocal()), "2026-12-31T00:29:24");
    ASSERT_TRUE(C::set("2024-02-28T12:00:00"));
    ASSERT_TRUE(C::advance(24));
    EXPECT_EQ(C::format(C::nowLocal()), "2024-02-29T12:00:00");

    const int64_t held = C::nowLocal();
    std::string err;
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       1e12, -2e7, 8e7}) {
        EXPECT_FALSE(C::advance(bad, &err)) << bad;
        EXPECT_EQ(C::nowLocal(), held);
    }
    EXPECT_NE(err.find("leaves 0001-01-01 to 9999-12-31"), std::string::npos) << err;
}

TEST_F(DeviceClockTest, AdvancingTheRealClockPinsItFirst) {
    ASSERT_TRUE(C::setZone("+01:00"));
    const int64_t before = C::nowLocal();
    ASSERT_TRUE(C::advance(24));
    EXPECT_TRUE(C::timeOverridden());
    const int64_t moved = C::nowLocal() - before - C::kTicksPerDay;
    EXPECT_GE(moved, 0);
    EXPECT_LT(moved, 60 * C::kTicksPerSecond);
}

// A set clock runs on with unscaled time, at any time scale, and stands still while the application is
// restarted (unscaled time starts again from zero) instead of jumping back.
TEST_F(DeviceClockTest, SetClockRunsWithUnscaledTimeAcrossRestarts) {
    Engine::start({});
    ASSERT_TRUE(C::setZone("+00:00"));
    ASSERT_TRUE(C::set("2026-12-23T23:59:58"));
    Time::setTimeScale(0);
    Engine::frame(1.0);
    Engine::frame(0.5);
    EXPECT_EQ(C::format(C::nowLocal()), "2026-12-23T23:59:59.5");
    Engine::frame(1.0);
    EXPECT_EQ(C::format(C::nowLocal()), "2026-12-24T00:00:00.5");

    Engine::stop(true);
    EXPECT_EQ(C::format(C::nowLocal()), "2026-12-24T00:00:00.5");
    Engine::start({});
    EXPECT_EQ(C::format(C::nowLocal()), "2026-12-24T00:00:00.5");
    Engine::frame(2.0);
    EXPECT_EQ(C::format(C::nowLocal()), "2026-12-24T00:00:02.5");
    EXPECT_EQ(C::offsetMinutes(), 0);  // the device keeps its settings

    Engine::stop(false);  // a killed process: the clock is the device's, it does not care
    Engine::start({});
    Engine::frame(1.0);
    EXPECT_EQ(C::format(C::nowLocal()), "2026-12-24T00:00:03.5");
}

}  // namespace
}  // namespace sky
