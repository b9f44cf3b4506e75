#pragma once
// ConeTwistJoint: a ball joint whose axis may swing inside a cone and twist a little about itself, as a
// shoulder, a hip or a neck does.
#include "platform/engine/physics/Joint.h"

namespace sky {

class ConeTwistJoint : public Joint {
    SKY_COMPONENT(ConeTwistJoint, Joint)
  public:
    static void reflect(Reflector<ConeTwistJoint>& r);
    float swingSpan1 = 45;  // degrees the axis may swing about the frame's z
    float swingSpan2 = 45;  // and about the frame's y
    float twistSpan = 20;   // degrees of twist about the axis itself

  protected:
    std::unique_ptr<btTypedConstraint> make(btRigidBody& a, btRigidBody& b, const btTransform& inA,
                                            const btTransform& inB) const override;
};

}  // namespace sky
