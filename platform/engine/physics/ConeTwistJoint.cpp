/*
 * Builds Bullet's cone-twist constraint between two bodies, with the limits taken from the
 * component's reflected fields.
 */
#include "platform/engine/physics/ConeTwistJoint.h"

#include <btBulletDynamicsCommon.h>

#include <glm/trigonometric.hpp>

#include "platform/engine/physics/RigidBody.h"

namespace sky {

SKY_REGISTER(ConeTwistJoint)

void ConeTwistJoint::reflect(Reflector<ConeTwistJoint>& r) {
    r.field("swingSpan1", &ConeTwistJoint::swingSpan1)
        .field("swingSpan2", &ConeTwistJoint::swingSpan2)
        .field("twistSpan", &ConeTwistJoint::twistSpan);
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::make(btRigidBody& a, btRigidBody& b,
                                                        const btTransform& inA,
                                                        const btTransform& inB) const {
    auto c = std::make_unique<btConeTwistConstraint>(a, b, inA, inB);
    // Bullet takes radians while the fields hold degrees, so 45 becomes about 0.785. The limits
    // are read when make() runs; setting a field afterwards does not alter a constraint already
    // returned.
    c->setLimit(glm::radians(swingSpan1), glm::radians(swingSpan2), glm::radians(twistSpan));
    return c;
}

}  // namespace sky
