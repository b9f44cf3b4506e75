#pragma once
// HeroStafing: on the hero, beside the character controller. The game's isStafing (cleared by the rope's
// flight and while boarding a vehicle) tells the controller every frame whether to keep the hero turned
// along the camera.
#include "platform/engine/core/Component.h"

namespace sky {

class HeroStafing : public Component {
    SKY_COMPONENT(HeroStafing, Component)
  public:
    void onFrame() override;
};

}  // namespace sky
