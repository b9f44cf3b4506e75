#pragma once
// MyLookAt: the objective arrow floating over the hero. After every other frame hook it measures the way to
// `target`; nearer than 10 units (10 included) it hides its own object and, being hidden, does nothing more
// until whoever sets the next target shows it again. Further away it turns to look at the target and
// labels the distance: "Targets: 42 M", rounded to the nearest metre, halves to the even neighbour.
//
//   target     what the arrow points at (jobs, objectives and enemies set it)
//   distance   the last distance measured
//   distTxt    the label
//   isCS       a scene setting nothing reads
#include <string>

#include "platform/engine/core/Component.h"

namespace sky {

class Text;

class MyLookAt : public Component {
    SKY_COMPONENT(MyLookAt, Component)
  public:
    static constexpr float kHideDistance = 10;

    Handle<Object> target;
    float distance = 0;
    Handle<Text> distTxt;
    bool isCS = false;

    static void reflect(Reflector<MyLookAt>& r);

    static std::string label(float distance);  // "Targets: N M"

    void onLateFrame() override;

  private:
    int shown_ = -1;  // the metres on the label, so it is rewritten only when they change
};

}  // namespace sky
