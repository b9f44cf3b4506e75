#pragma once
// TankTurretController: the tank's guns. Every frame the tank screen's stick ("Camera X", "Camera Y") turns
// the turret and tilts the barrel (pitch kept between 20 degrees down and 5 up); the fire button launches a
// missile, then the radial bar on the screen fills over 2 s before the next one. The recharge runs off the
// shared rocket flag, so the hero's fire-from-above power also blocks the tank until the bar has filled.
// The boarding zone (a trigger under the tank) shows the enter button while the hero stands in it.
#include "platform/engine/core/Component.h"

namespace sky {

class TankTurretController : public Component {
    SKY_COMPONENT(TankTurretController, Component)
  public:
    static constexpr float kRechargeRate = 0.5f;  // bar fill per second: full after 2 s
    static constexpr float kMissileLife = 8.f;
    static constexpr float kPitchDown = -20.f, kPitchUp = 5.f;

    float h1 = 0, v1 = 0;  // this frame's turret and barrel input
    float rotationSpeed = 1;
    Handle<Object> turret, gunPipe;
    Handle<Object> missileProgressBar, missileLoadingBar;
    bool radialBarCheck = false;  // the bar has filled since the last shot
    Handle<Object> missileObj;    // template
    Handle<Object> missileSP;
    Handle<Object> missileBtn;
    Handle<Object> enterTankBtn;
    Handle<Object> laser;

    static void reflect(Reflector<TankTurretController>& r);

    // An Euler angle in degrees (0..360 or negative) kept within from..to around 0.
    static float ClampAngle(float angle, float from, float to);

    void toggleRocket(int val);
    void restoreRocket();
    void moveTurret();

    void onFrame() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    void recharge();
};

}  // namespace sky
