#pragma once
// DamageRelay: passes "ApplyDamage" that reaches its object on to the hit points kept elsewhere. The
// helicopter's body takes the hits, while its hit points sit on its armour, a child of their own: at 0 the
// armour goes, not the helicopter with the hero aboard.
#include "platform/engine/core/Component.h"

namespace sky {

class DamageManager;

class DamageRelay : public Component {
    SKY_COMPONENT(DamageRelay, Component)
  public:
    Handle<DamageManager> target;

    static void reflect(Reflector<DamageRelay>& r);

    void ApplyDamage(int damage);
};

}  // namespace sky
