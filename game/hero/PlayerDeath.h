#pragma once
// PlayerDeath: on the hero, beside the character controller. When the controller plays the hero's death
// it sends "OnDeathAnimation" to the hero's object; this marks the level failed, and the gameplay
// controller, which polls the flag every frame, starts the game-over sequence.
#include "platform/engine/core/Component.h"

namespace sky {

class PlayerDeath : public Component {
    SKY_COMPONENT(PlayerDeath, Component)
  public:
    static void reflect(Reflector<PlayerDeath>& r) {
        r.method("OnDeathAnimation", &PlayerDeath::OnDeathAnimation);
    }

    void OnDeathAnimation();
};

}  // namespace sky
