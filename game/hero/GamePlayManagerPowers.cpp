// The gameplay controller's operations for the super powers: which power button shows, the three ranged
// casts (the button locked for the 0.9 s cast, then the power's effect spawned at the hero's hand for 15 s)
// and the air power's throw, held with its button.
#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Button.h"

namespace sky {

namespace {

constexpr float kCastTime = 0.9f;    // the cast animation, then the effect
constexpr float kEffectLife = 15.f;  // a spawned effect's life

void reflectPowers(Reflector<GamePlayManager>& r) {
    using G = GamePlayManager;
    r.method("loadPowerSystem", &G::loadPowerSystem)
        .method("showHadukin", &G::showHadukin)
        .method("showHadukin2", &G::showHadukin2)
        .method("showHadukin3", &G::showHadukin3)
        .method("hadukin", &G::hadukin)
        .method("ResetHadukin", &G::ResetHadukin)
        .method("ResetHadukin2", &G::ResetHadukin2)
        .method("ResetHadukin3", &G::ResetHadukin3)
        .method("toggleAirThrow", &G::toggleAirThrow);
}

void setInteractable(const Handle<Object>& o, bool on) {
    if (Object* obj = o.get())
        if (Button* b = obj->getComponent<Button>()) b->interactable = on;
}

void setHeroBool(const Handle<Object>& player, const char* param, bool on) {
    if (Object* hero = player.get())
        if (Animator* a = hero->getComponent<Animator>()) a->setBool(param, on);
}

}  // namespace
SKY_REFLECT_MORE(GamePlayManager, reflectPowers)

void GamePlayManager::loadPowerSystem() {
    switch (GameConstants::activePower) {
        case 2:
            setActive(haduKinBtn, true);
            break;
        case 3:
            setActive(fireFromAboveBtn, true);
            break;
        case 4:
            setActive(electroKinBtn, true);
            break;
        default:
            setActive(airThrowBtn, true);
            break;
    }
}

// ---- the ranged casts: lock the button, play the cast, and finish it 0.9 s later

void GamePlayManager::showHadukin() {
    setInteractable(haduKinBtn, false);
    setHeroBool(player, "hadu", true);
    invoke(&GamePlayManager::ResetHadukin, kCastTime);
}

void GamePlayManager::showHadukin2() {
    setInteractable(fireFromAboveBtn, false);
    setHeroBool(player, "hadu2", true);
    invoke(&GamePlayManager::ResetHadukin2, kCastTime);
}

void GamePlayManager::showHadukin3() {
    setInteractable(electroKinBtn, false);
    setHeroBool(player, "hadu3", true);
    invoke(&GamePlayManager::ResetHadukin3, kCastTime);
}

void GamePlayManager::hadukin(bool val) {
    if (val) showHadukin();
}

void GamePlayManager::ResetHadukin() {
    spawnPowerEffect(haduKinObj);
    setHeroBool(player, "hadu", false);
    setInteractable(haduKinBtn, true);
}

void GamePlayManager::ResetHadukin2() {
    spawnPowerEffect(fireFromAboveObj);
    setHeroBool(player, "hadu2", false);
    setInteractable(fireFromAboveBtn, true);
}

void GamePlayManager::ResetHadukin3() {
    spawnPowerEffect(electroKinObj);
    setHeroBool(player, "hadu3", false);
    setInteractable(electroKinBtn, true);
}

void GamePlayManager::toggleAirThrow(bool val) {
    setHeroBool(player, "throw", val);
}

void GamePlayManager::spawnPowerEffect(const Handle<Object>& effect) {
    const Object* tmpl = effect.get();
    const Object* at = haduKinPOS.get();
    if (!tmpl || !at) return;
    if (Object* copy = scene().instantiate(*tmpl, at->position(), at->rotation())) copy->destroy(kEffectLife);
}

}  // namespace sky
