#pragma once
// ScalingObject: a pulse. When it first becomes active its object grows to `startSize` times its scale,
// then shrinks a step of one base scale at a time towards `minSize`, and from there pulses between one
// and two base scales (with the defaults) for ever: the local scale moves towards `targetScale` by at most
// `speed` a second, and each time it arrives (or stands at its base scale) ChangeSize picks the next step.
#include "platform/engine/core/Component.h"

namespace sky {

class ScalingObject : public Component {
    SKY_COMPONENT(ScalingObject, Component)
  public:
    float startSize = 3;
    float minSize = 1;
    float maxSize = 6;
    float speed = 2;  // scale units a second
    Vec3 baseScale{1, 1, 1};
    Vec3 targetScale{1, 1, 1};
    float currScale = 3;

    static void reflect(Reflector<ScalingObject>& r);

    void ChangeSize(bool bigger);

    void onCreate() override;
    void onFrame() override;
};

}  // namespace sky
