#pragma once
// RigidBody: puts its object under physics. Its own solid colliders and those of its children (down to the
// next body) make its shape; the object's transform follows the body after every step. A kinematic body
// is moved by code (movePosition / moveRotation for a swept move in the next step, or the transform for a
// teleport) and pushes dynamic bodies without being pushed. Values live in Bullet once the body is in the
// world; set before that they wait.
//
// Units: velocity in units per second, angularVelocity in radians per second (world axes), forces in
// mass units times units per second squared. Drag slows by that fraction per second (exponential).
#include <memory>
#include <vector>

#include "platform/engine/core/Component.h"

class btRigidBody;

namespace sky {

class Collider;
class PhysicsWorld;
struct PhysicsActor;

enum class ForceMode {
    Force,          // mass * distance / time^2, over the next step
    Acceleration,   // distance / time^2, over the next step, whatever the mass
    Impulse,        // mass * distance / time, now
    VelocityChange  // distance / time, now, whatever the mass
};

class RigidBody : public Component {
    SKY_COMPONENT(RigidBody, Component)
  public:
    RigidBody();
    ~RigidBody() override;
    // A pooled copy's Bullet body (with its compound shape) and its lists' room, kept for the next copy.
    struct Spare {
        Spare();
        Spare(Spare&&) noexcept;
        ~Spare();
        std::unique_ptr<PhysicsActor> actor;
        std::vector<Collider*> triggers;
    };
    explicit RigidBody(Spare s);
    Spare takeSpare();
    static void reflect(Reflector<RigidBody>& r);

    // ---- settings
    float mass() const { return mass_; }
    void setMass(float m);  // clamped to at least 1e-4
    bool isKinematic() const { return kinematic_; }
    // Kinematic keeps the pose; back to dynamic it resumes with the velocity it had (or was given meanwhile).
    void setIsKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool freezeRotation() const { return freezeX_ && freezeY_ && freezeZ_; }
    void setFreezeRotation(bool on) { setRotationLocks(on, on, on); }
    void setRotationLocks(bool x, bool y, bool z);  // world axes the body may not turn about
    float drag() const { return drag_; }
    void setDrag(float d);
    // Kinematic with no collider, a dormant body stays out of Bullet: nothing can meet it, so nothing of it
    // needs simulating (a ragdoll's bones riding their animation cost the world nothing). It joins as soon
    // as it turns dynamic or gains a collider.
    bool dormantWhenKinematic() const { return dormantWhenKinematic_; }
    void setDormantWhenKinematic(bool on);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);

    // ---- state
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    Vec3 position() const;  // the object's pose
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;
    bool isSleeping() const;
    void wakeUp();
    void sleep();

    // ---- pushing (ignored while kinematic or out of the world)
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Pushes away from `centre`, scaled by 1 - d / radius where d is the distance to the body's nearest
    // collider point (nothing beyond the radius; radius 0: full strength everywhere). The push comes from
    // `upwardsModifier` below the centre, which lifts what it throws.
    void addExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    // Where the object should be after the next step: swept (pushing others) when kinematic, a jump
    // otherwise.
    void movePosition(Vec3 p);
    void moveRotation(Quat q);

    // The Bullet body, for vehicle kits (constraints, actions); null before the first enable. Mass, shape,
    // kind and flags stay this class's business.
    btRigidBody* bullet() const { return rb(); }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class Collider;
    friend class Joint;

    btRigidBody* rb() const;
    btRigidBody* pushable();  // the Bullet body, built and placed, when forces apply to it
    void applyMaterial();     // gravity, damping and locks onto the Bullet body
    float effectiveMass() const;

    float mass_ = 1;
    bool kinematic_ = false;
    bool useGravity_ = true;
    bool freezeX_ = false, freezeY_ = false, freezeZ_ = false;
    bool dormantWhenKinematic_ = false;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    Vec3 velocity_{0};  // kept here while kinematic or out of the world
    Vec3 angularVelocity_{0};

    // Kept by the world.
    PhysicsWorld* world_ = nullptr;
    bool registered_ = false;
    bool dirty_ = false;              // shape, mass or kind to rebuild before the next step or query
    bool kinematicInBullet_ = false;  // what the Bullet body was last built as
    bool movePending_ = false, turnPending_ = false;
    bool awake_ = true;  // moved in the last step (a body that fell asleep writes back once more)
    int index_ = -1;
    int depth_ = 0;  // in the hierarchy: parents write back before children
    std::unique_ptr<PhysicsActor> actor_;
    bool renewed_ = false;             // actor_ came from a pooled copy before it
    std::vector<Collider*> triggers_;  // standalone triggers riding on this body
    Vec3 lastPos_{0};                  // the object's pose as last seen or written
    Quat lastRot_{1, 0, 0, 0};
    Vec3 lastScale_{1};
    Vec3 movePos_{0};
    Quat moveRot_{1, 0, 0, 0};
    Vec3 stepVelocity_{0};  // as the current step began, for contact records
    uint32_t builds_ = 0;   // Bullet body rebuilt or taken out: joints on it are built again
    int joints_ = 0;        // constraints in the world that hold this body
};

}  // namespace sky
