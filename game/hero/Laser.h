#pragma once
// Laser: a laser sight. After every other frame's work its line (`lr`, the line renderer on its object,
// found at start) runs from the object along its forward to what a ray meets, or 5000 units out along the
// forward when nothing is in the way; `crosshair` is moved along the beam.
#include "platform/engine/core/Component.h"

namespace sky {

class LineRenderer;

class Laser : public Component {
    SKY_COMPONENT(Laser, Component)
  public:
    static constexpr float kNoHitLength = 5000.f;

    Handle<LineRenderer> lr;
    Handle<Object> crosshair;

    static void reflect(Reflector<Laser>& r);

    void onStart() override;
    void onLateFrame() override;
};

}  // namespace sky
