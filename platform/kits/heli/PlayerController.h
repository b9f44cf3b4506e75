#pragma once
// PlayerController: the base of a player's helicopter. On its first frame it initialises (takes the
// `runtime` action source when none is set and listens to its codes); every physics step it processes
// (steps its flight model with the codes last heard). Derived controllers add what they show and fire.
//
//   InputController   the action source it listens to
//   PhysicsModel      the flight model it steps
#include "platform/engine/core/Component.h"
#include "platform/kits/heli/ActionSource.h"
#include "platform/kits/heli/FlightModel.h"

namespace sky {

class PlayerController : public Component {
    SKY_COMPONENT(PlayerController, Component)
  public:
    Handle<ActionSource> InputController;
    Handle<FlightModel> PhysicsModel;

    static void reflect(Reflector<PlayerController>& r);

    virtual void Initialize();
    virtual void Processing();
    virtual void OnKeyPressed(const ActionList& codes);

    void onStart() override;
    void onPhysicsStep() override;
    void onDestroy() override;

  private:
    Handle<ActionSource> heard_;  // the source subscribed to
};

}  // namespace sky
