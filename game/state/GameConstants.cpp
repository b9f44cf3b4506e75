/*
 * Defines the storage behind the shared game state, gives it its defaults and publishes it by name
 * to reflection. The defaults come from reset, not from the definitions, so reset has to run
 * before the values are used. resetForGameplayScene restores a smaller set, which lets the
 * player's choices pass from scene to scene. The preference key names are constants and neither
 * function touches them.
 */
#include "game/state/GameConstants.h"

#include "game/state/BuildSettings.h"
#include "platform/engine/core/Component.h"

namespace sky {

// Static storage without an initialiser starts at zero, so until reset runs activeCar is 0, which
// is neither car, and activeMode is 0, which is neither mode.
int GameConstants::activeMode, GameConstants::activeLevel, GameConstants::activeCharacter,
    GameConstants::activePower, GameConstants::activeCar;
bool GameConstants::isLevelComplete, GameConstants::isLevelFail;
int GameConstants::enemyDeadCount, GameConstants::carDestructionCount, GameConstants::civilDeadCount;
bool GameConstants::isRocket, GameConstants::pauseCheck, GameConstants::isHeli, GameConstants::isTank,
    GameConstants::isMissionStarted, GameConstants::hideSpeedMeter, GameConstants::isDead,
    GameConstants::isHadu, GameConstants::isStafing, GameConstants::resetGrapling,
    GameConstants::oneTimeCheck;
int GameConstants::rateUsCount, GameConstants::missionCount;
Handle<Object> GameConstants::activePassenger;
bool GameConstants::isGun;
int GameConstants::parkingCount, GameConstants::privacyCount;
bool GameConstants::firstObjectiveCleared, GameConstants::secondObjectiveCleared, GameConstants::testMode,
    GameConstants::policyPanelOn;
// Both lists are empty until reset fills them, so indexing them earlier would be out of range.
std::vector<int> GameConstants::riderCount, GameConstants::exitterCount;

// These texts are the names that values are stored under in Prefs. Changing one would make a value
// saved under the old text unreachable, so a player's balance or unlocks would read as missing.
const std::string GameConstants::unlockedLevels = "unlockedLevels", GameConstants::currency = "currency",
                  GameConstants::rateUs = "rateUs", GameConstants::car1 = "car1",
                  GameConstants::car2 = "car2", GameConstants::car3 = "car3", GameConstants::car4 = "car4",
                  GameConstants::power1 = "power1", GameConstants::power2 = "power2",
                  GameConstants::power3 = "power3", GameConstants::privacy = "privacy",
                  GameConstants::savedTime = "savedTime",
                  GameConstants::isDailyRewardGiven = "isDailyRewardGiven",
                  GameConstants::lastDailyReward = "lastDailyReward",
                  GameConstants::firstTimeDailyReward = "firstTimeDailyReward";

// Empty until reset copies the build settings in.
std::string GameConstants::rateUsLink, GameConstants::moreAppsLink, GameConstants::rewardedUnitAndroid,
    GameConstants::rewardedUnitIos, GameConstants::videoGameIdAndroid, GameConstants::videoGameIdIos;

// Touches memory only: coins, unlocks and other values stored in Prefs survive it.
void GameConstants::reset() {
    activeMode = 1;
    // 0 stands for no level or mission running, whereas the choices around it count from 1 and
    // start at their first entry.
    activeLevel = 0;
    activeCharacter = 1;
    activePower = 1;
    activeCar = 1;
    isLevelComplete = isLevelFail = false;
    enemyDeadCount = carDestructionCount = civilDeadCount = 0;
    isRocket = pauseCheck = isHeli = isTank = isMissionStarted = hideSpeedMeter = isDead = isHadu = false;
    // The one flag whose default is true, so it must stay out of the chained assignments to false.
    // resetForGameplayScene repeats the same value.
    isStafing = true;
    resetGrapling = oneTimeCheck = false;
    rateUsCount = missionCount = 0;
    activePassenger = nullptr;
    isGun = false;
    parkingCount = privacyCount = 0;
    firstObjectiveCleared = secondObjectiveCleared = testMode = policyPanelOn = false;
    // Fifteen entries, indexed from 0: the third is 2 and the last is 5. The next line makes a
    // separate copy, so a later change to one list leaves the other alone.
    riderCount = {1, 1, 2, 1, 2, 2, 3, 2, 3, 2, 3, 1, 4, 5, 5};
    exitterCount = riderCount;
    // The identifier is appended straight after the "id=" that ends the first part. One operand
    // has to be a std::string, because two plain character pointers cannot be joined with +.
    rateUsLink = std::string(build::kStoreAppDetails) + build::kPackageId;
    moreAppsLink = build::kMakerStorePage;
    rewardedUnitAndroid = build::kRewardedUnitAndroid;
    rewardedUnitIos = build::kRewardedUnitIos;
    videoGameIdAndroid = build::kVideoGameIdAndroid;
    videoGameIdIos = build::kVideoGameIdIos;
}

// Fields not assigned here keep their values over the scene change, among them the five active
// choices, rateUsCount and missionCount. A new per-scene flag therefore has to be added here as
// well as in reset.
void GameConstants::resetForGameplayScene() {
    isLevelComplete = isLevelFail = false;
    firstObjectiveCleared = secondObjectiveCleared = false;
    enemyDeadCount = carDestructionCount = 0;
    isHeli = isTank = isMissionStarted = hideSpeedMeter = isDead = isHadu = false;
    isStafing = true;
    resetGrapling = false;
    // Leaving a paused game by Restart or Main Menu destroys the scheduled release with the scene.
    pauseCheck = false;
}

void GameConstants::reflect(StaticReflector& r) {
    // Each entry is bound to the address of the static itself, so a write by name changes the live
    // value at once. The advertising identifiers are not registered and cannot be reached by name.
    r.field("activeMode", &activeMode)
        .field("activeLevel", &activeLevel)
        .field("activeCharacter", &activeCharacter)
        .field("activePower", &activePower)
        .field("activeCar", &activeCar)
        .field("isLevelComplete", &isLevelComplete)
        .field("isLevelFail", &isLevelFail)
        .field("enemyDeadCount", &enemyDeadCount)
        .field("carDestructionCount", &carDestructionCount)
        .field("civilDeadCount", &civilDeadCount)
        .field("isRocket", &isRocket)
        .field("pauseCheck", &pauseCheck)
        .field("isHeli", &isHeli)
        .field("isTank", &isTank)
        .field("isMissionStarted", &isMissionStarted)
        .field("hideSpeedMeter", &hideSpeedMeter)
        .field("isDead", &isDead)
        .field("isHadu", &isHadu)
        .field("isStafing", &isStafing)
        .field("resetGrapling", &resetGrapling)
        .field("oneTimeCheck", &oneTimeCheck)
        .field("rateUsCount", &rateUsCount)
        .field("missionCount", &missionCount)
        .field("activePassenger", &activePassenger)
        .field("isGun", &isGun)
        .field("parkingCount", &parkingCount)
        .field("privacyCount", &privacyCount)
        .field("firstObjectiveCleared", &firstObjectiveCleared)
        .field("secondObjectiveCleared", &secondObjectiveCleared)
        .field("testMode", &testMode)
        .field("policyPanelOn", &policyPanelOn)
        .field("riderCount", &riderCount)
        .field("exitterCount", &exitterCount)
        .field("rateUsLink", &rateUsLink)
        .field("moreAppsLink", &moreAppsLink);
    // The key names read as themselves; they are constants, so writes are refused by their setters.
    for (const std::string* key :
         {&unlockedLevels, &currency, &rateUs, &car1, &car2, &car3, &car4, &power1, &power2, &power3,
          &privacy, &savedTime, &isDailyRewardGiven, &lastDailyReward, &firstTimeDailyReward}) {
        // Name and value are the same text, so reading `currency` gives "currency". The pointer
        // passed as the name stays valid because the key strings are statics.
        std::string copy = *key;
        r.constant(key->c_str(), Value(copy));
    }
}

// Registered after the key names above exist: reflection reads them.
SKY_REGISTER_STATIC(GameConstants)

}  // namespace sky
