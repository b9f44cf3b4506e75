/*
 * Sets the arrow's target once, on creation; a later object doing the same replaces it.
 */
#include "game/hero/LookAtMe.h"

#include "game/flow/GamePlayManager.h"
#include "game/hero/MyLookAt.h"

namespace sky {

void LookAtMe::onCreate() {
    const GamePlayManager* g = gpm.get();
    if (!g || !g->arrow) return;
    if (auto* arrow = g->arrow->getComponent<MyLookAt>()) arrow->target = Handle<Object>(object());
}

SKY_REGISTER(LookAtMe)

}  // namespace sky
