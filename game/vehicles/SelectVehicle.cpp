/*
 * Reads the choice once at start: 1 shows the large car, every other value the small one, and
 * later changes are not followed.
 */
#include "game/vehicles/SelectVehicle.h"

#include "game/state/GameConstants.h"

namespace sky {

SKY_REGISTER(SelectVehicle)

void SelectVehicle::reflect(Reflector<SelectVehicle>& r) {
    r.field("largeCar", &SelectVehicle::largeCar).field("smallCar", &SelectVehicle::smallCar);
}

void SelectVehicle::onStart() {
    const bool large = GameConstants::activeCar == 1;
    setActive(largeCar, large);
    setActive(smallCar, !large);
}

}  // namespace sky
