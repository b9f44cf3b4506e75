#pragma once
// BikeController: drives a motorbike or a bicycle on two wheel rays in line (a VehicleBody on the chassis
// RigidBody), every physics step, from the CarDriver on the same object or its own `status`, with the same
// player controls as a car (CarDriver::resolve). Two wheels do not stand by themselves: the bike is held
// upright with its nose level, leaning into its turns by up to `maxLean` at speed, as firmly as `stiffness`
// says. A bicycle (`isCycle`) is pedalled: no gearbox, its own low speed.
//
//   status, playerControl   as the CarController's
//   isCycle          a bicycle
//   frontWheel, rearWheel   the wheel objects (direct children): mounts at their start positions; the front
//                    one steers
//   engineForce, maxSpeed, maxReverseSpeed, brakeForce, rollingForce, maxSteerAngle   as a car's
//   wheelRadius, suspensionLength, grip   the wheels' tuning
//   stiffness        the handling stiffness: how hard the bike is held to its lean and level
//   maxLean          degrees of lean at full steering and speed
//   speed, forwardSpeed, lean   gauges (read only); speed as the car's (units/s × 2.7)
#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/kits/traffic/CarDriver.h"

namespace sky {

class RigidBody;
class VehicleBody;

class BikeController : public Component {
    SKY_COMPONENT(BikeController, Component)
  public:
    static constexpr float kSpeedScale = 2.7f;
    static constexpr float kPlayerBrakeSpeed = 1;

    BikeController();
    ~BikeController() override;

    int status = static_cast<int>(CarStatus::EmptyOff);
    bool playerControl = false;
    bool isCycle = false;
    Handle<Object> frontWheel;
    Handle<Object> rearWheel;
    float engineForce = 2500;
    float maxSpeed = 18;
    float maxReverseSpeed = 3;
    float brakeForce = 1500;
    float rollingForce = 60;
    float maxSteerAngle = 30;
    float wheelRadius = 0.33f;
    float suspensionLength = 0.25f;
    float grip = 2.5f;
    float stiffness = 30;
    float maxLean = 25;

    // Gauges.
    float speed = 0;
    float forwardSpeed = 0;
    float lean = 0;  // degrees, positive to the right

    static void reflect(Reflector<BikeController>& r);

    void setStiffness(float s);  // as a garage sets it

    const CarControls& controls() const { return controls_; }

    void onStart() override;
    void onPhysicsStep() override;
    void onLateFrame() override;
    void onDisable() override;

  private:
    bool setUp();
    void holdUpright(RigidBody& body);

    Handle<RigidBody> body_;
    DriverSeat seat_;
    std::unique_ptr<VehicleBody> vehicle_;
    Vec3 mounts_[2]{};
    Quat wheelTurns_[2]{Quat(1, 0, 0, 0), Quat(1, 0, 0, 0)};
    bool mounted_ = false;
    CarControls controls_;
};

}  // namespace sky
