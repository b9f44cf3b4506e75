#pragma once
// ChainDamage: when it first runs, it sends chain effects (`ChainObject`) from itself towards the objects of
// its target tags in front of it (`Direction`, a cosine) within `Distance`: going down each tag's list, an
// object gets a chain when it is nearer than every one before it, up to `NumberChain` + 1 chains in all.
// It deals no damage itself; the chain copies do what their own components do.
#include "game/vehicles/DamageBase.h"

namespace sky {

class ChainDamage : public DamageBase {
    SKY_COMPONENT(ChainDamage, DamageBase)
  public:
    Handle<Object> ChainObject;
    int32_t NumberChain = 5;
    int32_t Distance = 100;
    float Direction = 0.5f;

    ChainDamage() = default;
    explicit ChainDamage(Spare s) : DamageBase(std::move(s)) {}

    static void reflect(Reflector<ChainDamage>& r);

    void Initialize() override;
};

}  // namespace sky
