#include "platform/kits/traffic/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/VehicleBody.h"
#include "platform/engine/render3d/Camera.h"

namespace sky {

namespace {

// Gear ratios: reverse, neutral, then first to top; and the final drive.
constexpr float kRatios[] = {3.3f, 0.f, 3.4f, 2.2f, 1.5f, 1.1f, 0.9f};
constexpr float kFinalDrive = 3.6f;
constexpr float kTwoPi = 6.2831853f;

float ratioOf(int gear) {
    return kRatios[std::clamp(gear, -1, CarController::kTopGear) + 1];
}

}  // namespace

CarController::CarController() = default;
CarController::~CarController() = default;

void CarController::reflect(Reflector<CarController>& r) {
    r.field("status", &CarController::status)
        .field("playerControl", &CarController::playerControl)
        .field("wheels", &CarController::wheels)
        .field("steeredWheels", &CarController::steeredWheels)
        .field("driveFront", &CarController::driveFront)
        .field("driveRear", &CarController::driveRear)
        .field("engineForce", &CarController::engineForce)
        .field("maxSpeed", &CarController::maxSpeed)
        .field("maxReverseSpeed", &CarController::maxReverseSpeed)
        .field("brakeForce", &CarController::brakeForce)
        .field("rollingForce", &CarController::rollingForce)
        .field("maxSteerAngle", &CarController::maxSteerAngle)
        .field("skidSteer", &CarController::skidSteer)
        .field("wheelRadius", &CarController::wheelRadius)
        .field("suspensionLength", &CarController::suspensionLength)
        .field("suspensionStiffness", &CarController::suspensionStiffness)
        .field("grip", &CarController::grip)
        .field("speed", &CarController::speed)
        .field("forwardSpeed", &CarController::forwardSpeed)
        .field("currentGear", &CarController::currentGear)
        .field("motorRPM", &CarController::motorRPM)
        .field("powerShift", &CarController::powerShift)
        .method("shiftUp", &CarController::shiftUp)
        .method("shiftDown", &CarController::shiftDown);
}

void CarController::onStart() {
    setUp();
}

void CarController::onDisable() {
    vehicle_.reset();  // built again, on the body as it is then, when enabled
}

bool CarController::setUp() {
    if (vehicle_ && body_.get()) return true;
    RigidBody* body = getComponent<RigidBody>();
    if (!body) return false;
    body_ = body;
    vehicle_ = std::make_unique<VehicleBody>(*body);
    WheelTuning t;
    t.radius = wheelRadius;
    t.restLength = suspensionLength;
    t.stiffness = suspensionStiffness;
    t.grip = grip;
    if (mounts_.size() != wheels.size()) {
        // Each wheel stands where it was modelled with its spring at rest: the mount is that far above. The
        // wheel's own modelled turn (a cylinder laid on its side) stays under the steering and the spin.
        mounts_.clear();
        wheelTurns_.clear();
        for (const Handle<Object>& w : wheels) {
            const Object* o = w.get();
            mounts_.push_back((o ? object().inverseTransformPoint(o->position()) : Vec3(0)) +
                              Vec3(0, suspensionLength, 0));
            wheelTurns_.push_back(o ? o->localRotation() : Quat(1, 0, 0, 0));
            wheelReach_ = std::max(wheelReach_, glm::length(mounts_.back()));
        }
    }
    for (size_t i = 0; i < mounts_.size(); ++i)
        vehicle_->addWheel(mounts_[i], static_cast<int>(i) < steeredWheels, t);
    return true;
}

void CarController::setStiffness(float s) {
    suspensionStiffness = s;
    vehicle_.reset();  // the wheels take it when the car is next set up
}

void CarController::gearbox(const CarControls& c, float dt) {
    powerShift = moveTowards(powerShift, 0, dt);
    const int before = currentGear;
    if (c.neutralGear) {
        currentGear = 0;
    } else if (c.throttle < 0 && forwardSpeed < 0.5f) {
        currentGear = -1;
    } else if (c.throttle > 0 && forwardSpeed > -0.5f && currentGear <= 0) {
        currentGear = 1;
    }
    const float wheelRpm = std::abs(forwardSpeed) / std::max(wheelRadius, 0.05f) * 60 / kTwoPi;
    float rpm = wheelRpm * ratioOf(currentGear) * kFinalDrive;
    if (c.automaticGear && currentGear >= 1) {
        if (rpm > kShiftUpRpm && currentGear < kTopGear)
            ++currentGear;
        else if (rpm < kShiftDownRpm && currentGear > 1)
            --currentGear;
        rpm = wheelRpm * ratioOf(currentGear) * kFinalDrive;
    }
    if (currentGear != before && before != 0 && currentGear != 0 && (before > 0) == (currentGear > 0))
        powerShift = kShiftTime;
    if (currentGear == 0) rpm = kIdleRpm + std::abs(c.throttle) * (kRedline - kIdleRpm) * 0.6f;
    motorRPM = std::max(rpm, kIdleRpm);
}

void CarController::shiftUp() {
    if (currentGear < kTopGear) {
        ++currentGear;
        powerShift = kShiftTime;
    }
}

void CarController::shiftDown() {
    if (currentGear > -1) {
        --currentGear;
        powerShift = kShiftTime;
    }
}

void CarController::onPhysicsStep() {
    controls_ = seat_.controls(object(), status, playerControl);
    RigidBody* body = body_.get();
    if (!setUp() || !(body = body_.get())) return;
    const float dt = Time::deltaTime();
    const CarControls& c = controls_;
    const Vec3 v = body->velocity();
    forwardSpeed = glm::dot(v, object().forward());

    gearbox(c, dt);

    // The throttle against the motion brakes first; the gear turns round once the car (nearly) stands.
    const bool against =
        c.throttle != 0 && forwardSpeed * c.throttle < 0 && std::abs(forwardSpeed) > kPlayerBrakeSpeed;
    const bool braking = c.brake || against;
    float drive = 0;
    if (!braking && currentGear != 0 && (currentGear > 0) == (c.throttle > 0)) {
        drive = c.throttle * engineForce;
        if (currentGear > 0 && forwardSpeed >= maxSpeed) drive = 0;
        if (currentGear < 0 && -forwardSpeed >= maxReverseSpeed) drive = 0;
        if (!c.automaticGear) drive *= std::clamp((kRedline - motorRPM) / 500, 0.f, 1.f);
        if (powerShift > 0) drive *= 0.5f;
    }
    const int n = vehicle_->wheelCount();  // once: the loops below run every step for every car
    int driven = 0;
    for (int i = 0; i < n; ++i) driven += (i < 2 ? driveFront : driveRear) ? 1 : 0;
    // Tracks steer by the push alone: the more of it, the less the wheels turn.
    const float steerRad = c.steer * maxSteerAngle * kDeg2Rad * (1 - std::clamp(skidSteer, 0.f, 1.f));
    // Turning right, the left track pushes forward and the right one back (braking holds both).
    const float skid =
        braking || driven == 0 ? 0.f : c.steer * skidSteer * engineForce / static_cast<float>(driven);
    for (int i = 0; i < n; ++i) {
        const bool isDriven = (i < 2 ? driveFront : driveRear) && driven > 0;
        const float side =
            i < static_cast<int>(mounts_.size()) && mounts_[static_cast<size_t>(i)].x < 0 ? 1.f : -1.f;
        vehicle_->setEngineForce(i, isDriven ? drive / static_cast<float>(driven) + side * skid : 0);
        // Bullet takes the brake as an impulse per step.
        const float brake = braking ? brakeForce : (drive == 0 && skid == 0 ? rollingForce : 0);
        vehicle_->setBrake(i, brake * dt);
        if (i < steeredWheels) vehicle_->setSteering(i, steerRad);
    }
    // Air drag, so that full throttle levels off at maxSpeed.
    const float sp = glm::length(v);
    if (sp > 1e-3f && maxSpeed > 0) body->addForce(-v * (sp * engineForce / (maxSpeed * maxSpeed)));

    if (drive != 0 && body->isSleeping()) body->wakeUp();  // a parked car asleep would not feel the engine
    vehicle_->step(dt);

    speed = sp * kSpeedScale;
    seat_.report(CarGauges{speed, currentGear, motorRPM, powerShift});
}

void CarController::onLateFrame() {
    if (!vehicle_ || wheels.empty()) return;
    // Wheels are only looks: posed once a frame, while a camera sees the ground around the car's wheels.
    const Vec3 c = object().position();
    const Vec3 reach(wheelReach_ + wheelRadius);
    if (Camera::anySees(scene(), Bounds{c - reach, c + reach}, object().layer())) poseWheels();
}

void CarController::poseWheels() {
    const int n = std::min(vehicle_->wheelCount(), static_cast<int>(wheels.size()));
    for (int i = 0; i < n; ++i) {
        Object* w = wheels[static_cast<size_t>(i)].get();
        if (!w || w->parent() != &object()) continue;  // posed in the car's space: direct children only
        const WheelPose p = vehicle_->wheelPose(i);
        w->setLocalPosition(p.position);
        w->setLocalRotation(p.rotation * wheelTurns_[static_cast<size_t>(i)]);
    }
}

SKY_REGISTER(CarController)

}  // namespace sky
