/*
 * Turns the held action codes into engine force, airframe tilt and pushes on the rigid body.
 * InitializeModel() must come first, as step() does nothing without a helicopter; applyActions()
 * then stores the codes as bits that every later step reads until they are replaced. A step runs
 * in a fixed order: the ground probe, the engine force, the tilt, the readout values and last the
 * forces, each using what the ones before it left in the fields.
 */
#include "platform/kits/heli/FlightModel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Math.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

SKY_REGISTER(FlightModel)

void FlightModel::reflect(Reflector<FlightModel>& r) {
    using F = FlightModel;
    r.field("maxEngineForce", &F::maxEngineForce)
        .field("engineForce", &F::engineForce)
        .field("spinUp", &F::spinUp)
        .field("hoverShare", &F::hoverShare)
        .field("liftShare", &F::liftShare)
        .field("climbAcceleration", &F::climbAcceleration)
        .field("moveAcceleration", &F::moveAcceleration)
        .field("turnSpeed", &F::turnSpeed)
        .field("maxTilt", &F::maxTilt)
        .field("tiltSpeed", &F::tiltSpeed)
        .field("restHeight", &F::restHeight)
        .field("probeDistance", &F::probeDistance)
        .field("tiltTarget", &F::tiltTarget)
        .field("groundDistance", &F::groundDistance)
        .field("groundPoint", &F::groundPoint)
        .field("tiltPitch", &F::tiltPitch)
        .field("tiltRoll", &F::tiltRoll)
        .field("lift", &F::lift)
        .field("climbRate", &F::climbRate);
}

void FlightModel::InitializeModel(Object& helicopter) {
    heli_ = helicopter;
    body_ = helicopter.getComponent<RigidBody>();
    hits_.reserve(8);
}

void FlightModel::applyActions(const ActionList& codes) {
    held_ = 0;
    // The range check keeps the shift within the bits of held_; repeated codes set the same bit
    // once.
    for (ActionCode c : codes)
        if (c >= ActionCode::SpeedUpPressed && c < ActionCode::Count) held_ |= 1u << static_cast<int>(c);
}

namespace {
// Walks up the parents, so a collider on any child of the helicopter counts as its own.
bool within(const Object* o, const Object& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}
float pair(bool plus, bool minus) {
    return (plus ? 1.f : 0.f) - (minus ? 1.f : 0.f);
}
}  // namespace

void FlightModel::probeGround(const Object& heli) {
    const Vec3 from = heli.position();
    Physics::raycastAll(from, Vec3(0, -1, 0), probeDistance, hits_);
    for (const RaycastHit& h : hits_)
        if (!within(h.object.get(), heli)) {
            groundDistance = h.distance;
            groundPoint = h.point;
            return;
        }
    // With nothing below, the full probe length stands in for the height, which by default (300
    // against 1.8) reads as airborne.
    groundDistance = probeDistance;
    groundPoint = from - Vec3(0, probeDistance, 0);
}

void FlightModel::tilt(float dt, float forward, float side) {
    // Approaches at a fixed rate: at 45 degrees a second and a step of 0.02 s it moves 0.9
    // degrees, so the full 15 take 17 steps.
    tiltPitch = moveTowards(tiltPitch, forward * maxTilt, tiltSpeed * dt);
    tiltRoll = moveTowards(tiltRoll, side * maxTilt, tiltSpeed * dt);
    if (Object* t = tiltTarget.get()) t->setLocalRotation(eulerToQuat(Vec3(tiltPitch, 0, -tiltRoll)));
}

void FlightModel::step(float dt) {
    using A = ActionCode;
    Object* heli = heli_.get();
    if (!heli || dt <= 0) return;
    // The probe goes first because airborne() below compares the distance it finds.
    probeGround(*heli);

    const float forward = pair(asked(A::ForwardPressed), asked(A::BackPressed));
    const float side = pair(asked(A::RightPressed), asked(A::LeftPressed));
    const float climb = pair(asked(A::SpeedUpPressed), asked(A::SpeedDownPressed));
    const float turn = pair(asked(A::TurnRightPressed), asked(A::TurnLeftPressed));
    const bool moving = forward != 0 || side != 0 || climb != 0 || turn != 0;

    // By default the hover target is 0.6 * 100 = 60, reached from standstill in 1.2 seconds at 50
    // a second. When both engine codes are held, down wins because it is tested last.
    float target = airborne() || moving ? hoverShare * maxEngineForce : 0;
    if (asked(A::EngineUpSpeedPressed)) target = maxEngineForce;
    if (asked(A::EngineDownSpeedPressed)) target = 0;
    engineForce =
        std::clamp(moveTowards(engineForce, target, spinUp * dt), 0.f, std::max(maxEngineForce, 0.f));
    tilt(dt, forward, side);

    const float power = hoverShare > 0 ? engineValue() / hoverShare : 0;  // 1 at the hover
    // Steering strength fades with the engine below the hover but gains nothing above it; only the
    // lift goes on growing. At full engine power is 1 / 0.6, about 1.67, and the lift 0.6 * 1.67,
    // about 1.0 of the weight.
    const float pull = std::min(power, 1.f);
    const float g = -Physics::gravity().y;
    lift = liftShare * power + (g > 0 ? climb * climbAcceleration * pull / g : 0);
    RigidBody* body = body_.get();
    climbRate = body ? body->velocity().y : 0;
    // The lift and climb rate are set before this return, so the instruments have values for a
    // kinematic body too.
    if (!body || body->isKinematic()) return;
    Vec3 push(0, climb * climbAcceleration * pull, 0);
    // Without gravity on the body there is no weight to hold up, and this share would push it
    // upwards unasked.
    if (body->useGravity()) push.y += g * liftShare * power;
    Vec3 ahead = heli->forward();
    ahead.y = 0;
    ahead = normalizeSafe(ahead);
    // The heading turned a quarter to the right: facing +z gives +x.
    const Vec3 beside(ahead.z, 0, -ahead.x);
    push += (ahead * forward + beside * side) * (moveAcceleration * pull);
    if (push != Vec3(0)) body->addForce(push, ForceMode::Acceleration);
    if (turn != 0 && pull > 0) heli->rotate(Vec3(0, turn * turnSpeed * pull * dt, 0), true);
    if (asked(A::SlowTransform)) {
        Vec3 v = body->velocity();
        // Keeps 0.96 of the level speed over a step of 0.02 s; the floor at 0 stops a step longer
        // than half a second from reversing the drift.
        const float keep = std::max(0.f, 1 - 2 * dt);
        body->setVelocity(Vec3(v.x * keep, v.y, v.z * keep));
    }
}

}  // namespace sky
