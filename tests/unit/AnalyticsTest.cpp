/*
 * Checks how the game's analytics calls turn into recorder lines. Each call builds its identifier
 * from its parts and the number's text, then passes a design, progression or ad event to the
 * shared AnalyticsRecorder, whose lines the tests read back. Level calls also read
 * GameConstants::activeMode to choose an extra mode event. Nothing is recorded until
 * Analytics::initialize has started the recorder.
 */
#include "game/flow/Analytics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/GameConstants.h"
#include "platform/engine/core/Log.h"
#include "platform/services/AnalyticsRecorder.h"

namespace sky {
namespace {

using Lines = std::vector<std::string>;

// Each test begins with a started recorder, memory-only storage, default game constants and an
// empty line log.
class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        GameConstants::reset();
        AnalyticsRecorder::reset();
        AnalyticsRecorder::clearLog();
        AnalyticsRecorder::setDataDir("");
        Analytics::initialize(1);
        // Drops the "init" line just written, so the tests can compare complete lists that hold
        // their own events alone.
        AnalyticsRecorder::clearLog();
    }
    void TearDown() override {
        AnalyticsRecorder::reset();
        AnalyticsRecorder::clearLog();
        GameConstants::reset();
        Log::setEcho(true);
    }
    static Lines lines() { return AnalyticsRecorder::lines(); }
};

// The text is the shortest that reads back as the same float, so 0.1f gives "0.1" and not
// "0.100000001". Whole numbers have no decimal point, and large or small values such as 1e6 and
// 1.0e-5 are written out without an exponent.
TEST(AnalyticsFormat, ValuesTakeTheirShortestFloatText) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1.f, "1"},           {300.f, "300"},           {-1.f, "-1"},  {0.f, "0"},    {2400.f, "2400"},
        {1e6f, "1000000"},    {16777216.f, "16777216"}, {0.5f, "0.5"}, {0.1f, "0.1"}, {-2.25f, "-2.25"},
        {1.0e-5f, "0.00001"},
    };
    for (const Case& c : cases) EXPECT_EQ(Analytics::formatValue(c.value), c.text) << c.value;
}

TEST_F(AnalyticsTest, EventIdentifiersJoinTheirPartsWithColons) {
    Analytics::LogScreen("GamePlay:4");
    // The value becomes the last part of the identifier, here ":1". Colons already inside an
    // argument are kept as they are.
    Analytics::LogEvent("GamePlay", "MinutesPlayed:GreaterThanTwo", 1);
    Analytics::LogEvent("RewardedVideo", "Highway:skipLevel", 3);
    // The two rewarded video calls become ad events, with spaces between the fields in place of
    // colons.
    Analytics::rewardedVideoFailed("GamePlay", 4);
    Analytics::rewardGivenToUser("GamePlay", 3);
    EXPECT_EQ(lines(),
              (Lines{"design screenName:GamePlay:4", "design GamePlay:MinutesPlayed:GreaterThanTwo:1",
                     "design RewardedVideo:Highway:skipLevel:3", "ad failedToShow RewardedVideo GamePlay 4",
                     "ad rewardReceived RewardedVideo GamePlay 3"}));
}

// The mode event follows activeMode: free, story, and any other mode (test mode only) sends none.
TEST_F(AnalyticsTest, LevelEventsAddTheModeEventOfFreeAndStoryModeOnly) {
    // One mode with the full list of lines expected from each of the three level calls. Order
    // counts: progression first, then the levelNumber event if there is one, then the mode event.
    struct Case {
        int mode;
        Lines start, complete, fail;
    };
    const Case cases[] = {
        {1,
         {"progression start GamePlay/Level 7", "design GamePlay:FreeMode:7"},
         {"progression complete GamePlay/Level -1", "design LevelComplete:levelNumber:-1",
          "design LevelComplete:FreeMode:-1"},
         {"progression fail GamePlay/Level 7", "design LevelFail:levelNumber:7",
          "design LevelFail:FreeMode:7"}},
        {2,
         {"progression start GamePlay/Level 4", "design GamePlay:LevelMode:4"},
         {"progression complete GamePlay/Level 4", "design LevelComplete:levelNumber:4",
          "design LevelComplete:LevelMode:4"},
         {"progression fail GamePlay/Level 4", "design LevelFail:levelNumber:4",
          "design LevelFail:LevelMode:4"}},
        {3,
         {"progression start GamePlay/Level 4"},
         {"progression complete GamePlay/Level 4", "design LevelComplete:levelNumber:4"},
         {"progression fail GamePlay/Level 4", "design LevelFail:levelNumber:4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GameConstants::activeMode = c.mode;
        const int level = c.mode == 1 ? 7 : 4;
        // Cleared before each call, so every comparison sees the lines of one call.
        AnalyticsRecorder::clearLog();
        Analytics::LogLevelStart(level);
        EXPECT_EQ(lines(), c.start);
        AnalyticsRecorder::clearLog();
        // Free mode completes with -1 in place of a level, and that number must reach all three
        // lines unchanged.
        Analytics::LogLevelComplete(c.mode == 1 ? -1 : level);
        EXPECT_EQ(lines(), c.complete);
        AnalyticsRecorder::clearLog();
        Analytics::LogLevelFail(level);
        EXPECT_EQ(lines(), c.fail);
    }
}

TEST_F(AnalyticsTest, NothingIsRecordedBeforeTheRecorderStarts) {
    // Undoes the start made by the fixture, so the first LogScreen meets an idle recorder and is
    // dropped.
    AnalyticsRecorder::reset();
    Analytics::LogScreen("GamePlay:1");
    EXPECT_TRUE(lines().empty());
    Analytics::initialize(0);  // the argument does not matter
    Analytics::LogScreen("GamePlay:1");
    // "init" shows up here because the log is not cleared after this second start.
    EXPECT_EQ(lines(), (Lines{"init", "design screenName:GamePlay:1"}));
}

}  // namespace
}  // namespace sky
