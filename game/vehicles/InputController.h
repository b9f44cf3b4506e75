#pragma once
// InputController: every physics step, the input model's action codes to whoever listens (AcionPressed);
// the first one created is the `runtime` controller helicopters take. `isMobile` picks the on-screen
// controls over the keyboard on creation; ChangeControllers / ChangeCotroller switch later. Hidden (with
// the screen it sits on), it tells its listeners once that nothing is asked any more.
#include "platform/kits/heli/ActionSource.h"

namespace sky {

class InputModel;

class InputController : public ActionSource {
    SKY_COMPONENT(InputController, ActionSource)
  public:
    Handle<sky::InputModel> InputModel;
    bool isMobile = false;

    static void reflect(Reflector<InputController>& r);

    void ChangeControllers(bool isSetMobile);
    void ChangeCotroller();  // the other kind

    void onCreate() override;
    void onPhysicsStep() override;
    void onDisable() override;  // the controls go with it: listeners hear that nothing is asked

  private:
    ActionList none_;
};

}  // namespace sky
