#pragma once
// AiCharacter: an enemy character of the character kit (tagged "Enemy2"). It notices its target (the
// scene's "Player" unless set) within `detectDistance`, or when hurt, and then never lets him go: it runs
// after him on the navigation mesh with the NavAgent beside it, and within `attackDistance` strikes him
// every `attackInterval` seconds, handing `attackDamage` to his HeroController.
//
// Health is the kit's `health` value: loseHealth(n) lowers it, and so may anyone writing the field; at 1
// or below the character dies (noticed at once through loseHealth, else in its next frame): it stops,
// plays its death ("dead"), tells its own object "OnCharacterDead" for the game to count, and is removed
// `removeDelay` seconds later. Hits on the dead do nothing. `healthBar`, when set, shows the health.
//
// Animator parameters it writes when the machine has them: bools "moving", "dead"; triggers "attack",
// "hit".
#include "platform/engine/core/Component.h"
#include "platform/kits/character/HeroController.h"

namespace sky {

class Slider;

class AiCharacter : public Component {
    SKY_COMPONENT(AiCharacter, Component)
  public:
    static constexpr int kDeadAtOrBelow = 1;

    int health = 100;
    int maxHealth = 100;
    Handle<Object> target;
    float detectDistance = 15;
    float attackDistance = 1.6f;
    float attackInterval = 1.5f;
    DamageRecord attackDamage{8, "hit"};
    float removeDelay = 6;
    Handle<Slider> healthBar;  // shows `health`
    bool engaged = false;

    static void reflect(Reflector<AiCharacter>& r);

    void loseHealth(int amount);
    bool dead() const { return dead_; }

    void onStart() override;
    void onFrame() override;

  private:
    void die();
    void showHealth();
    void strike(HeroController& hero);
    int attackAmount() const { return attackDamage.amount; }
    void setAttackAmount(int v) { attackDamage.amount = v; }
    std::string attackKind() const { return attackDamage.kind; }
    void setAttackKind(std::string k) { attackDamage.kind = std::move(k); }
    void ignoreBool(bool) {}

    bool dead_ = false;
    float nextAttack_ = 0;  // game time of the next strike it may make
};

}  // namespace sky
