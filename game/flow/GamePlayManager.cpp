/*
 * Turns the shared counters and flags in GameConstants into the end of a level, and carries out
 * what follows. The frame check polls them and queues LevelComplete or GameOver by delayed call;
 * levels without a kill target reach LevelComplete directly. A win pays coins, moves progress on
 * and opens the complete panel, while a loss runs in three timed steps: GameOver, showFailCam,
 * showFailDialog. Coins, unlocked levels and the rating answer are kept in Prefs; activeLevel
 * lives in GameConstants and carries the choice of level across scene loads. Since a story win
 * advances activeLevel, code that runs after it must subtract one to name the level just won.
 */
#include "game/flow/GamePlayManager.h"

#include <charconv>

#include "game/ads/IconAdView.h"
#include "game/ads/NativeAdView.h"
#include "game/flow/Analytics.h"
#include "game/flow/DialogScript.h"
#include "game/flow/FailCamMotion.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Timer.h"
#include "game/state/GameConstants.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/App.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/ui/Text.h"
#include "platform/services/OpenAddress.h"

namespace sky {

SKY_REGISTER(GamePlayManager)

namespace {

using GC = GameConstants;

constexpr float kMusicVolume = 0.05f;
constexpr float kScheduleDelay = 1.f;    // from the frame check to LevelComplete / GameOver
constexpr float kFailCamDelay = 1.f;     // GameOver to the fail camera
constexpr float kFailDialogDelay = 3.f;  // fail camera to the fail panel
// Counted from resumeGame to testing1, which clears pauseCheck.
constexpr float kPauseReleaseDelay = 0.4f;
// Counted from the video request in loadRewardedVideo to the subscription for its reward.
constexpr float kRewardListenerDelay = 2.f;
constexpr float kSprintInput = 1.5f;
constexpr int kRateEvery = 3;  // completions skipped between two offers of the rate panel
constexpr const char* kNoRewardText = "No Reward At the Moment or No Internet Available!";
constexpr const char* kFreeMissionRewardText = "Reward Given: 300 Coins!";

// The scene's music object: tagged "Music" and switched on down its chain. This runs while the scene is
// still being made live root by root, so "active in the hierarchy" is not yet known for later roots.
Object* findMusic(const Scene& s) {
    // The first match in the walk wins. The visitor returns nothing and so cannot end the walk;
    // once hit is set, the remaining objects are passed over.
    Object* hit = nullptr;
    s.forEachObject([&](Object& o) {
        if (hit || !o.compareTag("Music")) return;
        // The climb starts at the object itself, so a single switched-off link, its own or an
        // ancestor's, rules it out.
        for (const Object* p = &o; p; p = p->parent())
            if (!p->activeSelf()) return;
        hit = &o;
    });
    return hit;
}

// The advert views on nativeAd and iconAd: enabled, the ad service may show its advert there.
void nativeView(const Handle<Object>& nativeAd, bool on) {
    if (nativeAd)
        if (NativeAdView* v = nativeAd->getComponent<NativeAdView>()) v->setEnabled(on);
}
void showNativeIn(const Handle<Object>& nativeAd) {
    // Asks for an advert but does not enable the view; both callers do that with nativeView just
    // before.
    if (nativeAd)
        if (NativeAdView* v = nativeAd->getComponent<NativeAdView>()) v->show(QuarnAdHandler::kNativeDefault);
}
void iconView(const Handle<Object>& iconAd, bool on) {
    if (iconAd)
        if (IconAdView* v = iconAd->getComponent<IconAdView>()) v->setEnabled(on);
}

}  // namespace

// The range test keeps the index inside kTargets, which has entries 0 to 13. It is needed in
// normal play: winning level 13 leaves activeLevel at 14, and a finished free mission leaves it at
// 0. Level 4 gives 3, level 14 gives 0.
int GamePlayManager::targetKills(int level) {
    return level >= 1 && level <= kLevels ? kTargets[level] : 0;
}

// Level 3 pays 600 and level 12 pays 2400; level 13 falls outside the range and pays 0, which
// giveReward takes as nothing to do.
int GamePlayManager::rewardCoins(int level) {
    return level >= 1 && level <= 12 ? 200 * level : 0;
}

// Tested from the highest limit down, so the first hit is the tightest bucket: 2.5 minutes gives
// GreaterThanTwo. The limits are strict, so exactly 5 falls into GreaterThanFour, and 0 gives
// null, meaning no event.
const char* GamePlayManager::logBucket(float m) {
    if (m > 5) return "MinutesPlayed:GreaterThanFive";
    if (m > 4) return "MinutesPlayed:GreaterThanFour";
    if (m > 3) return "MinutesPlayed:GreaterThanThree";
    if (m > 2) return "MinutesPlayed:GreaterThanTwo";
    if (m > 1) return "MinutesPlayed:GreaterThanOne";
    if (m > 0) return "MinutesPlayed:GreaterThanZero";
    return nullptr;
}

// The strings are the names by which the scene file, buttons and console reach these members, so a
// renamed string must be changed there too. The targets of delayed calls, such as showFailCam and
// testing1, are listed along with the button methods.
void GamePlayManager::reflect(Reflector<GamePlayManager>& r) {
    using G = GamePlayManager;
    // Scene wiring: what the scene file sets, the scene's objects and components by id.
    r.field("player", &G::player)
        .field("tank", &G::tank)
        .field("heli", &G::heli)
        .field("mainCam", &G::mainCam)
        .field("tankCam", &G::tankCam)
        .field("heliCam", &G::heliCam)
        .field("storeCam", &G::storeCam)
        .field("playerCanvas", &G::playerCanvas)
        .field("tankCanvas", &G::tankCanvas)
        .field("heliCanvas", &G::heliCanvas)
        .field("arrow", &G::arrow)
        .field("minimap", &G::minimap)
        .field("pausePanel", &G::pausePanel)
        .field("levelFailPanel", &G::levelFailPanel)
        .field("levelCompletePanel", &G::levelCompletePanel)
        .field("confirmPanel", &G::confirmPanel)
        .field("rateUsPanel", &G::rateUsPanel)
        .field("nextBtn", &G::nextBtn)
        .field("skipBtn", &G::skipBtn)
        .field("moveJoyStick", &G::moveJoyStick)
        .field("crawlJoyStick", &G::crawlJoyStick)
        .field("injuredCivilian", &G::injuredCivilian)
        .field("taxiPassenger", &G::taxiPassenger)
        .field("crosshair", &G::crosshair)
        .field("airThrowPower", &G::airThrowPower)
        .field("airThrowBtn", &G::airThrowBtn)
        .field("fireFromAboveObj", &G::fireFromAboveObj)
        .field("fireFromAboveBtn", &G::fireFromAboveBtn)
        .field("haduKinObj", &G::haduKinObj)
        .field("haduKinPOS", &G::haduKinPOS)
        .field("haduKinBtn", &G::haduKinBtn)
        .field("electroKinObj", &G::electroKinObj)
        .field("electroKinBtn", &G::electroKinBtn)
        .field("storeCanvas", &G::storeCanvas)
        .field("mainCanvas", &G::mainCanvas)
        .field("lm", &G::lm)
        .field("dialogScript", &G::dialogScript)
        .field("rewardText", &G::rewardText)
        .field("completionRewardTxt", &G::completionRewardTxt)
        .field("playerCurrency", &G::playerCurrency)
        .field("LCMMBtn", &G::LCMMBtn)
        .field("LCRestartBtn", &G::LCRestartBtn)
        .field("objectiveTxt", &G::objectiveTxt)
        .field("jobTxt", &G::jobTxt)
        .field("jobTime", &G::jobTime)
        .field("nativeAd", &G::nativeAd)
        .field("iconAd", &G::iconAd)
        .field("failCam", &G::failCam);
    // Run-time state: written by the game as it plays (the console reads and sets it).
    r.field("isReady", &G::isReady)
        .field("oneTimeCheck", &G::oneTimeCheck)
        .field("adCheck", &G::adCheck)
        .field("isSprinting", &G::isSprinting)
        .field("tmpRand", &G::tmpRand);
    // Scene buttons, completion and failure.
    r.method("pauseGame", &G::pauseGame)
        .method("resumeGame", &G::resumeGame)
        .method("toMainMenu", &G::toMainMenu)
        .method("restartGame", &G::restartGame)
        .method("completeContinue", &G::completeContinue)
        .method("RateUs", &G::RateUs)
        .method("toggleConfirmPanel", &G::toggleConfirmPanel)
        .method("toggleRatePanel", &G::toggleRatePanel)
        .method("gotoLevelSelection", &G::gotoLevelSelection)
        .method("hideStoreCanvas", &G::hideStoreCanvas)
        .method("LevelComplete", &G::LevelComplete)
        .method("GameOver", &G::GameOver)
        .method("nextLevel", &G::nextLevel)
        .method("giveReward", &G::giveReward)
        .method("resetComplete", &G::resetComplete)
        .method("showFailCam", &G::showFailCam)
        .method("showFailDialog", &G::showFailDialog)
        .method("testing1", &G::testing1)
        .method("logGameTime", &G::logGameTime);
    // Rewarded video.
    r.method("loadRewardedVideo", &G::loadRewardedVideo)
        .method("loadRewardListener", &G::loadRewardListener)
        .method("ShowRewardedAd", &G::ShowRewardedAd)
        .method("testReward", &G::testReward);
}

// ---- lifecycle

void GamePlayManager::onCreate() {
    if (Object* music = findMusic(scene()))
        if (AudioSource* a = music->getComponent<AudioSource>()) a->volume = kMusicVolume;
}

void GamePlayManager::onStart() {
    // Runs after the LevelManager's start (scene order), which still needed the last scene's isDead.
    GC::resetForGameplayScene();
    if (GC::activeLevel == 12) setActive(nextBtn, false);  // 12 hides it; 13 keeps it
    if (GC::activeMode == 1) {
        setActive(skipBtn, false);
        setActive(LCMMBtn, false);
        setActive(LCRestartBtn, false);
    }
    object().sendMessage("loadPowerSystem");  // the powers' set-up, once they are built
    // Also hides the banner, and subscribes to the reward two seconds later.
    loadRewardedVideo();
    Analytics::LogScreen("GamePlay:" + std::to_string(GC::activeLevel));
    Analytics::LogLevelStart(GC::activeLevel);
    App::setTargetFrameRate(300);
}

void GamePlayManager::onFrame() {
    if (Text* t = playerCurrency.get()) {
        // Sixteen characters are enough for a 32-bit int, whose longest form, -2147483648, takes
        // 11. to_chars writes no terminating zero, so the length has to come from the end pointer.
        char buf[16];
        const auto end = std::to_chars(buf, buf + sizeof buf, Prefs::getInt(GC::currency, 0)).ptr;
        t->text.assign(buf, static_cast<size_t>(end - buf));
    }
    // Both inputs are written again on each frame while the flag is set. Nothing is written here
    // when it clears, so the values that follow must come from elsewhere.
    if (isSprinting && player) {
        if (Animator* a = player->getComponent<Animator>()) {
            a->setFloat("InputMagnitude", kSprintInput);
            a->setFloat("InputVertical", kSprintInput);
        }
    }
    // The death check comes first, so a death and a completion in one frame end as a game over.
    if (GC::isLevelFail && !oneTimeCheck) {
        invoke(&GamePlayManager::GameOver, kScheduleDelay);
        // Set when the call is queued, not when it runs; otherwise each frame of the one-second
        // wait would queue another GameOver. It also shuts out the completion check below.
        oneTimeCheck = true;
    }
    // Level 1 ends when the count stands at 2. The test for a target above 0 matters for levels
    // such as 2 and 5: without it, a count still at 0 would equal their target of 0 and complete
    // them at once.
    const int target = targetKills(GC::activeLevel);
    if (target > 0 && GC::enemyDeadCount == target && !oneTimeCheck) {
        invoke(&GamePlayManager::LevelComplete, kScheduleDelay);
        oneTimeCheck = true;
    }
}

void GamePlayManager::onDestroy() {
    // These subscriptions were made with this component as receiver, so they are given back before
    // it goes. If the scene ends before loadRewardListener has run, the list is empty and nothing
    // happens.
    for (QuarnAdHandler::Subscription id : rewardSubs_) QuarnAdHandler::unsubscribeRewardCompleted(id);
    rewardSubs_.clear();
}

void GamePlayManager::onQuit() {
    logGameTime();
    Analytics::LogEvent("GameExitted", "GamePlay", 1);
}

// ---- scene buttons

void GamePlayManager::pauseGame() {
    GC::pauseCheck = true;
    // Delayed calls count game time, so a completion or game over already queued waits out the
    // pause and runs after the resume.
    Time::setTimeScale(0);
    setActive(pausePanel, true);
    nativeView(nativeAd, true);
    iconView(iconAd, true);
    QuarnAdHandler::showPauseInterstitial();
    QuarnAdHandler::showBanner();
}

// Undoes the steps of pauseGame except pauseCheck, which is left to the delayed testing1. That
// delay runs in game time, so it needs the time scale back at 1 to elapse.
void GamePlayManager::resumeGame() {
    invoke(&GamePlayManager::testing1, kPauseReleaseDelay);
    Time::setTimeScale(1);
    setActive(pausePanel, false);
    nativeView(nativeAd, false);
    QuarnAdHandler::hideNative();
    iconView(iconAd, false);
    QuarnAdHandler::hideBanner();
}

void GamePlayManager::testing1() {
    GC::pauseCheck = false;
}

void GamePlayManager::toMainMenu() {
    // A pause leaves the scale at 0, so it is put back before leaving; the next scene could
    // otherwise start frozen.
    Time::setTimeScale(1);
    QuarnAdHandler::showBanner();
    Engine::loadScene(GC::kMainMenu);
}

void GamePlayManager::restartGame() {
    Time::setTimeScale(1);
    // nextLevel has already moved on after a story win: level 4 won leaves activeLevel at 5, and
    // the subtraction replays 4. After a loss activeLevel was not moved, so it is used as it
    // stands.
    if (GC::isLevelComplete) GC::activeLevel -= 1;  // back to the level just won
    Engine::loadScene(GC::kGamePlay);
}

void GamePlayManager::completeContinue() {
    if (GC::activeMode == 1)
        setActive(levelCompletePanel, false);  // free mode plays on in the same scene
    else
        Engine::loadScene(GC::kGamePlay);  // the level nextLevel moved to
}

void GamePlayManager::gotoLevelSelection() {
    Engine::loadScene(GC::kLevelSelection);
}

// The two panels take each other's place: 1 puts the confirm panel up instead of the fail panel,
// and any other value brings the fail panel back.
void GamePlayManager::toggleConfirmPanel(int val) {
    setActive(levelFailPanel, val != 1);
    setActive(confirmPanel, val == 1);
}

void GamePlayManager::toggleRatePanel(int val) {
    // Closing leaves the count alone, so it does not affect when the next offer comes.
    if (val != 1) {
        setActive(rateUsPanel, false);
        return;
    }
    // From a count of 0, three completions raise it to 3 and the fourth makes the offer and starts
    // again at 0. The count also restarts when the player has already rated and the panel stays
    // hidden.
    if (GC::rateUsCount == kRateEvery) {
        if (Prefs::getInt(GC::rateUs, 0) != 1) setActive(rateUsPanel, true);
        GC::rateUsCount = 0;
    } else {
        GC::rateUsCount += 1;
    }
}

void GamePlayManager::RateUs() {
    OpenAddress::open(GC::rateUsLink);
    // The stored 1 is what keeps toggleRatePanel from opening the panel at later completions,
    // across restarts of the game as well.
    Prefs::setInt(GC::rateUs, 1);
    Prefs::save();
    toggleRatePanel(0);
}

void GamePlayManager::hideStoreCanvas() {
    // Closes at most the first three entries, the shop, costume and power screens. A shorter list
    // is accepted, and entries beyond the third are left as they are.
    for (size_t i = 0; i < 3 && i < storeCanvas.size(); ++i) setActive(storeCanvas[i], false);
    setActive(mainCanvas, true);
    setActive(mainCam, true);
    setActive(storeCam, false);
    // Sent again as at scene start, because the active power may have changed in the shop and its
    // button has to match.
    object().sendMessage("loadPowerSystem");
    // The hero wears what the shop chose: its costume loader (a shop component) answers this message.
    if (Object* hero = player.get()) hero->sendMessage("loadMaterial");
}

// ---- completion and failure

void GamePlayManager::LevelComplete() {
    // Rescue levels call this directly, past the frame check and its oneTimeCheck, so the guard
    // has to be here too. It stops a second payment and a win after GameOver has run.
    if (adCheck) return;
    adCheck = true;
    if (GC::activeMode == 1) {
        setActive(arrow, false);
        if (Text* t = completionRewardTxt.get()) t->text = kFreeMissionRewardText;
        Prefs::setInt(GC::currency, Prefs::getInt(GC::currency, 0) + kFreeMissionReward);
        Prefs::save();
        // Clears adCheck and oneTimeCheck again, so the next free mission in this scene can be
        // completed; story mode keeps both set until the next load.
        resetComplete();
    } else {
        // The reward is worked out from activeLevel, so it must come before nextLevel: level 3
        // pays 600 and then becomes 4. The other way round it would pay 800.
        giveReward();
        nextLevel();
    }
    setActive(levelCompletePanel, true);
    toggleRatePanel(1);
    setActive(crosshair, false);
    GC::isLevelComplete = true;
    QuarnAdHandler::showSuccessInterstitial();
    QuarnAdHandler::showBanner();
    nativeView(nativeAd, true);
    showNativeIn(nativeAd);
    iconView(iconAd, true);
    // Read after the reward steps: a story level has moved on by one, a free mission is back at 0.
    Analytics::LogLevelComplete(GC::activeLevel - 1);
    Log::info("Level Complete");
}

void GamePlayManager::giveReward() {
    const int coins = rewardCoins(GC::activeLevel);
    if (coins == 0) return;  // level 13 and anything else: nothing, and the text stays
    if (Text* t = completionRewardTxt.get()) t->text = "Reward Given: " + std::to_string(coins) + " Coins!";
    Prefs::setInt(GC::currency, Prefs::getInt(GC::currency, 0) + coins);
    Prefs::save();
}

// Moves on by one level and raises the stored unlock only when the player is at its edge. With 5
// unlocked, replaying level 2 leads to 3 and the stored value stays 5; finishing 5 leads to 6 and
// stores 6.
void GamePlayManager::nextLevel() {
    const int unlocked = Prefs::getInt(GC::unlockedLevels, 0);
    if (GC::activeLevel < unlocked) {
        GC::activeLevel += 1;
        return;
    }
    GC::activeLevel += 1;
    Log::info("temp: " + std::to_string(GC::activeLevel));
    Prefs::setInt(GC::unlockedLevels, GC::activeLevel);
    Prefs::save();
}

void GamePlayManager::resetComplete() {
    adCheck = false;
    oneTimeCheck = false;
    if (Text* t = objectiveTxt.get()) t->object().setActive(false);
    GC::enemyDeadCount = 0;
    // Level 0 has no kill target, so the frame check rests until activeLevel is set to a level
    // that has one.
    GC::activeLevel = 0;
    GC::isMissionStarted = false;
}

void GamePlayManager::GameOver() {
    // Whichever of LevelComplete and GameOver runs first sets the flag, so a death after a win
    // starts no fail sequence.
    if (adCheck) return;
    adCheck = true;
    // Stays set across a scene load until the controller's next start clears it; in free mode
    // LevelManager reads it before that to place the hero at ambulanceDest.
    GC::isDead = true;
    invoke(&GamePlayManager::showFailCam, kFailCamDelay);
    Log::info("Game Over");
}

void GamePlayManager::showFailCam() {
    // The fail camera goes on before the main one goes off, so one of the two is active
    // throughout. Counted from the frame check, the panel opens after 1 + 1 + 3 = 5 seconds of
    // game time.
    setActive(failCam, true);
    setActive(mainCam, false);
    invoke(&GamePlayManager::showFailDialog, kFailDialogDelay);
}

void GamePlayManager::showFailDialog() {
    // Ends the drift once the panel covers the scene. At FailCamMotion's default speeds, three
    // seconds come to 1.5 units forward and 18 degrees of turn.
    if (failCam)
        if (FailCamMotion* m = failCam->getComponent<FailCamMotion>()) m->setEnabled(false);
    setActive(levelFailPanel, true);
    setActive(crosshair, false);
    QuarnAdHandler::showFailureInterstitial();
    QuarnAdHandler::showBanner();
    nativeView(nativeAd, true);
    showNativeIn(nativeAd);
    iconView(iconAd, true);
    // No subtraction here, unlike LevelComplete: a loss leaves activeLevel on the level that was
    // played.
    Analytics::LogLevelFail(GC::activeLevel);
}

void GamePlayManager::logGameTime() {
    // Seconds to minutes: 150 seconds becomes 2.5 and is reported as GreaterThanTwo. At 0 the log
    // line is still written, but no event is sent.
    const float m = Time::time() / 60.f;
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, m).ptr;
    Log::info("min: " + std::string(buf, end));
    if (const char* bucket = logBucket(m)) Analytics::LogEvent("GamePlay", bucket, 1);
}

