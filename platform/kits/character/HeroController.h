#pragma once
// HeroController: the hero's third-person character controller. The hero is a dynamic capsule with its
// rotation locked (RigidBody + CapsuleCollider), moved by setting its
// velocity every physics step from the "Horizontal" / "Vertical" axes, relative to `camera` (flattened),
// or to his own facing without one (turning towards the movement needs the camera). Ground probes under the
// feet give standing, slopes and steps; Bullet's capsule keeps him out of walls. A kinematic body belongs to
// someone else (the rope): hands off then.
//
//   walkSpeed        units per second at full stick; the stick's length scales it (walk below half, run)
//   sprint           the animator's "InputMagnitude" above 1 when the frame begins (the game writes 1.5
//                    while sprinting) multiplies the speed by that value
//   strafe           turn along the camera instead of towards the movement (the game's isStafing)
//   jumpSpeed        upward speed of a jump ("A" went down while standing)
//   stepHeight       ledges up to this height are stepped onto
//   maxSlope         steeper ground (degrees) is a wall: no walking up it
//   health, maxHealth, takeDamage(n): current and maximum hit points; each accepted hit is recorded
//                    (lastDamage: amount and kind) and plays the hit reaction (trigger "hit")
//   kick             button "kick" while standing: trigger "kick" and the kick hit box (a child object with
//                    a KickHitBox) shown for kickTime seconds
//
// Animator parameters it writes when the machine has them: floats "InputMagnitude", "InputVertical",
// bools "grounded", "kinematic" (the rope holds the body), "dead"; triggers "jump", "hit", "kick".
// Death (health reaching 0 by any means, noticed at the latest in the next frame): no more moving, "dead",
// then the message "OnDeathAnimation" to the hero's own object for the game to act on.
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/physics/Physics.h"

namespace sky {

class Animator;
class CapsuleCollider;
class RigidBody;

struct DamageRecord {
    int amount = 0;
    std::string kind;  // "hit", "fire", "laser", ...
};

class HeroController : public Component {
    SKY_COMPONENT(HeroController, Component)
  public:
    int health = 100;
    int maxHealth = 100;
    float walkSpeed = 4;
    float jumpSpeed = 5;
    float turnSpeed = 720;  // degrees per second
    float stepHeight = 0.35f;
    float maxSlope = 45;
    float kickTime = 0.35f;
    bool strafe = false;
    Handle<Object> camera;
    Handle<Object> kickHitBox;
    DamageRecord lastDamage;
    int damageCount = 0;  // hits accepted since the start

    static constexpr float kWalkBelow = 0.5f;  // stick length under which the hero walks
    static constexpr float kGroundSkin = 0.08f;

    static void reflect(Reflector<HeroController>& r);

    void takeDamage(int amount);
    void takeDamage(const DamageRecord& d);
    void kick();
    void endKick();
    bool dead() const { return dead_; }
    bool grounded() const { return grounded_; }
    int lastDamageAmount() const { return lastDamage.amount; }
    std::string lastDamageKind() const { return lastDamage.kind; }
    Vec3 groundNormal() const { return groundNormal_; }

    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;

  private:
    // Read-only properties for the console: writes are refused by doing nothing.
    void setGroundedIgnored(bool) {}
    void setIntIgnored(int) {}
    void setStringIgnored(std::string) {}
    void die();
    Vec2 stick() const;
    Vec3 wishDirection(Vec2 in) const;  // world, flat; length of the stick
    void probeGround();
    bool stepUp(Vec3 dir, float dt);
    void turn(Vec3 dir, float dt);
    float footRadius() const;
    Vec3 feet() const;  // the capsule's lowest point, standing
    int probeMask() const;

    bool dead_ = false;
    bool walking_ = false;  // a body was given walking velocity last step
    bool grounded_ = false;
    bool kicking_ = false;
    bool jumpPending_ = false;  // "A" seen by a frame, for the next physics step
    float sprint_ = 1;          // from the animator at the frame's start
    // Siblings the frame and the step use, found at the start; hits, kicks and death, which are rare, look
    // them up then, so a part added later still hears those.
    Handle<Animator> anim_;
    Handle<RigidBody> body_;
    Handle<CapsuleCollider> capsule_;
    Vec3 groundNormal_{0, 1, 0};
};

}  // namespace sky
