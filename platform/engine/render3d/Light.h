#pragma once
// Light: a directional, point or spot light. Headless it is only state; the window lights with it.
#include "platform/engine/core/Component.h"

namespace sky {

enum class LightType { Directional, Point, Spot };  // 0, 1, 2 in scene files

class Light : public Component {
    SKY_COMPONENT(Light, Component)
  public:
    LightType type = LightType::Point;
    Vec4 color{1, 1, 1, 1};
    float intensity = 1.f;
    float range = 10.f;      // point and spot: reach in units
    float spotAngle = 30.f;  // spot: full cone angle, degrees

    static void reflect(Reflector<Light>& r) {
        r.field("type", &Light::type)
            .field("color", &Light::color)
            .field("intensity", &Light::intensity)
            .field("range", &Light::range)
            .field("spotAngle", &Light::spotAngle);
    }
};

}  // namespace sky
