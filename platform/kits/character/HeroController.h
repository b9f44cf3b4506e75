#pragma once
// HeroController: our stand-in for the bought third-person character controller on the hero. It walks the
// hero from the "Horizontal" / "Vertical" axes relative to the way he faces, keeps his current and maximum
// health, and plays his death once health reaches 0.
//
//   health, maxHealth   current and maximum hit points (the game reads and writes both)
//   walkSpeed           units per second at full stick
//   takeDamage(n)       health - n, never below 0; ignored once dead or for n <= 0
//   dead()              the death has played
//
// Death (from takeDamage, or health written to 0 or less by anyone, noticed in the next frame): no more
// walking; the animator's "dead" parameter (bool or trigger) is set when the hero has an animator that
// knows it; then the message "OnDeathAnimation" goes to the hero's own object, for the game to act on.
// With a dynamic rigid body the hero walks by its velocity (gravity keeps its say), with a kinematic one
// (something else is moving him) he does not walk, and without a body the transform moves.
#include "platform/engine/core/Component.h"

namespace sky {

class HeroController : public Component {
    SKY_COMPONENT(HeroController, Component)
  public:
    int health = 100;
    int maxHealth = 100;
    float walkSpeed = 4;

    static void reflect(Reflector<HeroController>& r);

    void takeDamage(int amount);
    bool dead() const { return dead_; }

    void onFrame() override;

  private:
    void die();

    bool dead_ = false;
    bool walking_ = false;  // a dynamic body was given walking velocity last frame
};

}  // namespace sky
