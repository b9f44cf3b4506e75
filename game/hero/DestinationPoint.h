#pragma once
// DestinationPoint: a zone or target the hero meets. Its own tag picks the role: "Water" fails the level
// when the hero enters it, "Grass" when cargo lands in it, "Heli" when a "sno" object reaches it; "target"
// and "Enemy" wake the robot they stand on; "Enemy2" only spends the once-flag. All of its roles share one
// flag, so a point fires once. As a tracked target (with a health bar) it dies under hits and counts as a
// kill; Complete and Fail are the scene's own completion and failure hooks.
//
//   gpm                the scene's controller (set in the scene; looked up at start when not)
//   nextDestination    carries the target's health bar (a Slider)
//   objHide            carries the death sound (an AudioSource)
//   oneTimeCheck       this point has fired
//   completeTimeCheck  Complete has fired
//   updateCheck, radialBarCheck, hammerCount, countdown: scene settings nothing reads
#include "platform/engine/core/Component.h"

namespace sky {

class GamePlayManager;

class DestinationPoint : public Component {
    SKY_COMPONENT(DestinationPoint, Component)
  public:
    Handle<GamePlayManager> gpm;
    Handle<Object> nextDestination;
    Handle<Object> objHide;
    bool oneTimeCheck = false;
    bool completeTimeCheck = false;
    bool updateCheck = false;
    bool radialBarCheck = false;
    int hammerCount = 0;
    float countdown = 1;

    static constexpr float kHitDamage = 10;
    static constexpr float kDieAtOrBelow = 5;
    static constexpr float kDestroyDelay = 3;  // destroyEnemy runs this late and destroys as late again

    static void reflect(Reflector<DestinationPoint>& r);

    void onStart() override;
    void onTriggerEnter(Collider& other) override;

    void spiderDamage();
    void die();
    void destroyEnemy();
    void Complete();
    void Fail();

  private:
    void wakeRobot();
};

}  // namespace sky
