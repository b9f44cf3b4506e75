/*
 * Passes action codes from a source to a flight model: codes arrive through a subscription and go
 * straight to the model, which is stepped separately in each physics step. With no source or no
 * model, the calls that need it do nothing.
 */
#include "platform/kits/heli/PlayerController.h"

#include "platform/engine/core/Time.h"

namespace sky {

SKY_REGISTER(PlayerController)

Handle<ActionSource> ActionSource::runtime;

void PlayerController::reflect(Reflector<PlayerController>& r) {
    r.field("InputController", &PlayerController::InputController)
        .field("PhysicsModel", &PlayerController::PhysicsModel);
}

void PlayerController::Initialize() {
    if (!InputController) InputController = ActionSource::runtime;
    if (!PhysicsModel) PhysicsModel = getComponent<FlightModel>();
    // heard_ holds the source really subscribed to, so another Initialize() with the same source
    // does not subscribe twice, and one after InputController has changed moves the subscription
    // over.
    if (ActionSource* src = InputController.get(); src && heard_ != InputController) {
        if (ActionSource* old = heard_.get())
            old->AcionPressed.unsubscribe(*this, &PlayerController::OnKeyPressed);
        src->AcionPressed.subscribe(*this, &PlayerController::OnKeyPressed);
        heard_ = InputController;
    }
}

void PlayerController::Processing() {
    if (FlightModel* m = PhysicsModel.get()) m->step(Time::deltaTime());
}

void PlayerController::OnKeyPressed(const ActionList& codes) {
    if (FlightModel* m = PhysicsModel.get()) m->applyActions(codes);
}

void PlayerController::onStart() {
    Initialize();
}

void PlayerController::onPhysicsStep() {
    Processing();
}

void PlayerController::onDestroy() {
    if (ActionSource* src = heard_.get())
        src->AcionPressed.unsubscribe(*this, &PlayerController::OnKeyPressed);
}

}  // namespace sky
