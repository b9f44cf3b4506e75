/*
 * Turns the engine value and the height into a particle rate, moving the object to the ground
 * point while dust is due.
 */
#include "platform/kits/heli/DustController.h"

#include "platform/engine/fx/ParticleSystem.h"

namespace sky {

SKY_REGISTER(DustController)

void DustController::reflect(Reflector<DustController>& r) {
    r.field("maxHeight", &DustController::maxHeight)
        .field("maxRate", &DustController::maxRate)
        .field("raising", &DustController::raising);
}

void DustController::show(float engineValue, float groundDistance, Vec3 groundPoint) {
    ParticleSystem* dust = getComponent<ParticleSystem>();
    // A positive maxHeight also keeps the division below valid.
    const bool near = engineValue > 0.01f && groundDistance < maxHeight && maxHeight > 0;
    if (near) {
        object().setPosition(groundPoint);
        if (dust) {
            // With the defaults, engine 0.6 at height 3 gives 80 * 0.6 * 0.75 = 36 particles a
            // second.
            dust->emissionRate = maxRate * engineValue * (1 - groundDistance / maxHeight);
            if (!dust->isEmitting()) dust->play();
        }
    } else if (raising && dust) {
        dust->stop();
    }
    raising = near;
}

}  // namespace sky
