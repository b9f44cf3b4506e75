#pragma once
// DateMaster: the main menu's daily reward. At menu start it compares the local time with the stored
// "savedTime" and opens the reward panel when a day (24 full hours) has passed since the last cycle, or
// always until the menu has been left once. Claiming pays the day's reward and advances the day; leaving
// the menu (scene change or orderly quit, not a killed process) moves the time stamp after a claim.
//
// "savedTime" holds the decimal text of a 64-bit date code: the kind in bits 62-63 (0 unspecified, 1 UTC,
// 2 local), 100-ns ticks since 0001-01-01 in bits 0-61. Local times are stored as their UTC instant with
// bit 63 set, so the text is negative; reading kinds 2 and 3 converts back with the device's offset. Old
// stores keep working: kinds 0 and 1 are read as they are.
//
//   currentDate      reflected as text ("2026-12-23T10:00:00"), the local time at menu start
//   difference       reflected as days (fractional); wholeDays its full 24-hour periods toward zero
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class DateMaster : public Component {
    SKY_COMPONENT(DateMaster, Component)
  public:
    int64_t currentDate = 0;  // local ticks
    int64_t difference = 0;   // ticks
    Handle<Object> rewardPanel;
    std::vector<Handle<Object>> dailyRewards;  // tiles with an Image, day k at k-1
    std::vector<Handle<Object>> rewardsBorders;
    int activeRewardDay = 1;

    static void reflect(Reflector<DateMaster>& r);

    void onStart() override { Q01(); }
    void onDestroy() override;

    void Q01();
    void showDailyReward();
    void claimDailyReward();
    void giveReward();

    int wholeDays() const { return static_cast<int>(wholeDaysOf(difference)); }
    std::string currentDateText() const;
    void setCurrentDateText(std::string text);  // ignored unless it parses as a local time
    double differenceDays() const;
    void setDifferenceDays(double days);
    void setWholeDays(int days) { setDifferenceDays(days); }

    // ---- date codes
    static constexpr uint64_t kKindMask = 3ull << 62;
    static constexpr int64_t kTicksMask = (int64_t{1} << 62) - 1;
    static constexpr uint64_t kLocalKind = 1ull << 63;

    static int64_t encodeLocal(int64_t localTicks, int offsetMinutes);
    static int64_t decodeToLocal(int64_t code, int offsetMinutes);
    static int kindOf(int64_t code) { return static_cast<int>(static_cast<uint64_t>(code) >> 62); }
    // A whole signed decimal that decodes to a valid time; false for anything else.
    static bool parseCode(std::string_view text, int64_t& code);
    static int64_t wholeDaysOf(int64_t ticks);
    static int rewardCoins(int day);  // 0 for the costume day and unknown days

  private:
    void storeNow();
    int rewardDays() const { return static_cast<int>(rewardsBorders.size()); }
};

}  // namespace sky
