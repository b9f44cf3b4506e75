// The gameplay controller's helicopter operations: boarding swaps the hero's camera and screen for the
// helicopter's and starts the fly behaviour's take-off; the hero rides along hidden, as a child of the
// helicopter, so getting out leaves him where it took him. Both call the same take-off toggle.
#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "game/vehicles/FlyBehaviour.h"
#include "platform/engine/core/Math.h"

namespace sky {

namespace {
void reflectHeli(Reflector<GamePlayManager>& r) {
    using G = GamePlayManager;
    r.method("enterHeli", &G::enterHeli).method("exitHeli", &G::exitHeli);
}
}  // namespace
SKY_REFLECT_MORE(GamePlayManager, reflectHeli)

void GamePlayManager::enterHeli() {
    setActive(heliCam, true);
    setActive(heliCanvas, true);
    setActive(player, false);
    setActive(mainCam, false);
    setActive(playerCanvas, false);
    setActive(heli, true);
    Object* h = heli.get();
    if (FlyBehaviour* fly = h ? h->getComponent<FlyBehaviour>() : nullptr) {
        fly->flyHeli();
        setActive(fly->enterHeliBtn, false);
    }
    if (Object* hero = player.get(); hero && h) hero->setParent(h, true);
    GameConstants::hideSpeedMeter = true;
    GameConstants::isHeli = true;
}

void GamePlayManager::exitHeli() {
    setActive(heliCam, false);
    setActive(heliCanvas, false);
    setActive(player, true);
    setActive(mainCam, true);
    setActive(playerCanvas, true);
    Object* h = heli.get();
    if (FlyBehaviour* fly = h ? h->getComponent<FlyBehaviour>() : nullptr) fly->flyHeli();
    if (Object* hero = player.get(); hero && h && hero->parent() == h) {
        hero->setParent(nullptr, true);
        // The helicopter pitches with its camera; the hero gets out standing, facing its way.
        Vec3 ahead = hero->forward();
        ahead.y = 0;
        if (ahead != Vec3(0)) hero->setRotation(lookRotation(normalizeSafe(ahead)));
    }
    GameConstants::hideSpeedMeter = false;
    GameConstants::isHeli = false;
}

}  // namespace sky
