#pragma once
// ActionSource: what hands a helicopter its action codes every physics step (the game's input
// controller derives from it). `runtime` is the one player controllers take when none is set.
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Event.h"
#include "platform/kits/heli/ActionCode.h"

namespace sky {

class ActionSource : public Component {
    SKY_COMPONENT(ActionSource, Component)
  public:
    static Handle<ActionSource> runtime;
    Event<const ActionList&> AcionPressed;
};

}  // namespace sky
