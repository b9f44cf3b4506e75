#pragma once
// Light: a directional, point or spot light. Headless it is only state; the window lights with it.
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Roster.h"

namespace sky {

enum class LightType { Directional, Point, Spot };  // 0, 1, 2 in scene files

class Light : public Component {
    SKY_COMPONENT(Light, Component)
    int listSlot_ = -1;  // place in enabledList()

  public:
    using List = Roster<Light, &Light::listSlot_>;
    static List& enabledList();  // every enabled light on an active object, of any scene
    // The scene's sun: an enabled directional light of it; null without one.
    static const Light* sun(const Scene& scene);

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

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sky
