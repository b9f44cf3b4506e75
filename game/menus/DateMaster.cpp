/*
 * Measures the time since a stored stamp and decides at menu start whether the reward panel opens.
 * Q01 fills currentDate and difference, showDailyReward loads the day from the preferences,
 * claimDailyReward pays and advances it, and onDestroy closes the cycle. The steps share
 * activeRewardDay and the difference taken at start, which onDestroy uses again without a new
 * measurement. Progress between visits lives in four preferences: the stamp, the next day, the
 * claimed flag and the first-visit flag.
 */
#include "game/menus/DateMaster.h"

#include <charconv>

#include "game/menus/MainMenu.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Image.h"
#include "platform/services/DeviceClock.h"

namespace sky {

SKY_REGISTER(DateMaster)

using GC = GameConstants;

namespace {

constexpr int64_t kCostumeDay = 7;

}  // namespace

void DateMaster::reflect(Reflector<DateMaster>& r) {
    // difference and wholeDays are two views of one tick count, so setting either changes both.
    r.property("currentDate", &DateMaster::currentDateText, &DateMaster::setCurrentDateText)
        .property("difference", &DateMaster::differenceDays, &DateMaster::setDifferenceDays)
        .property("wholeDays", &DateMaster::wholeDays, &DateMaster::setWholeDays)
        .field("rewardPanel", &DateMaster::rewardPanel)
        .field("dailyRewards", &DateMaster::dailyRewards)
        .field("rewardsBorders", &DateMaster::rewardsBorders)
        .field("activeRewardDay", &DateMaster::activeRewardDay)
        .method("Q01", &DateMaster::Q01)
        .method("showDailyReward", &DateMaster::showDailyReward)
        .method("claimDailyReward", &DateMaster::claimDailyReward)
        .method("giveReward", &DateMaster::giveReward);
}

// ---- date codes

int64_t DateMaster::encodeLocal(int64_t localTicks, int offsetMinutes) {
    // With an offset of 120 minutes, 10:00 local is stored as 08:00 UTC.
    int64_t utc = localTicks - int64_t{offsetMinutes} * DeviceClock::kTicksPerMinute;
    if (utc < 0) utc = 0;  // the first hours of year 1 east of Greenwich have no UTC instant
    if (utc > DeviceClock::kMaxTicks) utc = DeviceClock::kMaxTicks;
    // The kind bit is the sign bit of the result, so the OR is done on unsigned values.
    return static_cast<int64_t>(static_cast<uint64_t>(utc) | kLocalKind);
}

int64_t DateMaster::decodeToLocal(int64_t code, int offsetMinutes) {
    const int64_t ticks = code & kTicksMask;
    const int kind = kindOf(code);
    // Kinds 2 and 3 both have bit 63 set, hence one test for the two. The offset is the one in
    // force at reading, not the one at writing.
    if (kind >= 2) return ticks + int64_t{offsetMinutes} * DeviceClock::kTicksPerMinute;
    return ticks;  // UTC and unspecified stamps compare as written
}

bool DateMaster::parseCode(std::string_view text, int64_t& code) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars stops at the first foreign character, so "12x" parses as 12 with p short of the
    // end and is refused here; overflow is reported in ec. code keeps its old value on every
    // failure.
    if (ec != std::errc() || p != end || text.empty()) return false;
    if ((v & kTicksMask) > DeviceClock::kMaxTicks) return false;
    code = v;
    return true;
}

// Integer division drops the part day: 47 hours give 1, and a stamp 5 hours ahead of the clock
// gives 0.
int64_t DateMaster::wholeDaysOf(int64_t ticks) {
    return ticks / DeviceClock::kTicksPerDay;
}

int DateMaster::rewardCoins(int day) {
    static constexpr int kCoins[] = {5242880, 200, 300, 400, 500, 600, 0, 110, 150};
    // Day 2 pays 200. The 0 in seventh place belongs to the costume day, which giveReward handles
    // before it asks for coins.
    return day >= 1 && day <= 9 ? kCoins[day - 1] : 0;
}

std::string DateMaster::currentDateText() const {
    return DeviceClock::format(currentDate);
}

double DateMaster::differenceDays() const {
    return static_cast<double>(difference) / static_cast<double>(DeviceClock::kTicksPerDay);
}

void DateMaster::setCurrentDateText(std::string text) {
    int64_t ticks = 0;
    std::string error;
    if (DeviceClock::parseLocal(text, ticks, error)) currentDate = ticks;
}

