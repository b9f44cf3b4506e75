#pragma once
// CarController: drives a car, bike or tank built on a VehicleBody (a chassis RigidBody on wheel rays) from
// the CarDriver on the same object (or its own `status`), every physics step: engine force on the driven
// wheels, brakes, steering on the steered ones, and a simple gearbox whose gauges go back to the driver.
//
//   status           who drives when the object has no CarDriver (CarStatus values)
//   playerControl    the player drives while status is Player (CarDriver::resolve): "Vertical" throttle and
//                    the pedals (against the motion above 1 unit/s it brakes), "Horizontal" steering,
//                    button "Brake"
//   wheels           wheel objects under the car: mounts at their start positions; the first `steeredWheels`
//                    steer. Posed as they turn and travel once a frame while a camera sees where they are
//   driveFront/driveRear   which wheels the engine drives (the first two are the front ones)
//   engineForce      force at full throttle, shared by the driven wheels
//   maxSpeed         units/s at full throttle (air drag balances the engine there); maxReverseSpeed backwards
//   brakeForce       force per wheel while braking; rollingForce per wheel with the throttle off
//   maxSteerAngle    degrees at full steering
//   wheelRadius, suspensionLength, suspensionStiffness, grip   the wheels' tuning
//   speed, forwardSpeed, currentGear, motorRPM, powerShift     gauges (read only)
#include <memory>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/kits/traffic/CarDriver.h"

namespace sky {

class RigidBody;
class VehicleBody;

class CarController : public Component {
    SKY_COMPONENT(CarController, Component)
  public:
    static constexpr float kSpeedScale = 2.7f;  // the speed figure the game reads, from units per second
    static constexpr float kPlayerBrakeSpeed = 1;
    static constexpr float kShiftTime = 0.25f;
    static constexpr float kIdleRpm = 800, kShiftUpRpm = 4000, kShiftDownRpm = 1800, kRedline = 7000;
    static constexpr int kTopGear = 5;

    CarController();
    ~CarController() override;

    int status = static_cast<int>(CarStatus::EmptyOff);
    bool playerControl = false;
    std::vector<Handle<Object>> wheels;
    int steeredWheels = 2;
    bool driveFront = false, driveRear = true;
    float engineForce = 6000;
    float maxSpeed = 14;
    float maxReverseSpeed = 5;
    float brakeForce = 3000;
    float rollingForce = 150;
    float maxSteerAngle = 35;
    // Tracks: how much of the engine's force (1: all of it, more for a heavy hull) steering turns into a
    // push forward on one side and back on the other, so a tank turns where it stands; from 1 up its
    // wheels no longer turn at all (less turns them that much less). 0 for a car.
    float skidSteer = 0;
    float wheelRadius = 0.35f;
    float suspensionLength = 0.3f;
    float suspensionStiffness = 30;
    float grip = 2;

    // Gauges.
    float speed = 0;
    float forwardSpeed = 0;
    int currentGear = 1;
    float motorRPM = kIdleRpm;
    float powerShift = 0;

    static void reflect(Reflector<CarController>& r);

    void setStiffness(float s);  // the handling stiffness (the springs'), as a garage sets it
    void shiftUp();              // for a manual gearbox
    void shiftDown();

    // The controls of the last step, as the driver or the player gave them.
    const CarControls& controls() const { return controls_; }

    void onStart() override;
    void onPhysicsStep() override;
    void onLateFrame() override;
    void onDisable() override;

  private:
    bool setUp();
    void gearbox(const CarControls& c, float dt);
    void poseWheels();

    Handle<RigidBody> body_;
    DriverSeat seat_;
    std::unique_ptr<VehicleBody> vehicle_;
    std::vector<Vec3> mounts_;
    std::vector<Quat> wheelTurns_;
    float wheelReach_ = 0;  // the farthest mount from the car's origin
    CarControls controls_;
};

}  // namespace sky
