#pragma once
// ChangeColor: each time it is enabled, dresses the skinned character on its object in one of four
// colours drawn at random (blue, red, green, yellow), on the renderer's own copy of its first material, so
// copies of one pedestrian look different and tinting one tints no other.
#include "platform/engine/core/Component.h"
#include "platform/engine/render3d/Material.h"

namespace sky {

class ChangeColor : public Component {
    SKY_COMPONENT(ChangeColor, Component)
  public:
    static constexpr Vec4 kColors[] = {
        {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0.9215686f, 0.0156863f, 1}};

    MaterialRef mat;  // the skinned renderer's own material, taken on enabling
    static void reflect(Reflector<ChangeColor>& r);

    void randomColor();

    void onEnable() override;
};

}  // namespace sky
