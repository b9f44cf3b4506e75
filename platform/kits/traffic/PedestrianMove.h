#pragma once
// PedestrianMove: makes a walking pedestrian look like one. Its navigation agent moves it but does not turn
// it, so each frame this turns the object towards where it walks (at `turnSpeed`, degrees a second) and
// tells the animator: bool "walk" while it moves faster than `walkThreshold`, float "speed" its speed.
#include "platform/engine/core/Component.h"

namespace sky {

class Animator;
class NavAgent;

class PedestrianMove : public Component {
    SKY_COMPONENT(PedestrianMove, Component)
  public:
    float turnSpeed = 360;
    float walkThreshold = 0.1f;
    static void reflect(Reflector<PedestrianMove>& r);

    void onStart() override;
    void onFrame() override;

  private:
    Handle<NavAgent> agent_;
    Handle<Animator> anim_;
    int walkId_ = 0, speedId_ = 0;
    bool walking_ = false;
};

}  // namespace sky
