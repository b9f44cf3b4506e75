#pragma once
// Broadphase: Bullet's two-tree broadphase (moving bodies in one tree, resting and static ones in the other)
// with two changes for a city full of traffic:
//   - a moving body's box in the tree reaches ahead along its own motion of the last step (a few steps'
//     worth, axis by axis), so the tree is re-sorted round it and its new neighbours looked for every few
//     steps, not every step (by at most its own size); a car rolling on its springs does not reach down
//     into the road it drives on;
//   - the resting tree is rebuilt whole once many bodies have come into it at once (a scene loaded, a
//     crowd parked), instead of being left to a few local repairs a step;
//   - box queries (every car's sensors and wheels, every step) walk the trees testing both children of a
//     node before going down, inlined here rather than through the library's generic walk.
// A body's exact box (the proxy's) is still what pairs and queries compare with.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace sky {

class Broadphase final : public btDbvtBroadphase {
  public:
    static constexpr float kStepsAhead = 8;  // how far ahead a moving box reaches, in steps of its motion

    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    // Every proxy whose tree box overlaps the box, in both trees (the callback compares exact boxes).
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;

  private:
    void findPairs(btDbvtProxy& p);

    int restingSeen_ = 0;  // leaves of the resting tree at its last rebuild
};

}  // namespace sky
