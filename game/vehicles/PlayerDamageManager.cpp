/*
 * Costs GroundDamage points once per entry of a collider tagged "Ground"; staying inside adds
 * nothing here.
 */
#include "game/vehicles/PlayerDamageManager.h"

#include "platform/engine/physics/Collider.h"

namespace sky {

SKY_REGISTER(PlayerDamageManager)

void PlayerDamageManager::reflect(Reflector<PlayerDamageManager>& r) {
    r.field("GroundDamage", &PlayerDamageManager::GroundDamage);
}

void PlayerDamageManager::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("Ground")) ApplyDamage(GroundDamage);
}

}  // namespace sky
