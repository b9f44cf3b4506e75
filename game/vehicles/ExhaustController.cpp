/*
 * Switches the whole list of exhaust particle objects on or off from one engine value, and is
 * meant to be called repeatedly with the current reading.
 */
#include "game/vehicles/ExhaustController.h"

#include "platform/engine/fx/ParticleSystem.h"

namespace sky {

SKY_REGISTER(ExhaustController)

void ExhaustController::reflect(Reflector<ExhaustController>& r) {
    r.field("Exhaust", &ExhaustController::Exhaust)
        .method("VisualizeExhaustAir", &ExhaustController::VisualizeExhaustAir);
}

void ExhaustController::VisualizeExhaustAir(float engineValue) {
    if (Exhaust.empty()) return;
    const ParticleSystem* first = Exhaust[0].get();
    // The first plume's own active flag stands for the list, so a running engine does not
    // reactivate every plume on each call.
    const bool firstOff = first && !first->object().activeSelf();
    if (engineValue != 0 && firstOff) {
        for (const Handle<ParticleSystem>& e : Exhaust)
            if (ParticleSystem* p = e.get()) p->object().setActive(true);
    } else if (engineValue == 0) {
        for (const Handle<ParticleSystem>& e : Exhaust)
            if (ParticleSystem* p = e.get()) p->object().setActive(false);
    }
}

}  // namespace sky
