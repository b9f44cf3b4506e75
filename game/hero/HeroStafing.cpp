/*
 * Copies the game-wide flag to the controller every frame, so a value written to strafe elsewhere
 * is soon replaced.
 */
#include "game/hero/HeroStafing.h"

#include "game/state/GameConstants.h"
#include "platform/kits/character/Character.h"

namespace sky {

SKY_REGISTER(HeroStafing)

void HeroStafing::onStart() {
    controller_ = getComponent<HeroController>();
}

void HeroStafing::onFrame() {
    if (HeroController* c = controller_.get()) c->strafe = GameConstants::isStafing;
}

}  // namespace sky
