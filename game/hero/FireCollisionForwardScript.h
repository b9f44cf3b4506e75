#pragma once
// FireCollisionForwardScript: the hit handler on the collider of a fire-effect projectile. When a contact
// begins it hands it first to `CollisionHandler` (the projectile, which explodes), then:
//   "Vehicle": one hit towards the vehicle's destruction (its destructible part's `explode`);
//   "Enemy", "Enemy2", "robot": the costume's damage (costumes 1 and 2: 34, costume 3: 51, others none),
//   and the enemy freezes whatever the damage: its animator at quarter speed, its first skinned renderer
//   tinted blue, "isAttacked" set, and resumePlay 0.5 s later.
// resumePlay acts on `other`, the enemy hit last: two enemies hit within 0.5 s leave the first frozen.
#include "platform/engine/core/Component.h"

namespace sky {

class CollisionHandler;
class Collider;

class FireCollisionForwardScript : public Component {
    SKY_COMPONENT(FireCollisionForwardScript, Component)
  public:
    static constexpr float kFreezeTime = 0.5f;
    static constexpr float kFrozenSpeed = 0.25f;

    Handle<sky::CollisionHandler> CollisionHandler;  // the projectile this collider belongs to
    Handle<Object> other;
    int32_t hitCount = 0;

    static int costumeDamage(int costume);  // 34, 51 or 0

    static void reflect(Reflector<FireCollisionForwardScript>& r);

    void resumePlay();

    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(Collider& c) override;

  private:
    void hit(Object& o);
};

}  // namespace sky
