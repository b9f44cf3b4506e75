#pragma once
// HingeJoint: turns about one pin only, between two limits, as a knee or an elbow does.
#include "platform/engine/physics/Joint.h"

namespace sky {

class HingeJoint : public Joint {
    SKY_COMPONENT(HingeJoint, Joint)
  public:
    static void reflect(Reflector<HingeJoint>& r);
    bool useLimits = true;
    float lowerLimit = -90;  // degrees about the pin, from the rest pose
    float upperLimit = 90;

  protected:
    std::unique_ptr<btTypedConstraint> make(btRigidBody& a, btRigidBody& b, const btTransform& inA,
                                            const btTransform& inB) const override;
    int pinAxis() const override { return 2; }  // Bullet's hinges turn about their frames' z
};

}  // namespace sky
