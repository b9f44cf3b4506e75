// The gameplay controller's operations for the hero's own controls: sprint and the rope's reset, held by
// the scene's buttons, and the follow camera's distance. Powers and projectiles add theirs in this folder.
#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "platform/kits/character/Character.h"

namespace sky {

namespace {
void reflectHero(Reflector<GamePlayManager>& r) {
    using G = GamePlayManager;
    r.method("toggleSprint", &G::toggleSprint)
        .method("toggleResetGrapling", &G::toggleResetGrapling)
        .method("camDistance", &G::camDistance);
}
}  // namespace
SKY_REFLECT_MORE(GamePlayManager, reflectHero)

void GamePlayManager::toggleSprint(bool val) {
    isSprinting = val;
}

void GamePlayManager::toggleResetGrapling(bool val) {
    GameConstants::resetGrapling = val;
}

void GamePlayManager::camDistance() {
    Object* cam = mainCam.get();
    FollowCamera* follow = cam ? cam->getComponent<FollowCamera>() : nullptr;
    if (!follow) return;
    follow->takeDistanceFromSlider();
    follow->distance = kCamDistance;
}

}  // namespace sky
