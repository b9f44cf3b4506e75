// The console's commands and logs for the ad service, the analytics recorder and the device clock.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/Console.h"
#include "platform/console/ConsoleParser.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsRecorder.h"
#include "platform/services/DeviceClock.h"

namespace sky {

namespace {

using Reply = Console::Reply;

// The arguments as plain words, quotes removed; false with the reason when they are not `count` words.
bool args(std::string_view text, size_t count, std::vector<std::string>& out, std::string& error) {
    // Splitting comes before unquoting, so a quoted text with spaces can count as one word.
    std::vector<ConsoleParser::Word> words;
    if (!ConsoleParser::splitWords(text, words, error)) return false;
    if (words.size() != count) {
        error = "takes " + std::to_string(count) + (count == 1 ? " argument" : " arguments") + ", found " +
                std::to_string(words.size());
        return false;
    }
    // If unquoting fails part way, `out` holds a mix of filled and empty entries; callers must not
    // read it after false.
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
        if (!ConsoleParser::unquote(words[i].text, out[i], error)) return false;
    return true;
}

// For mistakes in the form of the command. A well-formed value that DeviceClock refuses is
// reported with its own reason and no usage line.
Reply usage(std::string_view form, const std::string& why) {
    return Reply::fail(why + " (usage: " + std::string(form) + ")");
}

Reply adsFill(Console&, std::string_view text) {
    static constexpr std::string_view kForm = "ads.fill interstitial|rewarded|banner|native true|false";
    std::vector<std::string> a;
    std::string err;
    if (!args(text, 2, a, err)) return usage(kForm, err);
    AdService::Kind kind{};
    if (!AdService::parseKind(a[0], kind)) return usage(kForm, "no advert kind '" + a[0] + "'");
    // Compared exactly, so "True" or "1" is refused rather than quietly taken as false.
    if (a[1] != "true" && a[1] != "false") return usage(kForm, "'" + a[1] + "' is not true or false");
    AdService::setFill(kind, a[1] == "true");
    return Reply::done();
}

Reply adsFinishRewarded(Console&, std::string_view text) {
    // Tests the raw text instead of calling args(), since there is nothing to split.
    if (!text.empty()) return usage("ads.finishRewarded", "takes no arguments");
    // The kind is asked for only once an advert is known to be on screen. An interstitial gets the
    // same harmless reply as no advert at all.
    if (!AdService::fullScreenShown() || AdService::shownKind() != AdService::Kind::Rewarded)
        return Reply::done("no rewarded video is on screen");  // the player looked at nothing; not a fault
    AdService::finishRewarded();
    return Reply::done();
}

Reply clockSet(Console&, std::string_view text) {
    std::vector<std::string> a;
    std::string err;
    if (!args(text, 1, a, err)) return usage("clock.set YYYY-MM-DDTHH:MM:SS", err);
    // `err` is empty after args() succeeds, and the clock fills it with the reason when it
    // refuses.
    if (!DeviceClock::set(a[0], &err)) return Reply::fail(err);
    return Reply::done();
}

Reply clockZone(Console&, std::string_view text) {
    std::vector<std::string> a;
    std::string err;
    if (!args(text, 1, a, err)) return usage("clock.zone +HH:MM", err);
    if (!DeviceClock::setZone(a[0], &err)) return Reply::fail(err);
    return Reply::done();
}

Reply clockAdvance(Console&, std::string_view text) {
    static constexpr std::string_view kForm = "clock.advance HOURS";
    std::vector<std::string> a;
    std::string err;
    if (!args(text, 1, a, err)) return usage(kForm, err);
    char* end = nullptr;
    const double hours = std::strtod(a[0].c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5h" leaves `end` on 'h' and is
    // refused. An empty word needs its own test, because nothing is read and `end` already sits on
    // the terminator. "1e999" overflows to infinity and "nan" parses, so both are left to
    // isfinite. "-1.5" passes and moves the clock back 90 minutes.
    if (a[0].empty() || *end != '\0' || !std::isfinite(hours))
        return usage(kForm, "'" + a[0] + "' is not a number of hours");
    if (!DeviceClock::advance(hours, &err)) return Reply::fail(err);
    return Reply::done();
}

// The variable exists so that its initialiser runs during static initialisation, registering
// everything without a call from elsewhere. The lambda's own result is of no interest.
[[maybe_unused]] const bool kRegistered = [] {
    Console::addCommand("ads.fill", adsFill);
    Console::addCommand("ads.finishRewarded", adsFinishRewarded);
    Console::addLogSource(
        "ads", [] { return AdService::requests(); }, [] { AdService::clearLog(); });
    Console::addLogSource(
        "analytics", [] { return AnalyticsRecorder::lines(); }, [] { AnalyticsRecorder::clearLog(); });
    // Drops a pinned time and zone together, so a clock changed in one run does not carry over
    // into the next.
    Console::addFreshRunHook([] { DeviceClock::reset(); });
    Console::addCommand("clock.set", clockSet);
    Console::addCommand("clock.zone", clockZone);
    Console::addCommand("clock.advance", clockAdvance);
    return true;
}();

}  // namespace

}  // namespace sky
