#pragma once
// OrbitCam: a camera that circles `target` at `distance` while the primary pointer drags it, coasting to a
// stop after release, and turns `heli` to its own rotation every frame (the helicopter steers by it).
//
//   target                  centre of the orbit
//   distance                orbit radius
//   xSpeed, ySpeed          drag gain: degrees of angular velocity per unit of raw "Mouse X" / "Mouse Y"
//   yMinLimit, yMaxLimit    pitch limits, degrees (positive looks down); yaw is unbounded
//   smoothTime              how fast the angular velocities die away (fraction frame time x smoothTime)
//   rotationYAxis/XAxis     current yaw and pitch, degrees
//   velocityX, velocityY    angular velocities, degrees per frame
//   heli                    turned to the camera's rotation every frame
//   distanceMin/Max, gpm, lavitateBtn, range   settings kept for the scene; nothing reads them
//
// Pitch is read signed when it starts (a camera tilted up 10 degrees starts at -10, not 350), so a camera
// placed looking slightly up does not jump to the lower limit on its first frame. While the game is paused
// (time scale 0) it holds its angles: with no frame time the coasting would never end.
#include "platform/engine/core/Component.h"

namespace sky {

class GamePlayManager;

class OrbitCam : public Component {
    SKY_COMPONENT(OrbitCam, Component)
  public:
    Handle<Object> target;
    float distance = 5;
    float xSpeed = 120;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float distanceMin = 0.5f;
    float distanceMax = 15;
    float smoothTime = 2;
    float rotationYAxis = 0;
    float rotationXAxis = 0;
    float velocityX = 0;
    float velocityY = 0;
    Handle<Object> heli;
    Handle<GamePlayManager> gpm;
    Handle<Object> lavitateBtn;
    float range = 10;

    static void reflect(Reflector<OrbitCam>& r);

    // Wraps once into [-360, 360] (below -360 adds 360, then above 360 subtracts 360), then clamps.
    static float ClampAngle(float angle, float min, float max);

    void onCreate() override;
    void onLateFrame() override;
};

}  // namespace sky
