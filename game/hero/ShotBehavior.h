#pragma once
// ShotBehavior: a straight-flying shot or missile, `laserSpeed` units a second along its forward (moved by
// code through Flight). When a solid collider of a projectile's tags enters its trigger volume it is gone:
//   a plain shot vanishes, dealing nothing;
//   a missile blows up a vehicle's destructible part (the object's or its nearest ancestor's), deals 75
//   to a brawler and 101 to an AI character ("Enemy2"), nothing to a robot, and spawns `explosion` where it
//   is, with no parent.
// A plain shot entering an AI character is destroyed at once, before anything else. Other tags: nothing.
#include "platform/engine/core/Component.h"
#include "platform/kits/fx/Flight.h"

namespace sky {

class Collider;

class ShotBehavior : public Component {
    SKY_COMPONENT(ShotBehavior, Component)
  public:
    static constexpr int kBrawlerDamage = 75;
    static constexpr int kAiCharacterDamage = 101;
    static constexpr float kSweepRadius = 0.05f;

    float laserSpeed = 100;
    bool isMissile = false;
    Handle<Object> explosion;  // template

    static void reflect(Reflector<ShotBehavior>& r);

    void onFrame() override;
    void onTriggerEnter(Collider& other) override;

  private:
    Flight flight_;
    bool done_ = false;
};

}  // namespace sky
