/*
 * Ties the flight model to what the player sees and hears. The base class runs the flight step and
 * key handling, and each override calls it first, then adds its own part. Visualize reads the
 * model and passes its values to the rotors, exhaust, sound and dust, skipping whichever of them
 * is not set.
 */
#include "game/vehicles/HelicopterPlayerController.h"

#include "game/vehicles/ExhaustController.h"
#include "game/vehicles/HelicopterSoundController.h"
#include "game/vehicles/WeaponController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/kits/heli/DustController.h"
#include "platform/kits/heli/RotorController.h"

namespace sky {

SKY_REGISTER(HelicopterPlayerController)

void HelicopterPlayerController::reflect(Reflector<HelicopterPlayerController>& r) {
    using H = HelicopterPlayerController;
    r.field("DustAirController", &H::DustAirController)
        .field("ExhaustController", &H::ExhaustController)
        .field("HelicopterSound", &H::HelicopterSound)
        .field("MainRotorController", &H::MainRotorController)
        .field("SubRotorController", &H::SubRotorController)
        .field("WeaponController", &H::WeaponController)
        .field("enterHeliBtn", &H::enterHeliBtn)
        .method("Visualize", &H::Visualize);
}

void HelicopterPlayerController::Initialize() {
    PlayerController::Initialize();
    if (FlightModel* m = PhysicsModel.get()) m->InitializeModel(object());
}

void HelicopterPlayerController::Processing() {
    // The base step goes first so that Visualize reads the engine state it leaves, not that of the
    // step before.
    PlayerController::Processing();
    Visualize();
}

void HelicopterPlayerController::OnKeyPressed(const ActionList& codes) {
    PlayerController::OnKeyPressed(codes);
    // The member WeaponController hides the class of the same name here, so the type needs its
    // sky:: prefix; the exhaust below is the same.
    if (sky::WeaponController* rack = WeaponController.get()) rack->ApplyPhysicActions(codes);
}

void HelicopterPlayerController::Visualize() {
    const FlightModel* m = PhysicsModel.get();
    if (!m) return;
    // Rotors follow the raw force, while the other effects take engineValue(), which the exhaust
    // compares with exactly 0. A force of 10 turns the main rotor at 400 degrees a second and the
    // sub rotor at 200.
    const float force = m->engineForce, value = m->engineValue();
    if (RotorController* r = MainRotorController.get()) r->setSpeed(force * kMainRotorGain);
    if (RotorController* r = SubRotorController.get()) r->setSpeed(force * kSubRotorGain);
    if (sky::ExhaustController* e = ExhaustController.get()) e->VisualizeExhaustAir(value);
    if (HelicopterSoundController* s = HelicopterSound.get()) s->ProgressAudio(value);
    if (DustController* d = DustAirController.get()) d->show(value, m->groundDistance, m->groundPoint);
}

// Repeats while the hero stays in the zone, so a button hidden meanwhile is shown again.
void HelicopterPlayerController::onTriggerStay(Collider& other) {
    if (other.object().compareTag("Player")) setActive(enterHeliBtn, true);
}

void HelicopterPlayerController::onTriggerExit(Collider& other) {
    if (other.object().compareTag("Player")) setActive(enterHeliBtn, false);
}

}  // namespace sky
