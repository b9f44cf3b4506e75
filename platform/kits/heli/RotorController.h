#pragma once
// RotorController: spins its object (a rotor) about `axis` of its own at `speed` degrees a second, kept
// within 0..3000, every frame in game time.
#include "platform/engine/core/Component.h"

namespace sky {

class RotorController : public Component {
    SKY_COMPONENT(RotorController, Component)
  public:
    static constexpr float kMaxSpeed = 3000;
    Vec3 axis{0, 1, 0};

    static void reflect(Reflector<RotorController>& r);

    float speed() const { return speed_; }
    void setSpeed(float degreesPerSecond);  // clamped to 0..3000

    void onFrame() override;

  private:
    float speed_ = 0;
};

}  // namespace sky
