#pragma once
// PointLight: turns its object about the vertical axis with the arrow keys (left one way, right the other,
// both together not at all), 100 degrees a second. No keyboard, no effect.
#include "platform/engine/core/Component.h"

namespace sky {

class PointLight : public Component {
    SKY_COMPONENT(PointLight, Component)
  public:
    static constexpr float kTurnRate = 100;

    void onFrame() override;
};

}  // namespace sky
