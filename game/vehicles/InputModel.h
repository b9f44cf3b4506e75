#pragma once
// InputModel: which controls the helicopter is flown with (on-screen or keyboard) and, each physics step,
// the action codes they ask for (read by the helicopter kit).
#include "platform/engine/core/Component.h"
#include "platform/kits/heli/ActionCode.h"

namespace sky {

class InputModel : public Component {
    SKY_COMPONENT(InputModel, Component)
  public:
    int inputModelType = static_cast<int>(InputModelType::Keyboard);

    static void reflect(Reflector<InputModel>& r);

    void SetModelType(int type);  // InputModelType; anything else is the keyboard
    int GetModelType() const { return inputModelType; }
    // This step's codes; the list is kept and reused.
    virtual const ActionList& ProcessingInput();

  private:
    ActionList codes_;
};

}  // namespace sky
