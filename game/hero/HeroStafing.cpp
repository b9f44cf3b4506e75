#include "game/hero/HeroStafing.h"

#include "game/state/GameConstants.h"
#include "platform/kits/character/Character.h"

namespace sky {

SKY_REGISTER(HeroStafing)

void HeroStafing::onFrame() {
    if (HeroController* c = getComponent<HeroController>()) c->strafe = GameConstants::isStafing;
}

}  // namespace sky
