#pragma once
// RayGroup: several rays cast from one place in one physics step, such as a car's sensor fan. What lies
// around the place is gathered once from the broadphase (a box, a layer mask, triggers or not); each ray is
// then tested against what was gathered only, with the same answer as Physics::raycast gives for a ray
// inside the box. A crowded box (more than kMax colliders' objects) leaves every ray to Physics::raycast.
//
//   gather    the box and the filter, after the scene's moved transforms are taken in
//   raycast   the closest hit along a ray inside the box, as Physics::raycast
#include "platform/engine/physics/Physics.h"

class btCollisionObject;

namespace sky {

class PhysicsWorld;

class RayGroup {
  public:
    static constexpr int kMax = 32;

    void gather(Vec3 lo, Vec3 hi, int layerMask = Physics::kDefaultRaycastLayers,
                QueryTriggers triggers = QueryTriggers::Ignore);
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) const;

    int count() const { return count_; }
    bool crowded() const { return crowded_; }

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // of the scene at the last gather; null: nothing gathered
    const btCollisionObject* near_[kMax] = {};
    int count_ = 0;
    bool crowded_ = false;
    int mask_ = Physics::kDefaultRaycastLayers;
    QueryTriggers triggers_ = QueryTriggers::Ignore;
};

}  // namespace sky
