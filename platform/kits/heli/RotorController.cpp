/*
 * Turns the object each frame by speed times frame time, so the rate does not depend on the frame
 * rate.
 */
#include "platform/kits/heli/RotorController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Time.h"

namespace sky {

SKY_REGISTER(RotorController)

void RotorController::reflect(Reflector<RotorController>& r) {
    r.field("axis", &RotorController::axis)
        .property("speed", &RotorController::speed, &RotorController::setSpeed);
}

void RotorController::setSpeed(float degreesPerSecond) {
    // NaN fails both of std::clamp's comparisons and would come out unchanged, so it is made 0
    // first.
    speed_ = std::isnan(degreesPerSecond) ? 0 : std::clamp(degreesPerSecond, 0.f, kMaxSpeed);
}

void RotorController::onFrame() {
    if (speed_ > 0) object().rotate(axis * (speed_ * Time::deltaTime()));
}

}  // namespace sky
