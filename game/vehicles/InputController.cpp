/*
 * Passes the input model's action codes on once per physics step, an empty list when disabled, and
 * writes the control kind into the model so both agree.
 */
#include "game/vehicles/InputController.h"

#include "game/vehicles/InputModel.h"

namespace sky {

SKY_REGISTER(InputController)

void InputController::reflect(Reflector<InputController>& r) {
    using I = InputController;
    r.field("InputModel", &I::InputModel)
        .field("isMobile", &I::isMobile)
        .method("ChangeControllers", &I::ChangeControllers)
        .method("ChangeCotroller", &I::ChangeCotroller);
}

void InputController::onCreate() {
    // Only an unset handle is filled, so a second controller created while the first lives leaves
    // it in place.
    if (!runtime) runtime = Handle<ActionSource>(*this);
    if (!InputModel) InputModel = getComponent<sky::InputModel>();
    ChangeControllers(isMobile);
}

void InputController::ChangeControllers(bool isSetMobile) {
    isMobile = isSetMobile;
    if (sky::InputModel* m = InputModel.get())
        m->SetModelType(static_cast<int>(isSetMobile ? InputModelType::Mobile : InputModelType::Keyboard));
}

void InputController::ChangeCotroller() {
    ChangeControllers(!isMobile);
}

void InputController::onPhysicsStep() {
    sky::InputModel* m = InputModel.get();
    if (!m) return;
    // Read even when nobody listens, so one-time presses are used up and not delivered late to a
    // listener that joins afterwards.
    const ActionList& codes = m->ProcessingInput();
    if (AcionPressed.hasListeners()) AcionPressed.raise(codes);
}

void InputController::onDisable() {
    if (AcionPressed.hasListeners()) AcionPressed.raise(none_);
}

}  // namespace sky
