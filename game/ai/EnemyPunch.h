#pragma once
// EnemyPunch: one of a brawler's four limb hit boxes (a trigger on an object tagged "punch"). When the hero
// ("Player") walks into it while it is enabled, it hands `damage` to his character controller, leaves
// `hitParticle` where it struck, and then rests `waitTime` seconds before it can hit again. It hits only on
// entry, so one attack lands at most once unless the hero steps out and back in.
//
//   damage        what a hit does to the hero: amount and kind (scene settings "damageAmount", "damageKind")
//   hitParticle   the hit effect, copied at the hit box's position and rotation
//   waitTime      seconds between two hits of this box
//   attackCheck   a hit landed less than waitTime ago
#include "platform/engine/core/Component.h"
#include "platform/kits/character/Character.h"

namespace sky {

class EnemyPunch : public Component {
    SKY_COMPONENT(EnemyPunch, Component)
  public:
    Handle<Object> hitParticle;
    DamageRecord damage{10, "hit"};
    float waitTime = 0.5f;
    bool attackCheck = false;

    static void reflect(Reflector<EnemyPunch>& r);

    void reset();
    void onTriggerEnter(Collider& other) override;

  private:
    int damageAmount() const { return damage.amount; }
    void setDamageAmount(int v) { damage.amount = v; }
    std::string damageKind() const { return damage.kind; }
    void setDamageKind(std::string k) { damage.kind = std::move(k); }
};

}  // namespace sky
