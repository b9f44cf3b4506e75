#pragma once
// DamageManager: hit points. "ApplyDamage" with an amount (the message every weapon sends) plays one of
// its hit sounds, takes the amount off `HP` within 0 and the starting hit points, tells `OnHPChanged` the
// fraction left and, at 0, dies: its effect appears, the object is removed and "OnDead" goes to it.
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Event.h"

namespace sky {

class DamageManager : public Component {
    SKY_COMPONENT(DamageManager, Component)
  public:
    std::vector<std::string> HitSound;
    Handle<Object> Effect;
    int32_t HP = 100;
    int32_t _fullHP = 0;
    Event<float> OnHPChanged;

    static void reflect(Reflector<DamageManager>& r);

    void ApplyDamage(int damage);
    float GetHPPercentValue() const;
    void Dead();
    bool dead() const { return dead_; }

    void onStart() override;

  private:
    void takeFullHP();
    bool fullTaken_ = false;
    bool dead_ = false;
};

}  // namespace sky
