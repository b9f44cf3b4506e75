#pragma once
// LookAtMe: when its object first becomes active, makes the objective arrow (the controller's `arrow`)
// point at that object. It does not show the arrow.
#include "platform/engine/core/Component.h"

namespace sky {

class GamePlayManager;

class LookAtMe : public Component {
    SKY_COMPONENT(LookAtMe, Component)
  public:
    Handle<GamePlayManager> gpm;

    static void reflect(Reflector<LookAtMe>& r) { r.field("gpm", &LookAtMe::gpm); }

    void onCreate() override;
};

}  // namespace sky
