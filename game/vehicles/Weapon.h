#pragma once
// Weapon: a weapon with a type and a target, and hooks for every frame (`Processing`) and every physics
// step (`PhysicsProcessing`) that weapons fill in. `Target` is a property, so a class may act on it being
// set (the missile raises its follow alarm).
#include "game/vehicles/BaseWeapon.h"

namespace sky {

class Weapon : public BaseWeapon {
    SKY_COMPONENT(Weapon, BaseWeapon)
  public:
    sky::WeaponType WeaponType = sky::WeaponType::Standard;
    bool RigidbodyProjectile = false;

    Weapon() = default;
    explicit Weapon(Spare s) : BaseWeapon(std::move(s)) {}

    static void reflect(Reflector<Weapon>& r);

    Object* Target() const { return target_.get(); }
    virtual void setTarget(Object* t) { target_ = t; }

    virtual void Processing() {}
    virtual void PhysicsProcessing() {}

    void launched(const ShotOrders& orders) override;
    void onFrame() override { Processing(); }
    void onPhysicsStep() override { PhysicsProcessing(); }

  protected:
    Handle<Object> target_;

  private:
    Handle<Object> targetHandle() const { return target_; }
    void setTargetHandle(Handle<Object> t) { setTarget(t.get()); }
};

}  // namespace sky
