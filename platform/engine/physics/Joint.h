#pragma once
// Joint: ties the RigidBody on its object to `connectedBody` at a pivot, the object's origin moved by
// `anchor` (in the object's space). ConeTwistJoint and HingeJoint say how far the pair may turn about it.
// `axis` (object space) is the joint's main axis: the twist axis of a cone, the hinge's pin.
//
// The world builds the Bullet constraint once both bodies are in it and at least one of them is dynamic,
// from the pose they have then: that pose is the joint's rest. Two kinematic bodies need no constraint, so
// a ragdoll riding its animation costs nothing here until it is handed to physics. The pair does not
// collide with each other while joined (overlapping limb shapes at a joint would push it apart).
//
// ConeTwistJoint and HingeJoint are the kinds there are.
#include <memory>

#include "platform/engine/core/Component.h"

class btRigidBody;
class btTypedConstraint;
class btTransform;

namespace sky {

class PhysicsWorld;
class RigidBody;

class Joint : public Component {
    SKY_COMPONENT(Joint, Component)
  public:
    Joint();
    ~Joint() override;
    static void reflect(Reflector<Joint>& r);

    Handle<RigidBody> connectedBody;
    Vec3 anchor{0};
    Vec3 axis{1, 0, 0};

    bool joined() const { return constraint_ != nullptr; }  // a constraint is in the world now

    void onEnable() override;
    void onDisable() override;

  protected:
    // The constraint between the two bodies, given the pivot frame in each body's Bullet frame.
    virtual std::unique_ptr<btTypedConstraint> make(btRigidBody& a, btRigidBody& b, const btTransform& inA,
                                                    const btTransform& inB) const = 0;
    // The frame whose x axis (or z, for a hinge) is `axis`, in the object's space.
    virtual int pinAxis() const { return 0; }

  private:
    friend class PhysicsWorld;
    void refuseJoined(bool on);
    PhysicsWorld* world_ = nullptr;
    bool registered_ = false;
    int index_ = -1;
    std::unique_ptr<btTypedConstraint> constraint_;
    RigidBody* bodyA_ = nullptr;  // what the constraint was built between, and when
    RigidBody* bodyB_ = nullptr;
    uint32_t buildA_ = 0, buildB_ = 0;
};

}  // namespace sky
