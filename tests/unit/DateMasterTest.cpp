// The daily reward's date code, the whole-day rule, and a stored "savedTime" that is not a date code.
#include <cstdint>
#include <string>

#include "game/menus/DateMaster.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Image.h"
#include "platform/services/DeviceClock.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

constexpr int64_t kHour = DeviceClock::kTicksPerHour;
constexpr int64_t kDay = DeviceClock::kTicksPerDay;

int64_t at(const char* local) {
    int64_t t = 0;
    std::string error;
    EXPECT_TRUE(DeviceClock::parseLocal(local, t, error)) << error;
    return t;
}

}  // namespace

TEST(DateMasterCodeTest, LocalTimesAreStoredAsUtcWithBit63AndReadBack) {
    struct Case {
        const char* local;
        int offset;        // minutes
        int64_t utcTicks;  // what the low 62 bits must hold
    };
    const Case cases[] = {
        {"2026-12-23T10:00:00", 120, 639336096000000000},  // 08:00 UTC
        {"2026-12-23T10:00:00", 0, 639336168000000000},
        {"2026-12-23T10:00:00", -330, 639336168000000000 + 330 * DeviceClock::kTicksPerMinute},
        {"0001-01-01T00:00:00", 0, 0},
        {"9999-12-31T23:59:59.9999999", 0, DeviceClock::kMaxTicks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.local) + " offset " + std::to_string(c.offset));
        const int64_t code = DateMaster::encodeLocal(at(c.local), c.offset);
        EXPECT_LT(code, 0);  // the stored text is negative
        EXPECT_EQ(DateMaster::kindOf(code), 2);
        EXPECT_EQ(code & DateMaster::kTicksMask, c.utcTicks);
        EXPECT_EQ(DateMaster::decodeToLocal(code, c.offset), at(c.local));
        int64_t parsed = 0;
        ASSERT_TRUE(DateMaster::parseCode(std::to_string(code), parsed));
        EXPECT_EQ(parsed, code);
    }
    EXPECT_EQ(std::to_string(DateMaster::encodeLocal(at("2026-12-23T10:00:00"), 120)),
              "-8584035940854775808");
}

TEST(DateMasterCodeTest, EveryKindDecodes) {
    const int64_t t = 639336096000000000;  // 2026-12-23T08:00:00
    struct Case {
        uint64_t kindBits;
        int64_t local;  // read back at +02:00
    };
    const Case cases[] = {
        {0, t},                       // unspecified: as written
        {1ull << 62, t},              // UTC: as written
        {2ull << 62, t + 2 * kHour},  // local: the UTC instant in the device's zone
        {3ull << 62, t + 2 * kHour},  // the spare local kind reads the same
    };
    for (const Case& c : cases) {
        const int64_t code = static_cast<int64_t>(c.kindBits | static_cast<uint64_t>(t));
        EXPECT_EQ(DateMaster::decodeToLocal(code, 120), c.local) << "kind " << (c.kindBits >> 62);
    }
    // A stamp written at +02:00 read after a move to -05:00 is the same instant, seven hours earlier locally.
    const int64_t code = DateMaster::encodeLocal(at("2026-12-23T10:00:00"), 120);
    EXPECT_EQ(DateMaster::decodeToLocal(code, -300), at("2026-12-23T03:00:00"));
}

TEST(DateMasterCodeTest, WholeDaysAreFull24HourPeriodsTowardZero) {
    const struct {
        int64_t ticks;
        int64_t days;
    } cases[] = {
        {0, 0},          {23 * kHour, 0}, {kDay - 1, 0},    {kDay, 1},   {47 * kHour, 1},
        {48 * kHour, 2}, {-1, 0},         {-23 * kHour, 0}, {-kDay, -1}, {-25 * kHour, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(DateMaster::wholeDaysOf(c.ticks), c.days) << c.ticks;
}

TEST(DateMasterCodeTest, OnlyWholeSignedDecimalsParse) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"-8584035940854775808", true},
        {"639336096000000000", true},  // an unspecified stamp
        {"0", true},
        {"", false},
        {"abc", false},
        {"12x", false},
        {" 12", false},
        {"1.5", false},
        {"9223372036854775808", false},  // past 64 bits
        {"4611686018427387903", false},  // 62 bits of ticks, past year 9999
    };
    for (const auto& c : cases) {
        int64_t code = 0;
        EXPECT_EQ(DateMaster::parseCode(c.text, code), c.ok) << '"' << c.text << '"';
    }
}

TEST(DateMasterCodeTest, RewardTable) {
    const int coins[] = {0, 5242880, 200, 300, 400, 500, 600, 0, 110, 150, 0};
    for (int day = 0; day <= 10; ++day) EXPECT_EQ(DateMaster::rewardCoins(day), coins[day]) << day;
}

class DateMasterTest : public EngineTest {
  protected:
    void SetUp() override {
        Log::clear();
        EngineTest::SetUp();
        Prefs::deleteAll();
        DeviceClock::reset();
        DeviceClock::setZone("+02:00");
        DeviceClock::set("2026-12-23T10:00:00");
        Scene& s = *Engine::scene();
        panel = s.createObject("RewardPanel");
        panel->setActive(false);
        dm = s.createObject("DateMaster")->addComponent<DateMaster>();
        dm->rewardPanel = Handle<Object>(panel);
        for (int k = 0; k < 7; ++k) {
            Object* tile = s.createObject("Tile");
            tile->addComponent<Image>();
            dm->dailyRewards.emplace_back(tile);
            dm->rewardsBorders.emplace_back(s.createObject("Border"));
        }
    }
    void TearDown() override {
        EngineTest::TearDown();
        DeviceClock::reset();
    }
    Object* panel = nullptr;
    DateMaster* dm = nullptr;
};

TEST_F(DateMasterTest, UnreadableSavedTimeCountsAsMissingAndIsNoted) {
    Prefs::setString(GameConstants::savedTime, "yesterday");
    Prefs::setInt(GameConstants::firstTimeDailyReward, 1);
    Engine::frame();
    // Treated as a fresh stamp: no day has passed, so nothing is due, and the stamp is repaired.
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(dm->wholeDays(), 0);
    int64_t code = 0;
    ASSERT_TRUE(DateMaster::parseCode(Prefs::getString(GameConstants::savedTime), code));
    // A set clock runs on with real time, so the new stamp is "now" to within a second.
    EXPECT_NEAR(static_cast<double>(DateMaster::decodeToLocal(code, 120) - at("2026-12-23T10:00:00")), 0.0,
                static_cast<double>(DeviceClock::kTicksPerSecond));
    EXPECT_TRUE(Log::contains("\"savedTime\" = \"yesterday\""));
}

TEST_F(DateMasterTest, StampOfAnEarlierVersionKeepsItsMeaning) {
    // An unspecified-kind stamp (positive text) 30 hours back in local time still pays the next day.
    Prefs::setString(GameConstants::savedTime, std::to_string(at("2026-12-22T04:00:00")));
    Prefs::setInt(GameConstants::firstTimeDailyReward, 1);
    Prefs::setInt(GameConstants::lastDailyReward, 4);
    Engine::frame();
    EXPECT_EQ(dm->wholeDays(), 1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(dm->activeRewardDay, 4);
    EXPECT_FALSE(dm->rewardsBorders[3]->activeSelf());
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(dm->dailyRewards[k]->getComponent<Image>()->color,
                  k < 3 ? Vec4(0.5f, 0.5f, 0.5f, 1.f) : Vec4(1.f))
            << "tile " << k + 1;
}
