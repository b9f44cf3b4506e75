#pragma once
// FollowCamera: the hero's third-person camera, on the camera object. It orbits a pivot over the hero's
// shoulder from look input (the pointer's raw movement, "Mouse X" / "Mouse Y": a mouse or finger dragged
// where no control is), `distance` behind it, and comes in closer when a wall stands between the pivot
// and where it would be (a sphere cast), so the hero stays in sight. It starts behind the hero, and puts
// itself behind him again whenever he jumps further than `snapDistance` in one frame (a start point, a
// respawn). Turned by anyone else (a script's lookat), it keeps that view direction from behind the hero.
//
//   target           the hero
//   distance         behind the pivot; takeDistanceFromSlider() reads it from `distanceSlider`
//   pivotHeight, shoulder   the pivot: above the hero's origin, and to his right (the aim clears his head)
//   yaw, pitch       degrees; pitch stays in [minPitch, maxPitch] (positive looks down)
//   lookSpeed        degrees per unit of look input
//   collisionRadius  of the sphere cast; the hero's own layer is never an obstacle
#include "platform/engine/core/Component.h"

namespace sky {

class FollowCamera : public Component {
    SKY_COMPONENT(FollowCamera, Component)
  public:
    Handle<Object> target;
    Handle<Object> distanceSlider;  // an object with a Slider
    float distance = 4;
    float pivotHeight = 0.7f;
    float shoulder = 0.6f;
    float yaw = 0;
    float pitch = 10;
    float startPitch = 10;
    float minPitch = -40;
    float maxPitch = 70;
    float lookSpeed = 2;
    float collisionRadius = 0.25f;
    float snapDistance = 15;

    static void reflect(Reflector<FollowCamera>& r);

    void takeDistanceFromSlider();
    void snapBehind();                              // yaw along the hero's facing, pitch back to startPitch
    float shownDistance() const { return shown_; }  // after the wall check
    Vec3 pivot() const;

    void onStart() override;
    void onLateFrame() override;

  private:
    void place();
    void setShownIgnored(float) {}

    float shown_ = 0;
    Vec3 lastTarget_{0};
    Quat lastRot_{1, 0, 0, 0};  // as placed: another turn means someone else aimed it
    bool placed_ = false;
};

}  // namespace sky
