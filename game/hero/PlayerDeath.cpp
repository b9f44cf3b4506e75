/*
 * Turns the death message into the shared level-failed flag.
 */
#include "game/hero/PlayerDeath.h"

#include "game/state/GameConstants.h"

namespace sky {

SKY_REGISTER(PlayerDeath)

void PlayerDeath::OnDeathAnimation() {
    GameConstants::isLevelFail = true;
}

}  // namespace sky
