/*
 * Deactivates its object on creation unless the active game mode equals `mode`.
 */
#include "game/hero/ModeOnly.h"

#include "game/state/GameConstants.h"

namespace sky {

SKY_REGISTER(ModeOnly)

void ModeOnly::onCreate() {
    if (GameConstants::activeMode != mode) object().setActive(false);
}

}  // namespace sky
