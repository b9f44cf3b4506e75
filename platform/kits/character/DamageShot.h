#pragma once
// DamageShot: a shot that flies straight along its forward at `speed` and hands its damage record to the
// character it meets (the hero's HeroController takes it). Each physics step it sweeps a ray over the
// way it goes this step, so a fast shot cannot pass through a thin body. Colliders of objects tagged
// `ignoreTag` (or below one: the shooter's own body) and triggers let it pass; any other solid stops it:
// the shot hides itself and waits for whoever spawned it to remove it.
//
//   speed         units per second
//   damage        what a hit does: amount and kind (scene settings "damageAmount", "damageKind")
//   ignoreTag     the shooter's kind ("robot"): its bodies neither take the shot nor stop it
//   range         it hides after flying this far
//   hits          characters it has damaged (0 or 1)
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kits/character/HeroController.h"

namespace sky {

class DamageShot : public Component {
    SKY_COMPONENT(DamageShot, Component)
  public:
    float speed = 30;
    DamageRecord damage{5, "laser"};
    std::string ignoreTag = "robot";
    float range = 120;
    int hits = 0;

    static void reflect(Reflector<DamageShot>& r);

    void onEnable() override;
    void onPhysicsStep() override;

  private:
    int damageAmount() const { return damage.amount; }
    void setDamageAmount(int v) { damage.amount = v; }
    std::string damageKind() const { return damage.kind; }
    void setDamageKind(std::string k) { damage.kind = std::move(k); }
    bool ignored(const Object& o) const;

    static constexpr int kMaxPasses = 4;       // bodies of the shooter a step may pass through
    static constexpr float kPassSkin = 0.01f;  // cast on from this far beyond a passed body

    float flown_ = 0;
};

}  // namespace sky
