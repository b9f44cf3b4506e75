#pragma once
// GamePlayManager: the hub of the "GamePlay" scene, one per scene. It resets the per-scene game state at
// start, watches every frame whether the level or free mission is won or lost, runs the completion and
// failure sequences (rewards, progress, panels, fail camera, adverts), owns pause and resume, and carries
// the scene's exits. Every gameplay component reaches the scene's shared objects through its fields.
//
// Sections below: scene fields; scene buttons; completion and failure; feature operations; rewarded video.
//
// The fields and the scene's own flow live here; each feature's operations live in that feature's folder
// (game/hero, game/flow, game/vehicles) in a file GamePlayManagerFEATURE.cpp that defines them and adds
// them to the reflection with SKY_REFLECT_MORE, so buttons, delayed calls and the console reach them. A
// feature folder may include game/flow; game/flow includes no feature folder: the controller reaches a
// feature's steps (the powers' loadPowerSystem) only by named message.
//
// States: playing (adCheck and oneTimeCheck clear) -> completion or game over scheduled (oneTimeCheck,
// 1 s of game time) -> completed or failed (adCheck). Story mode stays there until a scene load; free mode
// goes back to playing through resetComplete after each mission won. Paused: time scale 0 and pauseCheck,
// which stays set for 0.4 s of game time after the resume.
#include <string>
#include <vector>

#include "game/ads/QuarnAdHandler.h"
#include "platform/engine/core/Component.h"

namespace sky {

class LevelManager;
class DialogScript;
class Text;
class Timer;

class GamePlayManager : public Component {
    SKY_COMPONENT(GamePlayManager, Component)
  public:
    // ---- scene fields, in the scene file's order
    Handle<Object> player;  // the hero: character controller and animator
    Handle<Object> tank, heli;
    Handle<Object> mainCam;  // the hero's follow camera, also the city cars' follow camera
    Handle<Object> tankCam, heliCam, storeCam;
    Handle<Object> playerCanvas, tankCanvas, heliCanvas;
    Handle<Object> arrow;  // objective arrow
    Handle<Object> minimap;
    Handle<Object> pausePanel, levelFailPanel, levelCompletePanel, confirmPanel, rateUsPanel;
    Handle<Object> nextBtn;  // next level, on the complete panel
    Handle<Object> skipBtn;  // skip level by rewarded video, on the fail panel
    Handle<Object> moveJoyStick, crawlJoyStick;
    std::vector<Handle<Object>> injuredCivilian;  // carried in the rescue levels, by index
    Handle<Object> taxiPassenger;
    Handle<Object> crosshair;
    Handle<Object> airThrowPower, airThrowBtn, fireFromAboveObj, fireFromAboveBtn;
    bool isReady = true;  // a power may be cast
    Handle<Object> haduKinObj, haduKinPOS, haduKinBtn, electroKinObj, electroKinBtn;
    std::vector<Handle<Object>> storeCanvas;  // [0] in-game shop screen, [1] costume panel, [2] power panel
    Handle<Object> mainCanvas;
    Handle<LevelManager> lm;
    Handle<DialogScript> dialogScript;
    Handle<Text> rewardText;               // the rewarded video's message
    Handle<Text> completionRewardTxt;      // reward line of the complete panel
    Handle<Text> playerCurrency;           // coin balance
    Handle<Object> LCMMBtn, LCRestartBtn;  // main menu and restart on the complete panel
    Handle<Text> objectiveTxt;             // a running free mission's line
    Handle<Text> jobTxt;                   // a city job's line
    Handle<Timer> jobTime;
    bool oneTimeCheck = false;  // the frame check has scheduled a completion or a game over
    bool adCheck = false;       // LevelComplete or GameOver has run; each refuses while set
    Handle<Object> nativeAd, iconAd;
    bool isSprinting = false;
    int tmpRand = 0;         // the running job's pick-up spot
    Handle<Object> failCam;  // carries a FailCamMotion