void DateMaster::setDifferenceDays(double days) {
    // The fraction survives as ticks: 1.5 days become 36 hours, and wholeDays() then reads 1.
    difference = static_cast<int64_t>(days * static_cast<double>(DeviceClock::kTicksPerDay));
}

// ---- menu visit

void DateMaster::storeNow() {
    const int64_t code = encodeLocal(DeviceClock::nowLocal(), DeviceClock::offsetMinutes());
    Prefs::setString(GC::savedTime, std::to_string(code));
}

void DateMaster::Q01() {
    currentDate = DeviceClock::nowLocal();
    const int offset = DeviceClock::offsetMinutes();
    // The first stamp is written without a save of its own; the departure's save carries it.
    if (!Prefs::hasKey(GC::savedTime)) storeNow();
    int64_t code = 0;
    const std::string text = Prefs::getString(GC::savedTime);
    if (!parseCode(text, code)) {
        Log::warning("DateMaster: preference \"savedTime\" = \"" + text +
                     "\" is not a date code; starting the reward cycle from now");
        storeNow();
        // parseCode left code at 0, which would count from year 1; reading the fresh stamp back
        // brings the difference close to zero.
        parseCode(Prefs::getString(GC::savedTime), code);
    }
    difference = currentDate - decodeToLocal(code, offset);
    // onDestroy sets this flag, so until the menu has been left once the panel opens whatever the
    // difference is.
    if (Prefs::getInt(GC::firstTimeDailyReward) != 1) {
        showDailyReward();
        return;
    }
    if (wholeDays() <= 0) return;
    if (Prefs::getInt(GC::isDailyRewardGiven) == 1) return;
    showDailyReward();
}

void DateMaster::showDailyReward() {
    setActive(rewardPanel, true);
    MainMenu* menu = scene().findOne<MainMenu>(true);
    if (menu) setActive(menu->player, false);
    // A missing key means day 1. The stored number may lie outside the scene's lists, so both uses
    // below check the range.
    activeRewardDay = Prefs::getInt(GC::lastDailyReward, 1);
    if (activeRewardDay >= 1 && activeRewardDay <= rewardDays())
        setActive(rewardsBorders[activeRewardDay - 1], false);
    // Greys the tiles of the days before the current one: on day 4 these are indices 0 to 2.
    for (int k = 1; k < activeRewardDay && k <= static_cast<int>(dailyRewards.size()); ++k) {
        if (Object* tile = dailyRewards[k - 1].get())
            if (Image* img = tile->getComponent<Image>()) img->color = Vec4(0.5f, 0.5f, 0.5f, 1.f);
    }
}

void DateMaster::claimDailyReward() {
    setActive(rewardPanel, false);
    // Must run before the day advances, because giveReward pays for activeRewardDay as it stands.
    giveReward();
    ++activeRewardDay;
    // The number of borders sets the cycle length: with seven, claiming day 7 leads to 8 and wraps
    // to 1.
    if (activeRewardDay > rewardDays()) activeRewardDay = 1;
    if (MainMenu* menu = scene().findOne<MainMenu>(true)) setActive(menu->player, true);
    Prefs::setInt(GC::lastDailyReward, activeRewardDay);
    Prefs::setInt(GC::isDailyRewardGiven, 1);
    Prefs::save();
}

void DateMaster::giveReward() {
    if (activeRewardDay == kCostumeDay) {
        // Sets the same flag that the costume shop ties to its third entry.
        Prefs::setInt(GC::car2, 1);
        Prefs::save();
        return;
    }
    const int coins = rewardCoins(activeRewardDay);
    if (coins == 0) {
        Log::info("ReardSystem Default");
        return;
    }
    Prefs::setInt(GC::currency, Prefs::getInt(GC::currency) + coins);
    Prefs::save();
}

void DateMaster::onDestroy() {
    // The stamp moves only when a full day had passed and the reward was claimed. An unclaimed
    // reward keeps the old stamp and so stays due on the next visit. The test has to come before
    // the flag is cleared below.
    if (wholeDays() > 0 && Prefs::getInt(GC::isDailyRewardGiven) == 1) {
        storeNow();
        Prefs::setInt(GC::isDailyRewardGiven, 0);
        Prefs::save();
    }
    Prefs::setInt(GC::firstTimeDailyReward, 1);
    Prefs::setInt(GC::isDailyRewardGiven, 0);
    Prefs::save();
}

}  // namespace sky
