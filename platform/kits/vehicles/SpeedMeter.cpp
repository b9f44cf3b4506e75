/*
 * Each frame the target's speed gauge is read, turned into a whole number of km/h and compared
 * with the number on display; the text is touched only when they differ. Without a target the
 * meter reads 0.
 */
#include "platform/kits/vehicles/SpeedMeter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/ui/Text.h"
#include "platform/kits/traffic/CarController.h"
#include "platform/kits/vehicles/BikeController.h"

namespace sky {

SKY_REGISTER(SpeedMeter)

void SpeedMeter::reflect(Reflector<SpeedMeter>& r) {
    using S = SpeedMeter;
    r.field("target", &S::target).field("text", &S::text).field("shown", &S::shown);
}

float SpeedMeter::speedOf(const Object& vehicle) {
    if (const CarController* c = vehicle.getComponent<CarController>()) return c->speed;
    if (const BikeController* b = vehicle.getComponent<BikeController>()) return b->speed;
    return 0;
}

int SpeedMeter::kmh(float gauge) {
    // One conversion factor serves both kinds of vehicle, so their gauge scales must agree.
    static_assert(CarController::kSpeedScale == BikeController::kSpeedScale);
    // A gauge of 27 is 10 metres per second, which comes out as 36.
    constexpr float kKmhPerGauge = 3.6f / CarController::kSpeedScale;
    constexpr float kMost = 9999;  // four digits fill the meter
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(gauge > 0)) return 0;    // standing, or no reading
    return static_cast<int>(std::lround(std::min(gauge * kKmhPerGauge, kMost)));
}

void SpeedMeter::onEnable() {
    shown = -1;  // written afresh for whoever drives now
}

void SpeedMeter::onFrame() {
    const Object* v = target.get();
    const int n = kmh(v ? speedOf(*v) : 0);
    if (n != shown) {
        shown = n;
        if (Text* t = text.get()) t->text = std::to_string(n);  // a few digits: no heap
    }
}

}  // namespace sky
