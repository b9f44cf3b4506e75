#pragma once
// InputModel: which controls the helicopter is flown with (on-screen or keyboard) and, each physics step,
// the action codes they ask for (read by the helicopter kit). A press (next weapon) counts once: at the
// first step of its frame, or at the next step when its frame had none.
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

    void onFrame() override;

  private:
    InputModelType type() const;
    void takePresses();  // this frame's, once
    ActionList codes_;
    uint32_t pressed_ = 0;       // a bit per code, for the next step
    int64_t pressesFrame_ = -1;  // the frame whose presses were taken
};

}  // namespace sky
