#pragma once
// DamageBase: what hurts on impact: the effect template spawned where it goes off and the amount it deals.
#include "game/vehicles/BaseWeapon.h"

namespace sky {

class DamageBase : public BaseWeapon {
    SKY_COMPONENT(DamageBase, BaseWeapon)
  public:
    Handle<Object> Effect;
    int32_t Damage = 20;

    DamageBase() = default;
    explicit DamageBase(Spare s) : BaseWeapon(std::move(s)) {}

    static void reflect(Reflector<DamageBase>& r);
};

}  // namespace sky
