#pragma once
// Player: the hero's melee power strike. While a collider stays in the hero's trigger volume, each physics
// step: if "A" went down this frame, no strike is running and the collider's object is an "Enemy", the
// strike spawns `superPower` on that enemy and plays "hadu" for 0.7 s (one strike per 0.7 s; holding "A"
// does not repeat it). With the fire power active, the strike also locks the fire power's button and sets
// the shared rocket flag (the tank's reload display reads it).
//
// A press in a frame without a physics step (frames outrun the 50 Hz steps) is kept for the next step,
// so no press is lost however fast the frames come; it still counts once.
//
// The trigger volume is a child of the hero (so the city's triggers, which look for "Player", never take
// it for him); its contacts reach this component on the hero's own object.
#include "platform/engine/core/Component.h"

namespace sky {

class Collider;
class GamePlayManager;

class Player : public Component {
    SKY_COMPONENT(Player, Component)
  public:
    static constexpr float kStrikeTime = 0.7f;

    Handle<GamePlayManager> gpm;
    Handle<Object> superPower;  // template
    bool oneTimeCheck = false;  // a strike is running

    static void reflect(Reflector<Player>& r);

    void togglePower(bool val);
    void hidePower();
    void restoreRocket();

    void onFrame() override;
    void onTriggerStay(Collider& other) override;

  private:
    bool kept_ = false;   // "A" went down in a frame no physics step saw
    int64_t keptAt_ = 0;  // the physics steps counted then
    int64_t stepsLastFrame_ = -1;
};

}  // namespace sky
