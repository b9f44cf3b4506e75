// The console's "analytics" log and analytics.clear, and where a console session keeps the events.
#include <gtest/gtest.h>

#include "platform/console/Console.h"
#include "platform/engine/core/Log.h"
#include "platform/services/AnalyticsRecorder.h"

namespace sky {
namespace {

using A = AnalyticsRecorder;

// Follows one console session through a drop, a start, a restart and a clear.
TEST(AnalyticsRecorderCommandsTest, TheLogLastsAcrossRestartsUntilCleared) {
    Log::setEcho(false);
    A::clearLog();
    Console console{Console::Config{}};
    console.start();
    A::design("before");  // dropped: not initialised
    A::initialize();
    A::progression(A::Progression::Start, "GamePlay/Level", 4);
    EXPECT_TRUE(console.execute("expect analytics contains \"progression start GamePlay/Level 4\"").ok);
    EXPECT_TRUE(console.execute("expect analytics !contains \"before\"").ok);
    // Restarting ends the recorder's run but keeps its lines, so initialized() turns false while
    // "init" can still be found.
    EXPECT_TRUE(console.execute("restart").ok);
    EXPECT_FALSE(A::initialized());
    EXPECT_TRUE(console.execute("expect analytics contains \"init\"").ok);
    EXPECT_TRUE(console.execute("analytics.clear").ok);
    // The same expectation held just before the clear, so its failure here shows that
    // analytics.clear removed the line.
    EXPECT_FALSE(console.execute("expect analytics contains \"init\"").ok);
    console.stop(false);
    Log::setEcho(true);
}

}  // namespace
}  // namespace sky
