#pragma once
// HeroStafing: on the hero, beside the character controller. The game's isStafing (cleared by the rope's
// flight and while boarding a vehicle) tells the controller every frame whether to keep the hero turned
// along the camera.
#include "platform/engine/core/Component.h"

namespace sky {

class HeroController;

class HeroStafing : public Component {
    SKY_COMPONENT(HeroStafing, Component)
  public:
    void onStart() override;
    void onFrame() override;

  private:
    Handle<HeroController> controller_;  // its sibling, found at the start
};

}  // namespace sky
