#pragma once
// PlayerDetect: a robot's searchlight, on a child of the robot. It sweeps its rotation back and forth
// about its own upright, `Angle` degrees to each side of where it was mounted, a full sweep there and
// back taking 2 / `speed` seconds, and probes `Range` units ahead along its beam. What the beam falls on
// (`lit`) is only shown; robots notice the hero by their own distance check.
#include "platform/engine/core/Component.h"

namespace sky {

class PlayerDetect : public Component {
    SKY_COMPONENT(PlayerDetect, Component)
  public:
    float Angle = 70;
    float speed = 2;
    float Range = 50;
    Vec3 pointA{0}, pointB{0};  // local rotation angles at either end of the sweep

    static void reflect(Reflector<PlayerDetect>& r);

    Handle<Object> lit() const { return lit_; }

    void onCreate() override;
    void onFrame() override;

  private:
    void ignoreLit(Handle<Object>) {}
    Handle<Object> lit_;
};

}  // namespace sky
