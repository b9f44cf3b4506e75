#pragma once
// GameConstants: the process-wide record every gameplay part reads and writes directly — the player's
// choices that cross scene changes, the running gameplay scene's flags and counters, the preference key
// names, the live city-job object and the store addresses. It lives in memory only and takes its defaults
// at every application start.
#include <array>
#include <string>

#include "platform/engine/core/Reflect.h"

namespace sky {

struct GameConstants {
    SKY_STATIC_CLASS(GameConstants)

    // ---- choices that cross scenes
    static int activeMode;       // 1 free mode, 2 story mode
    static int activeLevel;      // story: 1..13; free: the running free mission, 0 when none
    static int activeCharacter;  // costume 1..5
    static int activePower;      // power 1..5
    static int activeCar;        // 1 or 2

    // ---- flags and counters of the gameplay scene
    static bool isLevelComplete;
    static bool isLevelFail;
    static int enemyDeadCount;
    static int carDestructionCount;
    static int civilDeadCount;
    static bool isRocket;
    static bool pauseCheck;
    static bool isHeli;
    static bool isTank;
    static bool isMissionStarted;
    static bool hideSpeedMeter;
    static bool isDead;
    static bool isHadu;
    static bool isStafing;
    static bool resetGrapling;
    static bool oneTimeCheck;
    static int rateUsCount;
    static int missionCount;
    static Handle<Object> activePassenger;

    // ---- kept without effect
    static bool isGun;
    static int parkingCount;
    static int privacyCount;
    static bool firstObjectiveCleared;
    static bool secondObjectiveCleared;
    static bool testMode;
    static bool policyPanelOn;
    static std::vector<int> riderCount;
    static std::vector<int> exitterCount;

    // ---- preference keys: each field holds its own key text
    static const std::string unlockedLevels, currency, rateUs, car1, car2, car3, car4, power1, power2, power3,
        privacy, savedTime, isDailyRewardGiven, lastDailyReward, firstTimeDailyReward;

    // ---- build settings
    static std::string rateUsLink;
    static std::string moreAppsLink;
    static std::string rewardedUnitAndroid, rewardedUnitIos, videoGameIdAndroid, videoGameIdIos;

    // Scene names.
    static constexpr const char* kMainMenu = "MainMenu";
    static constexpr const char* kModeSelection = "ModeSelection";
    static constexpr const char* kLevelSelection = "LevelSelection";
    static constexpr const char* kVehicleSelection = "VehicleSelection";
    static constexpr const char* kGamePlay = "GamePlay";

    static void reflect(StaticReflector& r);
    static void reset();  // every field back to its default (an application start)
    // The gameplay scene's start: the per-scene flags and counters back to their start values.
    static void resetForGameplayScene();
};

}  // namespace sky