    static constexpr int kLevels = 13;
    static constexpr int kFreeMissionReward = 300;
    static constexpr float kCamDistance = 2.5f;  // the follow camera's distance after camDistance
    // Kills that end level n (index n); 0: the level ends only by a direct LevelComplete.
    static constexpr int kTargets[kLevels + 1] = {0, 2, 0, 3, 3, 0, 4, 5, 5, 0, 2, 4, 3, 5};
    static int targetKills(int level);            // 0 when the level has no kill target
    static int rewardCoins(int level);            // 200 x level for 1..12, else 0
    static const char* logBucket(float minutes);  // "MinutesPlayed:GreaterThan..." or null

    static void reflect(Reflector<GamePlayManager>& r);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;
    void onQuit() override;

    // ---- scene buttons
    void pauseGame();
    void resumeGame();
    void toMainMenu();
    void restartGame();
    void completeContinue();
    void RateUs();
    void toggleConfirmPanel(int val);
    void toggleRatePanel(int val);
    void gotoLevelSelection();
    void hideStoreCanvas();

    // ---- completion and failure
    void LevelComplete();
    void GameOver();
    void nextLevel();
    void giveReward();
    void resetComplete();
    void showFailCam();
    void showFailDialog();
    void testing1();
    void logGameTime();

    // ---- the hero's controls and camera (game/hero/GamePlayManagerHero.cpp)
    void toggleSprint(bool val);         // sprint held
    void toggleResetGrapling(bool val);  // the rope's reset request
    void camDistance();                  // the follow camera: its slider's distance, then kCamDistance

    // ---- city vehicles (game/vehicles/GamePlayManagerVehicles.cpp)
    void setCarCameraProperties(float dist, float height, float angle);  // the vehicle camera's framing
    void setCarCameraFraming(Vec3 distHeightAngle);  // the same for the console: (dist, height, angle)

    // ---- city jobs (game/vehicles/GamePlayManagerJobs.cpp)
    static constexpr int kJobKinds = 5;  // vehicle types 0 taxi, 1 bus, 2 ambulance, 3 garbage, 4 police
    static constexpr float kJobStartDelay = 3;
    void startTaxiMission();  // each: the job's first leg 3 s later
    void startBusMission();
    void startAmbulanceMission();
    void startGarbageMission();
    void startPoliceMission();
    void startJob(int type);  // the start operation of that vehicle type; other types start nothing
    void taxiMission();       // each: the first leg, a figure waiting at a random pick-up spot
    void busMission();
    void ambulanceMission();
    void garbageMission();
    void policeMission();
    void endMission();  // the job failed: the hero left the vehicle
    void hideTaxiUI();

    // ---- the super powers (game/hero/GamePlayManagerPowers.cpp)
    void loadPowerSystem();  // shows the active power's button
    void showHadukin();      // power 2's cast begins
    void showHadukin2();     // power 3's
    void showHadukin3();     // power 4's
    void hadukin(bool val);  // power 2's other binding: true casts
    void ResetHadukin();     // the cast ends: the effect is spawned
    void ResetHadukin2();
    void ResetHadukin3();
    void toggleAirThrow(bool val);                        // the air power held
    void spawnPowerEffect(const Handle<Object>& effect);  // at haduKinPOS, for 15 s

    // ---- the tank (game/vehicles/GamePlayManagerTank.cpp)
    void enterTank();  // the hero boards: tank camera, screen and player control
    void exitTank();   // the hero gets out where the tank has taken him

    // ---- the helicopter (game/vehicles/GamePlayManagerHeli.cpp)
    void enterHeli();  // the hero boards: helicopter camera and screen, the fly behaviour takes off
    void exitHeli();   // flying stops; the hero gets out where the helicopter has taken him
    void crashHeli();  // shot down: removed, its boarding button hidden, the hero aboard thrown out dead

    // ---- objectives (game/flow/GamePlayManagerObjectives.cpp)
    void toggleInjuredCivilian(int val, bool shouldShow);  // show or hide injuredCivilian[val]
    void showNextMission();  // free mode: the next starter template, in cycle, at a random start point

    // ---- rewarded video
    void loadRewardedVideo();
    void loadRewardListener();
    void ShowRewardedAd();
    void testReward();

  private:
    std::vector<QuarnAdHandler::Subscription> rewardSubs_;
};

}  // namespace sky
