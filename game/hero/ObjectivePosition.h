#pragma once
// ObjectivePosition: a marker whose role is its own object's tag. "next" and "end" are a rescue's pick-up
// and hospital drop-off (once each), "ways" a place worth two kills, "health" a pick-up that fills the
// hero's health and comes back 30 s later, "shirt" and "power" the entrances of the in-game costume and
// power shops (a question panel while the hero stands in them), "Vehicle" a car wrecked by its sixth ram.
// Any other marker makes the objective arrow point at itself when it starts: the latest one wins.
//
//   explosion     what the marker shows: the wreck of a rammed car, the next step of a rescue, or the
//                 shop's question panel
//   gpm           the scene's controller, looked up at start
//   dialogTxt     the shop question's text
//   hitCount      a car's rams so far; on a rescue marker, the carried civilian's index
//   oneTimeCheck  the rescue marker has fired
#include "platform/engine/core/Component.h"

namespace sky {

class GamePlayManager;
class Text;

class ObjectivePosition : public Component {
    SKY_COMPONENT(ObjectivePosition, Component)
  public:
    Handle<Object> explosion;
    Handle<GamePlayManager> gpm;
    Handle<Text> dialogTxt;
    int hitCount = 0;
    bool oneTimeCheck = false;

    static constexpr int kRamsToWreck = 5;  // hits that only count; the next one wrecks the car
    static constexpr float kWreckHideDelay = 5;
    static constexpr float kHealthBackDelay = 30;
    static constexpr float kPickUpDestroyDelay = 0.1f;
    static constexpr float kDropOffDestroyDelay = 0.4f;
    static constexpr int kWaysKills = 2;
    static constexpr int kRamAnyCarLevel = 7;  // on this level other cars ram too

    static void reflect(Reflector<ObjectivePosition>& r);

    void onStart() override;
    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void destroyCar();
    void showHealth();
    void showDialog();
    void showDialog2();
    void showCostumeShop();
    void showPowerShop();

  private:
    void ramHit();
    void pickUp();
    void dropOff();
    void healthPickUp();
    void openShop(size_t panel);
};

}  // namespace sky
