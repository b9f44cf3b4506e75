#pragma once
// Civilian: a city job's figure, its role told by its own object's tag.
//   "passenger"  waits at a pick-up spot; once the driven car (or the hero) enters its trigger it walks up
//                to the hero while he is within kWalkRange, and climbs in when it bumps the car: the
//                second leg begins (dropPassenger) and the figure goes
//   "garbage"    a pile that is picked up when the car drives into it (pickGarbage); it never walks
//   "civilian"   a walker on a waypoint path that stops and jumps aside while the hero is at it
// A job's figure makes the objective arrow point at itself when it starts; a passer-by leaves it be.
//
//   gpm               the scene's controller, looked up at start
//   passengerDest     where the second leg ends (written into the template before the copy is made)
//   passengerDestObj  the drop-off marker spawned there
//   passengerTxt      the job line of the second leg
//   otherObj          the last "Player" that touched it
//   oneTimeCheck      the passenger has seen the car (a pile: it has been picked up)
//   taxiFound         the passenger walks to the hero
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class Animator;
class GamePlayManager;

class Civilian : public Component {
    SKY_COMPONENT(Civilian, Component)
  public:
    static constexpr float kStartMoveDelay = 0.5f;
    static constexpr float kResumeDelay = 2;
    static constexpr float kWalkRange = 15;  // farther from the hero a passenger stands still
    static constexpr float kTurnFactor = 0.1f;
    static constexpr float kStepPerFrame = 0.05f;
    static constexpr float kLongLegTime = 300, kLegTime = 150;
    static constexpr int kFirstFarSpot = 7, kLastFarSpot = 10;  // spots whose destinations lie far away

    Handle<GamePlayManager> gpm;
    Handle<Object> passengerDest;
    Handle<Object> passengerDestObj;
    std::string passengerTxt;
    Handle<Object> otherObj;
    bool oneTimeCheck = false;
    bool taxiFound = false;

    static void reflect(Reflector<Civilian>& r);
    static float legTime(int spot);  // the second leg's clock for a pick-up at that spot

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(const Collision& c) override;

    void startMove();
    void resumeMove();
    void dropPassenger();
    void pickGarbage();
    void civicHit();

  private:
    void secondLeg();
    void walkToHero();
    void setWalk(bool on);

    std::vector<Handle<Animator>> animators_;  // its own and its followers'
    bool done_ = false;  // delivered or picked up: a second contact in the same step starts nothing
};

}  // namespace sky
