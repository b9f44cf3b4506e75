#pragma once
// GateMotion: moves a gate's door with its animation state machine. The machine (`animator`, a
// "Gate" controller: states "Closed", "Opening", "Open", "Closing") says how far open the gate is; the door
// slides from where it was modelled by `openOffset` (in its parent's space) when fully open.
//
//   animator     the gate's state machine
//   openOffset   the door's travel, fully open
//   openness     0 closed to 1 open (read only)
#include "platform/engine/core/Component.h"

namespace sky {

class Animator;

class GateMotion : public Component {
    SKY_COMPONENT(GateMotion, Component)
  public:
    Handle<Animator> animator;
    Vec3 openOffset{0, 3, 0};
    float openness = 0;

    static void reflect(Reflector<GateMotion>& r);

    void onStart() override;
    void onFrame() override;

  private:
    Vec3 closedAt_{0};
};

}  // namespace sky
