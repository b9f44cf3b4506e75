#pragma once
// Analytics: the game's one door to the analytics recorder. It fixes the shape of every event the game
// sends, so callers pass only a category, a name and a number, or a level number.
//
//   initialize(int)                     start the recorder (the argument is not used)
//   LogScreen(name)                     design "screenName:NAME"
//   LogEvent(category, name, value)     design "CATEGORY:NAME:VALUE", value in its shortest float form
//   LogLevelStart/Complete/Fail(level)  progression GamePlay/Level with the level as score, plus the
//                                       "levelNumber" event (complete, fail) and the mode event
//   rewardedVideoFailed(scene, value)   advert event failed-to-show, rewarded video
//   rewardGivenToUser(scene, value)     advert event reward-received, rewarded video
//
// The mode event is CATEGORY:FreeMode:LEVEL in free mode, CATEGORY:LevelMode:LEVEL in story mode and
// nothing in any other mode.
#include <string>
#include <string_view>

#include "platform/engine/core/Reflect.h"

namespace sky {

class Analytics {
    SKY_STATIC_CLASS(Analytics)
  public:
    static void initialize(int val);
    static void LogScreen(const std::string& screenName);
    static void LogEvent(const std::string& eventCategory, const std::string& eventName, float value);
    static void LogLevelStart(int levelNo);
    static void LogLevelComplete(int levelNo);
    static void LogLevelFail(int levelNo);
    static void rewardedVideoFailed(const std::string& scene, int value);
    static void rewardGivenToUser(const std::string& scene, int value);

    // A 32-bit float in its shortest decimal text that reads back to the same float: 1, 300, -1, 0.5.
    static std::string formatValue(float value);

    static void reflect(StaticReflector& r);
    static void reset();

  private:
    static void logModeEvent(const std::string& category, int levelNo);
};

}  // namespace sky
