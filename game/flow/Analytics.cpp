/*
 * Turns game events into recorder calls. The level methods each send a progression event first and
 * then design events, which all pass through LogEvent and so share formatValue's number text; the
 * advert methods go straight to the recorder. Nothing is kept here between calls, but the mode
 * event depends on GameConstants::activeMode at the moment of the call. Starting up is tied to the
 * advert service by a static initializer below.
 */
#include "game/flow/Analytics.h"

#include <charconv>
#include <cmath>

#include "game/ads/QuarnAdHandler.h"
#include "game/state/GameConstants.h"
#include "platform/services/AnalyticsRecorder.h"

namespace sky {

SKY_REGISTER_STATIC(Analytics)

// Analytics starts with the advert service, once per process.
[[maybe_unused]] static const bool sky_analytics_with_ads =
    (QuarnAdHandler::startAlongside(&Analytics::initialize), true);

namespace {

constexpr std::string_view kProgression = "GamePlay/Level";

}  // namespace

std::string Analytics::formatValue(float value) {
    // NaN and the infinities are spelled out here because to_chars would write them as "nan" and
    // "inf".
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // Fixed notation keeps whole numbers free of exponents ("1000000", not "1e+06"); the shortest digits
    // that read back to the same float keep "0.1" from turning into "0.100000001".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    // The form without a format picks the shorter of fixed and scientific notation; it is used
    // only if the fixed text does not fit the buffer.
    if (res.ec != std::errc()) res = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the string's end comes from the returned pointer.
    return std::string(buf, res.ptr);
}

void Analytics::initialize(int /*val*/) {
    AnalyticsRecorder::initialize();
}

void Analytics::LogScreen(const std::string& screenName) {
    AnalyticsRecorder::design("screenName:" + screenName);
}

void Analytics::LogEvent(const std::string& eventCategory, const std::string& eventName, float value) {
    // LogEvent("LevelFail", "levelNumber", 3) sends "LevelFail:levelNumber:3", with no trailing
    // ".0".
    AnalyticsRecorder::design(eventCategory + ":" + eventName + ":" + formatValue(value));
}

void Analytics::logModeEvent(const std::string& category, int levelNo) {
    if (GameConstants::activeMode == 1)
        LogEvent(category, "FreeMode", static_cast<float>(levelNo));
    else if (GameConstants::activeMode == 2)
        LogEvent(category, "LevelMode", static_cast<float>(levelNo));
}

void Analytics::LogLevelStart(int levelNo) {
    AnalyticsRecorder::progression(AnalyticsRecorder::Progression::Start, kProgression, levelNo);
    // A start sends no "levelNumber" event, and its mode event goes under "GamePlay", not under a
    // name of its own.
    logModeEvent("GamePlay", levelNo);
}

void Analytics::LogLevelComplete(int levelNo) {
    // Completing level 5 in mode 2 sends the progression event, then
    // "LevelComplete:levelNumber:5", then "LevelComplete:LevelMode:5"; in a mode other than 1 or 2
    // the last is left out.
    AnalyticsRecorder::progression(AnalyticsRecorder::Progression::Complete, kProgression, levelNo);
    LogEvent("LevelComplete", "levelNumber", static_cast<float>(levelNo));
    logModeEvent("LevelComplete", levelNo);
}

void Analytics::LogLevelFail(int levelNo) {
    AnalyticsRecorder::progression(AnalyticsRecorder::Progression::Fail, kProgression, levelNo);
    LogEvent("LevelFail", "levelNumber", static_cast<float>(levelNo));
    logModeEvent("LevelFail", levelNo);
}

void Analytics::rewardedVideoFailed(const std::string& scene, int value) {
    // The number travels as plain integer text in the recorder's last argument, not through
    // formatValue.
    AnalyticsRecorder::ad(AnalyticsRecorder::AdAction::FailedToShow, AnalyticsRecorder::AdType::RewardedVideo,
                          scene, std::to_string(value));
}

void Analytics::rewardGivenToUser(const std::string& scene, int value) {
    AnalyticsRecorder::ad(AnalyticsRecorder::AdAction::RewardReceived,
                          AnalyticsRecorder::AdType::RewardedVideo, scene, std::to_string(value));
}

void Analytics::reflect(StaticReflector& r) {
    // The console reaches the one-argument operations; the others take more than reflection carries.
    r.method("initialize", &Analytics::initialize)
        .method("LogScreen", &Analytics::LogScreen)
        .method("LogLevelStart", &Analytics::LogLevelStart)
        .method("LogLevelComplete", &Analytics::LogLevelComplete)
        .method("LogLevelFail", &Analytics::LogLevelFail);
}

void Analytics::reset() {}  // no state of its own: the recorder keeps it

}  // namespace sky
