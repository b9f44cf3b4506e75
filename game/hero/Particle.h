#pragma once
// Particle: a straight-flying projectile that explodes on the first solid thing of a projectile's tags it
// touches (HitTargets::stopsProjectile): 34 to a brawler, a robot or an AI character, a vehicle's
// destructible part blown up, `explosionSound` played, the projectile hidden at once and destroyed 2 s
// later. Anything else (the hero) it flies through.
//
// It flies `Speed` units a second along its forward, moved by code (Flight: never through a wall between
// two physics steps). Its collider is usually a trigger on a kinematic body, so it pushes nothing; a
// trigger's overlap with a solid collider counts as the collision.
#include "platform/engine/core/Component.h"
#include "platform/kits/fx/Flight.h"

namespace sky {

class AudioSource;
class Collider;

class Particle : public Component {
    SKY_COMPONENT(Particle, Component)
  public:
    static constexpr int kDamage = 34;
    static constexpr float kRemoveDelay = 2.f;
    static constexpr float kSweepRadius = 0.1f;

    Handle<AudioSource> explosionSound;
    float Speed = 100;

    static void reflect(Reflector<Particle>& r);

    void onFrame() override;
    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(Collider& other) override;

  private:
    void hit(Object& other);

    Flight flight_;
    bool done_ = false;  // it has exploded
};

}  // namespace sky
