// The gameplay controller's helicopter operations: boarding swaps the hero's camera and screen for the
// helicopter's and starts the fly behaviour's take-off; the hero rides along hidden, as a child of the
// helicopter, so getting out leaves him where it took him. Both call the same take-off toggle. Shot down,
// the helicopter is removed and the hero aboard is thrown out dead where it was.
#include <algorithm>

#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "game/vehicles/FlyBehaviour.h"
#include "platform/engine/core/Math.h"
#include "platform/kits/character/Character.h"

namespace sky {

namespace {
void reflectHeli(Reflector<GamePlayManager>& r) {
    using G = GamePlayManager;
    r.method("enterHeli", &G::enterHeli).method("exitHeli", &G::exitHeli).method("crashHeli", &G::crashHeli);
}

void showHeroScreens(GamePlayManager& g) {
    setActive(g.heliCam, false);
    setActive(g.heliCanvas, false);
    setActive(g.player, true);
    setActive(g.mainCam, true);
    setActive(g.playerCanvas, true);
}

// The hero off the helicopter where it has taken him; it pitches with its camera, so he stands, facing its
// way. False when he was not aboard.
bool heroOff(GamePlayManager& g) {
    Object* h = g.heli.get();
    Object* hero = g.player.get();
    if (!hero || !h || hero->parent() != h) return false;
    hero->setParent(nullptr, true);
    Vec3 ahead = hero->forward();
    ahead.y = 0;
    if (ahead != Vec3(0)) hero->setRotation(lookRotation(normalizeSafe(ahead)));
    return true;
}

void clearHeliFlags() {
    GameConstants::hideSpeedMeter = false;
    GameConstants::isHeli = false;
}
}  // namespace
SKY_REFLECT_MORE(GamePlayManager, reflectHeli)

void GamePlayManager::enterHeli() {
    Object* h = heli.get();
    if (!h) return;  // shot down: nothing left to board
    setActive(heliCam, true);
    setActive(heliCanvas, true);
    setActive(player, false);
    setActive(mainCam, false);
    setActive(playerCanvas, false);
    setActive(heli, true);
    if (FlyBehaviour* fly = h->getComponent<FlyBehaviour>()) {
        fly->flyHeli();
        setActive(fly->enterHeliBtn, false);
    }
    if (Object* hero = player.get()) hero->setParent(h, true);
    GameConstants::hideSpeedMeter = true;
    GameConstants::isHeli = true;
}

void GamePlayManager::exitHeli() {
    showHeroScreens(*this);
    if (Object* h = heli.get())
        if (FlyBehaviour* fly = h->getComponent<FlyBehaviour>()) fly->flyHeli();
    heroOff(*this);
    clearHeliFlags();
}

void GamePlayManager::crashHeli() {
    Object* h = heli.get();
    if (!h) return;
    // Its boarding button goes with it, even with the hero standing in its zone.
    if (FlyBehaviour* fly = h->getComponent<FlyBehaviour>()) setActive(fly->enterHeliBtn, false);
    if (heroOff(*this)) {
        showHeroScreens(*this);
        clearHeliFlags();
        if (Object* hero = player.get())
            if (HeroController* c = hero->getComponent<HeroController>())
                c->takeDamage(DamageRecord{std::max(1, c->health), "explosion"});
    }
    h->destroy();
}

}  // namespace sky
