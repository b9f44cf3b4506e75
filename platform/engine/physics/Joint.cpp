/*
 * Registers a joint with its scene's physics world when enabled and takes it out when disabled or
 * destroyed.
 */
#include "platform/engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/core/Log.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

SKY_REGISTER(Joint)

Joint::Joint() = default;

Joint::~Joint() {
    // Covers a joint destroyed while world_ is still set, so the world is not left with a pointer
    // to it.
    if (world_) world_->removeJoint(*this);
}

void Joint::reflect(Reflector<Joint>& r) {
    r.field("connectedBody", &Joint::connectedBody)
        .field("anchor", &Joint::anchor)
        .field("axis", &Joint::axis)
        .property("joined", &Joint::joined, &Joint::refuseJoined);
}

// Stands in as the setter of the `joined` property and stores nothing. It warns only on a created
// joint and only when the value differs from the present state.
void Joint::refuseJoined(bool on) {
    if (created() && on != joined()) Log::warning(object().name() + ": Joint.joined is read-only");
}

void Joint::onEnable() {
    PhysicsWorld::of(scene()).addJoint(*this);
}

void Joint::onDisable() {
    if (world_) world_->removeJoint(*this);
}

}  // namespace sky
