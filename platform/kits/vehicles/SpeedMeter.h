#pragma once
// SpeedMeter: the vehicle screen's speed meter. Every frame it reads the speed gauge of the `target`'s
// CarController or BikeController (units per second × 2.7) and shows the speed in kilometres per hour, a
// whole number in `text`, written only when the number changes.
//
//   target           the vehicle (whoever seats the driver sets it)
//   text             the number
//   shown            the km/h on display (read only; -1 before the first)
#include "platform/engine/core/Component.h"

namespace sky {

class Text;

class SpeedMeter : public Component {
    SKY_COMPONENT(SpeedMeter, Component)
  public:
    Handle<Object> target;
    Handle<Text> text;
    int shown = -1;

    static void reflect(Reflector<SpeedMeter>& r);

    // The speed gauge of a car or bike, 0 for anything else.
    static float speedOf(const Object& vehicle);
    // Kilometres per hour from a gauge: a unit is a metre.
    static int kmh(float gauge);

    void onEnable() override;
    void onFrame() override;
};

}  // namespace sky
