// The gameplay controller's rules that need no scene: level progress against the stored
// "unlockedLevels", and the minutes-played buckets logged on quit.
#include <cstring>

#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Prefs.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

using GamePlayProgressTest = EngineTest;

TEST_F(GamePlayProgressTest, NextLevelStoresProgressOnlyFromTheHighestUnlockedLevel) {
    struct Case {
        int level;
        int unlocked;  // -1: no stored key
        int levelAfter;
        int storedAfter;  // -1: still no key
    };
    const Case cases[] = {
        {5, 5, 6, 6},                      // the highest level won: the next one unlocks
        {3, 8, 4, 8},                      // an old level replayed: nothing stored
        {1, -1, 2, 2},                     // a missing key reads as 0
        {13, 13, 14, 14}, {9, 4, 10, 10},  // above the stored progress (test mode): stored as well
    };
    // The fixture's engine keeps preferences in memory only.
    auto* gpm = Engine::scene()->createObject("GPM")->addComponent<GamePlayManager>();
    for (const Case& c : cases) {
        Prefs::deleteAll();
        if (c.unlocked >= 0) Prefs::setInt(GameConstants::unlockedLevels, c.unlocked);
        GameConstants::activeLevel = c.level;
        Log::clear();
        gpm->nextLevel();
        EXPECT_EQ(GameConstants::activeLevel, c.levelAfter) << "level " << c.level;
        EXPECT_EQ(Prefs::hasKey(GameConstants::unlockedLevels), c.storedAfter >= 0) << "level " << c.level;
        if (c.storedAfter >= 0) {
            EXPECT_EQ(Prefs::getInt(GameConstants::unlockedLevels), c.storedAfter) << "level " << c.level;
        }
        const bool stored = c.storedAfter != c.unlocked;
        EXPECT_EQ(Log::contains("temp: " + std::to_string(c.levelAfter)), stored) << "level " << c.level;
    }
}

TEST_F(GamePlayProgressTest, MinutesPlayedBucketIsTheFirstThatHolds) {
    struct Case {
        float minutes;
        const char* bucket;  // null: nothing logged
    };
    const Case cases[] = {
        {0, nullptr},
        {0.01f, "MinutesPlayed:GreaterThanZero"},
        {1, "MinutesPlayed:GreaterThanZero"},
        {2.5f, "MinutesPlayed:GreaterThanTwo"},
        {3, "MinutesPlayed:GreaterThanTwo"},
        {5, "MinutesPlayed:GreaterThanFour"},
        {5.01f, "MinutesPlayed:GreaterThanFive"},
        {600, "MinutesPlayed:GreaterThanFive"},
    };
    for (const Case& c : cases) {
        const char* got = GamePlayManager::logBucket(c.minutes);
        if (!c.bucket) {
            EXPECT_EQ(got, nullptr) << c.minutes;
        } else {
            EXPECT_STREQ(got, c.bucket) << c.minutes;
        }
    }
}
