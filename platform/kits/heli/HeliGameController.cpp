/*
 * Spawns the player's helicopter if there is none and connects the display and the instruments to
 * it. createPlayer() runs at the start; onFrame() watches for the helicopter's handle going empty
 * and then disconnects both. bound_ records the connection, so repeated calls to either method do
 * nothing.
 */
#include "platform/kits/heli/HeliGameController.h"

#include "platform/engine/core/Scene.h"

namespace sky {

SKY_REGISTER(HeliGameController)

void HeliGameController::reflect(Reflector<HeliGameController>& r) {
    using H = HeliGameController;
    r.field("playerPrefab", &H::playerPrefab)
        .field("spawnPoint", &H::spawnPoint)
        .field("player", &H::player)
        .field("display", &H::display)
        .field("readout", &H::readout)
        .method("createPlayer", &H::createPlayer)
        .method("deletePlayer", &H::deletePlayer);
}

void HeliGameController::createPlayer() {
    if (bound_ && player) return;
    // A player already set, in the scene or by an earlier call, is bound as it is instead of
    // spawning a second one.
    if (!player)
        if (const Object* prefab = playerPrefab.get()) {
            const Object* at = spawnPoint.get();
            const Object& where = at ? *at : object();
            if (Object* copy = scene().instantiate(*prefab, where.position(), where.rotation()))
                player = copy->getComponentInChildren<PlayerController>(true);
        }
    PlayerController* p = player.get();
    // Without a prefab, or with one that has no PlayerController, nothing is bound and a later
    // call can try again.
    if (!p) return;
    bound_ = true;
    if (PlayerDisplay* d = display.get()) d->SetPlayer(*p);
    if (FlightReadout* r = readout.get()) r->bind(p->PhysicsModel.get());
}

void HeliGameController::deletePlayer() {
    if (!bound_) return;
    bound_ = false;
    // The pointer is null here when the helicopter has already been destroyed.
    if (PlayerDisplay* d = display.get()) d->DeletePlayer(player.get());
    if (FlightReadout* r = readout.get()) r->bind(nullptr);
}

void HeliGameController::onStart() {
    createPlayer();
}

void HeliGameController::onFrame() {
    if (bound_ && !player) deletePlayer();  // the helicopter was destroyed
}

void HeliGameController::onDestroy() {
    deletePlayer();
}

}  // namespace sky
