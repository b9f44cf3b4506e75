// The gameplay controller's objective operations: the rescue levels' carried civilian. Free missions and
// city jobs add theirs in files of their own beside this one.
#include "game/flow/GamePlayManager.h"

namespace sky {

// Called from code with two arguments, so it is not reflected.
void GamePlayManager::toggleInjuredCivilian(int val, bool shouldShow) {
    if (val >= 0 && static_cast<size_t>(val) < injuredCivilian.size())
        setActive(injuredCivilian[val], shouldShow);
}

}  // namespace sky
