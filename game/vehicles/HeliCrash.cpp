/*
 * Routes the helicopter's death either through the gameplay controller or straight to destroying
 * the object.
 */
#include "game/vehicles/HeliCrash.h"

#include "game/flow/GamePlayManager.h"
#include "platform/engine/core/Scene.h"

namespace sky {

SKY_REGISTER(HeliCrash)

void HeliCrash::reflect(Reflector<HeliCrash>& r) {
    r.field("heli", &HeliCrash::heli).method("OnDead", &HeliCrash::OnDead);
}

void HeliCrash::OnDead() {
    GamePlayManager* gpm = scene().findOne<GamePlayManager>();
    // crashHeli acts on the controller's own helicopter, so both handles must name the same one.
    if (gpm && heli && gpm->heli == heli)
        gpm->crashHeli();
    else if (Object* h = heli.get())
        h->destroy();
}

}  // namespace sky
