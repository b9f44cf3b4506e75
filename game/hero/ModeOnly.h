#pragma once
// ModeOnly: its object is there in one game mode only (`mode`: 1 free mode, 2 story mode); in the other it
// hides itself as it first becomes active. The free mode's gun and grenade button carry one.
#include "platform/engine/core/Component.h"

namespace sky {

class ModeOnly : public Component {
    SKY_COMPONENT(ModeOnly, Component)
  public:
    int mode = 1;

    static void reflect(Reflector<ModeOnly>& r) { r.field("mode", &ModeOnly::mode); }

    void onCreate() override;
};

}  // namespace sky
