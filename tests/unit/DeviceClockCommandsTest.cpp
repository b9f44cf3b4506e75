// The console's clock.* commands.
#include <gtest/gtest.h>

#include <string>

#include "platform/console/Console.h"
#include "platform/engine/core/Log.h"
#include "platform/services/DeviceClock.h"

namespace sky {
namespace {

using C = DeviceClock;

TEST(DeviceClockCommandsTest, SetZoneAdvanceAndTheirErrors) {
    Log::setEcho(false);
    C::reset();
    Console console{Console::Config{}};
    console.start();
    // The order matters, as each line acts on the clock the last one left: the advances reach
    // 09:30 on the 24th, the quoted set goes back to 10:00 on the 23rd, and 1e-3 hours adds the
    // 3.6 s expected below.
    for (const char* line :
         {"clock.zone +02:00", "clock.set 2026-12-23T10:00:00", "clock.advance 24", "clock.advance -0.5",
          "clock.set \"2026-12-23T10:00:00\"", "clock.advance 1e-3"}) {
        const Console::Reply r = console.execute(line);
        EXPECT_TRUE(r.ok) << line << ": " << r.text;
    }
    EXPECT_EQ(C::format(C::nowLocal()), "2026-12-23T10:00:03.6");
    EXPECT_EQ(C::offsetMinutes(), 120);

    struct Case {
        const char* line;
        // A fragment to find in the reply, not the whole text.
        const char* says;
    } cases[] = {
        {"clock.set 2026-02-30T10:00:00", "day 30 is not 1 to 28"},
        {"clock.set", "takes 1 argument, found 0"},
        {"clock.set 2026-12-23 10:00:00", "takes 1 argument, found 2"},
        {"clock.zone +25:00", "is not a time-zone offset"},
        {"clock.advance soon", "'soon' is not a number of hours"},
        {"clock.advance 1h", "'1h' is not a number of hours"},
        {"clock.advance nan", "is not a number of hours"},
        {"clock.advance 1e9", "leaves 0001-01-01 to 9999-12-31"},
    };
    // An unquoted space splits a date and time into two arguments, and 1e9 is a valid number that
    // fails only on the range.
    for (const Case& c : cases) {
        const Console::Reply r = console.execute(c.line);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_NE(r.text.find(c.says), std::string::npos) << c.line << ": " << r.text;
    }
    // The same time as before the bad lines: a refused command leaves the clock's time unchanged.
    EXPECT_EQ(C::format(C::nowLocal()), "2026-12-23T10:00:03.6");
    console.stop(false);
    C::reset();
    Log::setEcho(true);
}

}  // namespace
}  // namespace sky
