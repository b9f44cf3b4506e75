#pragma once
// GyroscopeViewController: the helicopter screen's attitude indicator. Every frame it reads the target's
// pitch and roll, slides the pitch ladder (`Vertical`) up and down by the pitch, turns the roll bar
// (`Horisontal`) by the roll, and writes both angles as whole degrees: "12*", truncated towards zero, so
// -0.9 degrees reads "0*".
//
//   TargetPlayer                    whose attitude is shown; nothing happens without it
//   VerticalAngle, HorisontalAngle  the pitch and roll labels
//   Vertical, Horisontal            the ladder and the bar on the screen
//
// Pitch: the angle between world up and the target's forward, less 90 (positive with the nose down).
// Roll: the same with the target's right.
#include <string>

#include "platform/engine/core/Component.h"

namespace sky {

class Text;
class RectTransform;

class GyroscopeViewController : public Component {
    SKY_COMPONENT(GyroscopeViewController, Component)
  public:
    Handle<Object> TargetPlayer;
    Handle<Text> VerticalAngle;
    Handle<Text> HorisontalAngle;
    Handle<RectTransform> Vertical;
    Handle<RectTransform> Horisontal;

    static void reflect(Reflector<GyroscopeViewController>& r);

    // "{0}*" with the angle truncated towards zero.
    static std::string angleLabel(float degrees);

    void onFrame() override;

  private:
    int shownPitch_ = 0, shownRoll_ = 0;  // what the labels say, so they are rewritten only on change
    bool labelled_ = false;
};

}  // namespace sky
