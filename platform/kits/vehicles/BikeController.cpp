#include "platform/kits/vehicles/BikeController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/VehicleBody.h"

namespace sky {

SKY_REGISTER(BikeController)

namespace {
constexpr float kLeanRate = 0.2f;       // per unit of stiffness: how fast (1/s) a lean error is taken back
constexpr float kLeanSpeedFull = 0.6f;  // of maxSpeed, where the full lean is reached
constexpr float kSideGrip = 7;          // m/s² of turning the steering allows at speed, as a rider would
constexpr float kSprings = 80;          // per unit of mass: short, stiff springs keep the nose down
constexpr float kPitchHold = 0.5f;      // of the lean's hold, for the pitch
}  // namespace

BikeController::BikeController() = default;
BikeController::~BikeController() = default;

void BikeController::reflect(Reflector<BikeController>& r) {
    using B = BikeController;
    r.field("status", &B::status)
        .field("playerControl", &B::playerControl)
        .field("isCycle", &B::isCycle)
        .field("frontWheel", &B::frontWheel)
        .field("rearWheel", &B::rearWheel)
        .field("engineForce", &B::engineForce)
        .field("maxSpeed", &B::maxSpeed)
        .field("maxReverseSpeed", &B::maxReverseSpeed)
        .field("brakeForce", &B::brakeForce)
        .field("rollingForce", &B::rollingForce)
        .field("maxSteerAngle", &B::maxSteerAngle)
        .field("wheelRadius", &B::wheelRadius)
        .field("suspensionLength", &B::suspensionLength)
        .field("grip", &B::grip)
        .field("stiffness", &B::stiffness)
        .field("maxLean", &B::maxLean)
        .field("speed", &B::speed)
        .field("forwardSpeed", &B::forwardSpeed)
        .field("lean", &B::lean)
        .method("setStiffness", &B::setStiffness);
}

void BikeController::onStart() {
    setUp();
}

void BikeController::onDisable() {
    vehicle_.reset();
}

void BikeController::setStiffness(float s) {
    stiffness = s;
}

bool BikeController::setUp() {
    if (vehicle_ && body_.get()) return true;
    RigidBody* body = getComponent<RigidBody>();
    if (!body) return false;
    body_ = body;
    if (!mounted_) {
        mounted_ = true;
        const Object* w[2] = {frontWheel.get(), rearWheel.get()};
        const Vec3 fallback[2] = {Vec3(0, wheelRadius, 0.8f), Vec3(0, wheelRadius, -0.8f)};
        for (int i = 0; i < 2; ++i) {
            mounts_[i] = (w[i] ? object().inverseTransformPoint(w[i]->position()) : fallback[i]) +
                         Vec3(0, suspensionLength, 0);
            wheelTurns_[i] = w[i] ? w[i]->localRotation() : Quat(1, 0, 0, 0);
        }
    }
    vehicle_ = std::make_unique<VehicleBody>(*body);
    WheelTuning t;
    t.radius = wheelRadius;
    t.restLength = suspensionLength;
    t.stiffness = kSprings;
    t.grip = grip;
    t.rollInfluence = 0;  // the lean is the upright hold's, not the tyres'
    vehicle_->addWheel(mounts_[0], true, t);
    vehicle_->addWheel(mounts_[1], false, t);
    return true;
}

void BikeController::onPhysicsStep() {
    controls_ = seat_.controls(object(), status, playerControl);
    RigidBody* body = body_.get();
    if (!setUp() || !(body = body_.get())) return;
    const float dt = Time::deltaTime();
    const CarControls& c = controls_;
    const Vec3 v = body->velocity();
    forwardSpeed = glm::dot(v, object().forward());

    const bool against =
        c.throttle != 0 && forwardSpeed * c.throttle < 0 && std::abs(forwardSpeed) > kPlayerBrakeSpeed;
    const bool braking = c.brake || against;
    float drive = 0;
    if (!braking) {
        drive = c.throttle * engineForce;
        if (c.throttle > 0 && forwardSpeed >= maxSpeed) drive = 0;
        if (c.throttle < 0 && -forwardSpeed >= maxReverseSpeed) drive = 0;
    }
    vehicle_->setEngineForce(0, 0);
    vehicle_->setEngineForce(1, drive);  // the rear wheel drives
    const float brake = braking ? brakeForce : (drive == 0 ? rollingForce : 0);
    vehicle_->setBrake(0, brake * dt);
    vehicle_->setBrake(1, brake * dt);
    // Two wheels a metre apart turn sharply: at speed the steering gives only what the tyres hold.
    const float wheelbase = std::max(std::abs(mounts_[0].z - mounts_[1].z), 0.5f);
    const float v2 = forwardSpeed * forwardSpeed;
    const float lock =
        std::min(maxSteerAngle * kDeg2Rad, v2 > 1e-3f ? std::atan(wheelbase * kSideGrip / v2) : 10.f);
    vehicle_->setSteering(0, c.steer * lock);

    const float sp = glm::length(v);
    if (sp > 1e-3f && maxSpeed > 0) body->addForce(-v * (sp * engineForce / (maxSpeed * maxSpeed)));
    if (drive != 0 && body->isSleeping()) body->wakeUp();
    holdUpright(*body);
    vehicle_->step(dt);

    speed = sp * kSpeedScale;
    seat_.report(CarGauges{speed, drive != 0 ? 1 : 0, 0, 0});
}

void BikeController::holdUpright(RigidBody& body) {
    // Lean into the turn, more the faster it goes, and keep the nose level: the roll and pitch rates are
    // steered to take their errors back, as fast as the stiffness says.
    const Vec3 fwd = object().forward();
    const Vec3 right = object().right();
    const Vec3 up = object().up();
    const float roll = std::atan2(-right.y, up.y);  // positive: leaning right
    const float pitch = std::atan2(fwd.y, up.y);    // positive: nose up
    lean = roll * kRad2Deg;
    const float pace =
        maxSpeed > 0 ? std::clamp(std::abs(forwardSpeed) / (maxSpeed * kLeanSpeedFull), 0.f, 1.f) : 0;
    const float want = controls_.steer * pace * maxLean * kDeg2Rad;
    const float hold = stiffness * kLeanRate;
    // A turn about the forward axis by +a lifts the right side (leaning right is a negative turn); one
    // about the right axis by +a dips the nose.
    const float wantRoll = -(want - roll) * hold;
    const float wantPitch = pitch * hold * kPitchHold;
    Vec3 w = body.angularVelocity();
    w += fwd * (wantRoll - glm::dot(w, fwd));
    w += right * (wantPitch - glm::dot(w, right));
    body.setAngularVelocity(w);
}

void BikeController::onLateFrame() {
    if (!vehicle_ || vehicle_->wheelCount() < 2) return;
    Object* w[2] = {frontWheel.get(), rearWheel.get()};
    for (int i = 0; i < 2; ++i) {
        if (!w[i] || w[i]->parent() != &object()) continue;
        const WheelPose p = vehicle_->wheelPose(i);
        w[i]->setLocalPosition(p.position);
        w[i]->setLocalRotation(p.rotation * wheelTurns_[i]);
    }
}

}  // namespace sky
