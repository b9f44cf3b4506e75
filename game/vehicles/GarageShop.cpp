/*
 * Two flags drive the garage: `oneTimeCheck` follows the gate and `instanceCheck` guards the
 * stock. Start-up places the first vehicle; after that the trigger callbacks move the gate, and a
 * departing vehicle clears the stock flag and schedules showVehicle again.
 */
#include "game/vehicles/GarageShop.h"

#include "game/ai/AIVehicle.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Collider.h"
#include "platform/kits/traffic/CarController.h"
#include "platform/kits/vehicles/BikeController.h"

namespace sky {

SKY_REGISTER(GarageShop)

void GarageShop::reflect(Reflector<GarageShop>& r) {
    using G = GarageShop;
    r.field("oneTimeCheck", &G::oneTimeCheck)
        .field("instanceCheck", &G::instanceCheck)
        .field("gate", &G::gate)
        .field("instantPoint", &G::instantPoint)
        .field("vehicles", &G::vehicles)
        .field("shown", &G::shown)
        .field("placed", &G::placed)
        .method("showVehicle", &G::showVehicle);
}

void GarageShop::onStart() {
    gate = getComponent<Animator>();
    showVehicle();
}

void GarageShop::showVehicle() {
    if (instanceCheck) return;
    // Set before the checks below, so a call that finds no template still counts as done, and
    // later calls return until a departure clears the flag.
    instanceCheck = true;
    if (vehicles.empty()) return;
    const Object* templ =
        vehicles[static_cast<size_t>(Random::range(0, static_cast<int>(vehicles.size())))].get();
    const Object* at = instantPoint.get();
    if (!templ) return;
    const Object& place = at ? *at : object();
    Object* copy = scene().instantiate(*templ, place.position(), place.rotation());
    if (!copy) return;
    // A car controller is looked for first, and the bike controller only when there is none, so
    // one copy gets its stiffness set once.
    if (CarController* car = copy->getComponent<CarController>())
        car->setStiffness(kHandlingStiffness);
    else if (BikeController* bike = copy->getComponent<BikeController>())
        bike->setStiffness(kHandlingStiffness);
    copy->setParent(nullptr, true);
    shown = copy;
    ++placed;
}

void GarageShop::onTriggerEnter(Collider& other) {
    // Once the gate is open, further entries are ignored until an exit closes it.
    if (!compareTag("garage") || oneTimeCheck || !other.object().compareTag("Player")) return;
    oneTimeCheck = true;
    setGate(true);
}

void GarageShop::onTriggerExit(Collider& other) {
    if (!compareTag("garage") || !oneTimeCheck) return;
    // A collider switched off where it stood (the hero's, as he gets into a car) has not walked out.
    if (!other.isActiveAndEnabled()) return;
    const Object& o = other.object();
    if (!o.compareTag("Player") && !o.compareTag("Vehicle")) return;
    oneTimeCheck = false;
    setGate(false);
    // The search goes up through the parents because the collider that left may sit on a child of
    // the vehicle. A hero leaving on foot normally has no such parent, so the gate closes without
    // a restock.
    if (o.getComponentInParent<AIVehicle>()) {
        // Must be cleared before the delayed call runs, or showVehicle would return at once.
        instanceCheck = false;
        invoke(&GarageShop::showVehicle, kRestockDelay);
    }
}

void GarageShop::setGate(bool open) {
    Animator* a = gate.get();
    if (!a) return;
    a->setBool("open", open);
    a->setBool("close", !open);
}

}  // namespace sky
