/*
 * Forwards a damage message, amount unchanged, to the DamageManager in target; while target yields
 * none, the hit is dropped.
 */
#include "game/vehicles/DamageRelay.h"

#include "game/vehicles/DamageManager.h"

namespace sky {

SKY_REGISTER(DamageRelay)

void DamageRelay::reflect(Reflector<DamageRelay>& r) {
    r.field("target", &DamageRelay::target).method("ApplyDamage", &DamageRelay::ApplyDamage);
}

void DamageRelay::ApplyDamage(int damage) {
    if (DamageManager* dm = target.get()) dm->ApplyDamage(damage);
}

}  // namespace sky
