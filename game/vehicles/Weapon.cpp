/*
 * Registers the weapon's reflected members and takes a shot's target from its orders.
 */
#include "game/vehicles/Weapon.h"

namespace sky {

SKY_REGISTER(Weapon)

void Weapon::reflect(Reflector<Weapon>& r) {
    using W = Weapon;
    r.field("WeaponType", &W::WeaponType)
        .field("RigidbodyProjectile", &W::RigidbodyProjectile)
        .property("Target", &W::targetHandle, &W::setTargetHandle)
        .method("Processing", &W::Processing)
        .method("PhysicsProcessing", &W::PhysicsProcessing);
}

void Weapon::launched(const ShotOrders& orders) {
    BaseWeapon::launched(orders);
    // Goes through the virtual setter, so subclasses can react; orders without a target leave
    // `target_` alone.
    if (orders.target) setTarget(orders.target.get());
}

}  // namespace sky
