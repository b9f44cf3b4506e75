#pragma once
// KickHitBox: the hero's kick, on a trigger collider beside his foot that the character controller shows
// for the length of a kick. Every "Enemy" it touches while shown (the collider's object or the nearest
// ancestor so tagged) hears "kickDamage" with `damage`, once per kick.
#include <array>
#include <string>

#include "platform/engine/core/Component.h"

namespace sky {

class KickHitBox : public Component {
    SKY_COMPONENT(KickHitBox, Component)
  public:
    int damage = 20;
    std::string enemyTag = "Enemy";

    static void reflect(Reflector<KickHitBox>& r) {
        r.field("damage", &KickHitBox::damage).field("enemyTag", &KickHitBox::enemyTag);
    }

    void onEnable() override { count_ = 0; }
    void onTriggerEnter(Collider& other) override;

  private:
    static constexpr int kMaxPerKick = 8;  // a kick lands on this many at most
    std::array<Handle<Object>, kMaxPerKick> hit_{};
    int count_ = 0;
};

}  // namespace sky
