#pragma once
// Damage: a projectile's blow. On its first valid contact (not with its owner, nothing of `IgnoreTag`,
// nothing of its own tag) it sends "ApplyDamage" with its amount to what it hit, or, when `Explosive`, to
// every collider within `ExplosionRadius` with a push; then its effect appears and the projectile is gone.
// With `TimeActive` above 0, or `HitedActive` off, it also goes off by itself that long after its start.
#include <vector>

#include "game/vehicles/DamageBase.h"

namespace sky {

class Collider;

class Damage : public DamageBase {
    SKY_COMPONENT(Damage, DamageBase)
  public:
    static constexpr float kEffectLife = 3;
    static constexpr float kUpwards = 3;  // the push's lift

    bool Explosive = false;
    float ExplosionRadius = 20;
    float ExplosionForce = 1000;
    bool HitedActive = true;
    float TimeActive = 0;
    float timetemp = 0;

    struct Spare {
        BaseWeapon::Spare base;
        std::vector<Collider*> inRange;
    };
    Damage() { DamageBase::Damage = 20; }
    explicit Damage(Spare s);
    Spare takeSpare();

    static void reflect(Reflector<Damage>& r);

    void Initialize() override;
    void launched(const ShotOrders& orders) override;
    void Active();
    void ExplosionDamage();
    void NormalDamage(Object* obj);
    void SetDemage(Object* obj);

    void onFrame() override;
    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(Collider& other) override;

  private:
    void ignoreOwner();
    std::vector<Collider*> inRange_;
};

}  // namespace sky
