/*
 * Answers where a vehicle's door and seat are, from marker objects when they are set and from the
 * vehicle's own transform otherwise, and shows its minimap icon at start in game mode 1.
 */
#include "game/vehicles/VehicleControl.h"

#include "game/state/GameConstants.h"

namespace sky {

void VehicleControl::reflect(Reflector<VehicleControl>& r) {
    r.field("type", &VehicleControl::type)
        .field("dropOffPoint", &VehicleControl::dropOffPoint)
        .field("minimapIcon", &VehicleControl::minimapIcon)
        .field("doorHandle", &VehicleControl::doorHandle)
        .field("seat", &VehicleControl::seat);
}

VehicleControl::List& VehicleControl::enabledList() {
    static List list;
    return list;
}

void VehicleControl::onStart() {
    if (GameConstants::activeMode == 1) setActive(minimapIcon, true);
}

Vec3 VehicleControl::doorPosition() const {
    if (const Object* d = doorHandle.get()) return d->position();
    // The offset is in the vehicle's local space, so it turns with the vehicle.
    return object().transformPoint(Vec3(-1.6f, 0, 0.3f));
}

Vec3 VehicleControl::seatPosition() const {
    if (const Object* s = seat.get()) return s->position();
    return object().position();
}

SKY_REGISTER(VehicleControl)

}  // namespace sky
