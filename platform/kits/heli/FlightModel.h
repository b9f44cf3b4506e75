#pragma once
// FlightModel: the helicopter's flight physics, stepped by its player controller once a physics step with
// the action codes it was last given. The engine's force runs up towards a hover while the helicopter is
// off the ground or asked to move, to full power while "engine up" is held and down to nothing on "engine
// down" or when it stands idle on the ground. The engine lifts the body against a share of gravity (a
// helicopter under gravity settles gently; at full power it climbs), and while it runs the codes push the
// body: climb and sink, forward, back and sideways along its level facing, turns about the vertical, and a
// brake that bleeds off the drift. Moving tilts `tiltTarget` (the visible airframe) into the move. A ray
// straight down finds the ground below (its own colliders left out).
//
//   maxEngineForce, engineForce   the engine; engineValue() = engineForce / maxEngineForce
//   spinUp                        engine force gained or lost a second
//   hoverShare                    engine value it runs at when nothing else is asked
//   liftShare                     share of gravity the engine holds up at the hover value
//   climbAcceleration, moveAcceleration   at the hover value, units a second squared
//   turnSpeed, maxTilt, tiltSpeed degrees a second, degrees, degrees a second
//   restHeight                    height of the helicopter's origin over the ground when it stands on it
//   groundDistance, groundPoint   found by the last step
//   lift, climbRate               the last step's: the engine's upward pull as a share of the weight, and
//                                 the vertical speed (units a second)
#include "platform/engine/core/Component.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kits/heli/ActionCode.h"

namespace sky {

class RigidBody;

class FlightModel : public Component {
    SKY_COMPONENT(FlightModel, Component)
  public:
    static constexpr float kGroundClearance = 0.3f;  // above the rest height it counts as off the ground

    float maxEngineForce = 100;
    float engineForce = 0;
    float spinUp = 50;
    float hoverShare = 0.6f;
    float liftShare = 0.6f;
    float climbAcceleration = 6;
    float moveAcceleration = 5;
    float turnSpeed = 60;
    float maxTilt = 15;
    float tiltSpeed = 45;
    float restHeight = 1.5f;
    float probeDistance = 300;
    Handle<Object> tiltTarget;
    float groundDistance = 0;
    Vec3 groundPoint{0};
    float tiltPitch = 0, tiltRoll = 0;  // degrees, nose down and right side down positive
    float lift = 0;
    float climbRate = 0;

    static void reflect(Reflector<FlightModel>& r);

    // The helicopter this model flies: its transform and rigid body.
    void InitializeModel(Object& helicopter);
    void applyActions(const ActionList& codes);  // held until the next
    void step(float dt);

    float engineValue() const { return maxEngineForce > 0 ? engineForce / maxEngineForce : 0; }
    bool airborne() const { return groundDistance > restHeight + kGroundClearance; }
    bool asked(ActionCode c) const { return (held_ >> static_cast<int>(c)) & 1u; }

  private:
    void probeGround(const Object& heli);
    void tilt(float dt, float forward, float side);
    Handle<Object> heli_;
    Handle<RigidBody> body_;
    uint32_t held_ = 0;             // a bit per action code
    std::vector<RaycastHit> hits_;  // the ground probe's, kept
};

}  // namespace sky
