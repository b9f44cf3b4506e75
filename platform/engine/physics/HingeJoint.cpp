/*
 * Builds Bullet's hinge constraint between two bodies from the component's reflected fields.
 */
#include "platform/engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include <glm/trigonometric.hpp>

#include "platform/engine/physics/RigidBody.h"

namespace sky {

SKY_REGISTER(HingeJoint)

void HingeJoint::reflect(Reflector<HingeJoint>& r) {
    r.field("useLimits", &HingeJoint::useLimits)
        .field("lowerLimit", &HingeJoint::lowerLimit)
        .field("upperLimit", &HingeJoint::upperLimit);
}

std::unique_ptr<btTypedConstraint> HingeJoint::make(btRigidBody& a, btRigidBody& b, const btTransform& inA,
                                                    const btTransform& inB) const {
    auto c = std::make_unique<btHingeConstraint>(a, b, inA, inB);
    // Limits are converted from degrees to radians, so -90 becomes about -1.571. Without
    // useLimits, setLimit is not called and the constraint keeps Bullet's own defaults.
    if (useLimits) c->setLimit(glm::radians(lowerLimit), glm::radians(upperLimit));
    return c;
}

}  // namespace sky
