// The gameplay controller's tank operations: boarding swaps the hero's camera and screen for the tank's and
// hands the tank's car controller to the player; the hero rides along hidden, as a child of the tank, so
// getting out leaves him where the tank went.
#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "game/vehicles/TankTurretController.h"
#include "platform/kits/traffic/CarController.h"

namespace sky {

namespace {
void reflectTank(Reflector<GamePlayManager>& r) {
    using G = GamePlayManager;
    r.method("enterTank", &G::enterTank).method("exitTank", &G::exitTank);
}

void driveByPlayer(Object* tank, bool on) {
    if (!tank) return;
    if (CarController* car = tank->getComponent<CarController>()) {
        car->status = static_cast<int>(CarStatus::Player);
        car->playerControl = on;
    }
}
}  // namespace
SKY_REFLECT_MORE(GamePlayManager, reflectTank)

void GamePlayManager::enterTank() {
    Object* t = tank.get();
    if (!t) return;
    setActive(tankCam, true);
    setActive(tankCanvas, true);
    setActive(player, false);
    setActive(mainCam, false);
    setActive(playerCanvas, false);
    driveByPlayer(t, true);
    if (Object* hero = player.get()) hero->setParent(t, true);
    TankTurretController* guns = t->getComponent<TankTurretController>();
    if (guns) {
        setActive(guns->laser, true);
        setActive(guns->enterTankBtn, false);
    }
    GameConstants::hideSpeedMeter = true;
    GameConstants::isTank = true;
}

void GamePlayManager::exitTank() {
    Object* t = tank.get();
    setActive(tankCam, false);
    setActive(tankCanvas, false);
    setActive(player, true);
    setActive(mainCam, true);
    setActive(playerCanvas, true);
    driveByPlayer(t, false);
    if (Object* hero = player.get()) hero->setParent(nullptr, true);
    if (TankTurretController* guns = t ? t->getComponent<TankTurretController>() : nullptr)
        setActive(guns->laser, false);
    GameConstants::hideSpeedMeter = false;
    GameConstants::isTank = false;
}

}  // namespace sky
