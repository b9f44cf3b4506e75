#pragma once
// ControlsSwitch: the helicopter screen's button between its two input models. A tap switches the input
// controller to the other one (ChangeCotroller); the button's label names the model in use, and the
// on-screen controls only the touch model reads are shown with it alone. It follows a switch made
// elsewhere (the console, a key) in the next frame.
//
//   input       the input controller switched
//   label       the text naming the model in use
//   touchOnly   controls shown only with the on-screen model
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class InputController;

class ControlsSwitch : public Component {
    SKY_COMPONENT(ControlsSwitch, Component)
  public:
    Handle<InputController> input;
    Handle<Object> label;
    std::vector<Handle<Object>> touchOnly;

    static void reflect(Reflector<ControlsSwitch>& r);

    void Switch();

    void onStart() override;
    void onFrame() override;

  private:
    void show(bool mobile);
    int shown_ = -1;  // the model last shown: 1 on-screen, 0 keys
};

}  // namespace sky
