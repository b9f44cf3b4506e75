#pragma once
// VehicleBody: a rigid body carried on wheel rays (Bullet's raycast vehicle). Each wheel is a ray down from
// its mount: the spring and damper push the chassis up where the ray meets ground, the tyre's grip turns
// engine force, brake and steering into impulses on the chassis. The world does not step it: its owner
// calls step() every physics step, before the world steps, so the vehicle lives and dies with its owner.
//
//   addWheel        a wheel mounted at a point of the chassis object (object space, unscaled)
//   setEngineForce  drive along the wheel's heading (negative: backwards)
//   setBrake        a rolling-friction impulse per step that stops the wheel (0: rolls free)
//   setSteering     the wheel's turn about the chassis' up axis, radians, positive to the right
//   step            wheel rays, springs and tyre impulses for one physics step
//   wheelPose       where a wheel's visual goes, in the chassis object's space
//
// The wheels stand on whatever the chassis' layer collides with, never on the chassis itself or a trigger.
#include <memory>
#include <vector>

#include "platform/engine/core/Handle.h"
#include "platform/engine/core/Types.h"

class btRaycastVehicle;
class btRigidBody;

namespace sky {

class RigidBody;

struct WheelTuning {
    float radius = 0.35f;
    float restLength = 0.3f;      // spring length at rest
    float maxTravel = 0.25f;      // the spring gives at most this much either way
    float stiffness = 30;         // per unit of chassis mass
    float compression = 3.3f;     // damping while the spring shortens
    float relaxation = 4.4f;      // damping while it lengthens
    float grip = 2;               // tyre friction: grip before it slides
    float rollInfluence = 0.05f;  // how much the side forces roll the body (0: none)
};

struct WheelPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    bool grounded = false;
};

class VehicleBody {
  public:
    explicit VehicleBody(RigidBody& chassis);
    ~VehicleBody();
    VehicleBody(const VehicleBody&) = delete;
    VehicleBody& operator=(const VehicleBody&) = delete;

    // False once the chassis is gone, while it is out of the world, or while it is kinematic.
    bool live() const;

    int addWheel(Vec3 mount, bool steered, const WheelTuning& t);  // returns its index
    int wheelCount() const;
    void setEngineForce(int wheel, float force);
    void setBrake(int wheel, float impulse);
    void setSteering(int wheel, float radians);
    float steering(int wheel) const;
    WheelPose wheelPose(int wheel) const;

    void step(float dt);

    float forwardSpeed() const;  // along the chassis' heading, units per second

  private:
    class Rays;
    void build(btRigidBody& rb);

    Handle<RigidBody> chassis_;
    btRigidBody* bound_ = nullptr;  // the Bullet body the vehicle was built on
    std::unique_ptr<Rays> rays_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    struct Wheel {
        Vec3 mount;
        bool steered;
        WheelTuning tuning;
    };
    std::vector<Wheel> wheels_;  // kept to build the vehicle again on a new Bullet body
    Vec3 frameOffset_{0};        // the centre of mass in the chassis object's space
};

}  // namespace sky
