/*
 * Exposes the effect and the amount to reflection under their member names.
 */
#include "game/vehicles/DamageBase.h"

namespace sky {

SKY_REGISTER(DamageBase)

void DamageBase::reflect(Reflector<DamageBase>& r) {
    r.field("Effect", &DamageBase::Effect).field("Damage", &DamageBase::Damage);
}

}  // namespace sky
