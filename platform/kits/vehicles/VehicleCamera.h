#pragma once
// VehicleCamera: the follow camera of a driven car, on the camera object next to the hero's FollowCamera
// (whoever seats the hero turns one off and the other on). It stays `newDistance` behind the car along its
// level facing and `newHeight` above it, catching up smoothly so bumps and turns don't shake the view, and
// looks at the car tilted `newAngle` degrees further down.
//
//   target           the car
//   newDistance, newHeight, newAngle   the framing; a bus wants more of all three than a taxi
//   follow           how quickly the camera catches up (per second); 0 or less snaps
#include "platform/engine/core/Component.h"

namespace sky {

class VehicleCamera : public Component {
    SKY_COMPONENT(VehicleCamera, Component)
  public:
    Handle<Object> target;
    float newDistance = 8.5f;
    float newHeight = 2.5f;
    float newAngle = 4;
    float follow = 6;

    static void reflect(Reflector<VehicleCamera>& r);

    void snap();  // straight to where the framing puts it, as when the hero has just sat down

    void onEnable() override;
    void onLateFrame() override;

  private:
    void place(float t);
};

}  // namespace sky
