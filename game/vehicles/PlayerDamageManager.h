#pragma once
// PlayerDamageManager: the player helicopter's hit points, which also drop by `GroundDamage` every time
// ground (a collider tagged "Ground") comes into its trigger volume.
#include "game/vehicles/DamageManager.h"

namespace sky {

class PlayerDamageManager : public DamageManager {
    SKY_COMPONENT(PlayerDamageManager, DamageManager)
  public:
    int32_t GroundDamage = 50;

    static void reflect(Reflector<PlayerDamageManager>& r);

    void onTriggerEnter(Collider& other) override;
};

}  // namespace sky