// ---- rewarded video

void GamePlayManager::loadRewardedVideo() {
    QuarnAdHandler::loadRewardVideo();
    QuarnAdHandler::hideBanner();
    invoke(&GamePlayManager::loadRewardListener, kRewardListenerDelay);
}

void GamePlayManager::loadRewardListener() {
    // Each id is kept, so onDestroy can give back all of them even when loadRewardedVideo has been
    // called more than once.
    rewardSubs_.push_back(QuarnAdHandler::subscribeRewardCompleted(*this, &GamePlayManager::testReward));
}

void GamePlayManager::ShowRewardedAd() {
    if (QuarnAdHandler::isRewardVideoAvailable()) {
        QuarnAdHandler::showRewardVideo();
        return;
    }
    // No load request here: the video asked for at scene start (and after every show) is the one awaited.
    if (Text* t = rewardText.get()) t->text = kNoRewardText;
    Analytics::rewardedVideoFailed("GamePlay", GC::activeLevel);
}

// The reward for a watched video is the skipped level, not coins: giveReward is not called.
// nextLevel runs first, so the reports subtract one to name the level skipped; skipping 4 moves to
// 5 and reports 4.
void GamePlayManager::testReward() {
    nextLevel();
    gotoLevelSelection();
    Analytics::LogEvent("RewardedVideo", "Highway:skipLevel", static_cast<float>(GC::activeLevel - 1));
    Analytics::rewardGivenToUser("GamePlay", GC::activeLevel - 1);
}

}  // namespace sky
