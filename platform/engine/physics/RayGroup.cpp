/*
 * Gathers the collision objects near a place once, through the scene's PhysicsWorld, and answers
 * later rays from that set, with the mask and trigger setting of the last gather.
 */
#include "platform/engine/physics/RayGroup.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sky {

void RayGroup::gather(Vec3 lo, Vec3 hi, int layerMask, QueryTriggers triggers) {
    mask_ = layerMask;
    triggers_ = triggers;
    count_ = 0;
    crowded_ = false;
    Scene* s = Engine::scene();
    world_ = s ? s->findSystem<PhysicsWorld>() : nullptr;
    if (world_) world_->gatherNear(*this, lo, hi);
}

bool RayGroup::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) const {
    Scene* s = Engine::scene();
    PhysicsWorld* w = s ? s->findSystem<PhysicsWorld>() : nullptr;
    if (!w) return false;
    // A world other than the gathered one makes the gathered pointers unusable, so the full query
    // answers, as it does before a first gather.
    if (crowded_ || w != world_) return w->raycast(origin, direction, maxDistance, &hit, mask_, triggers_);
    return w->raycastAmong(*this, origin, direction, maxDistance, hit);
}

}  // namespace sky
