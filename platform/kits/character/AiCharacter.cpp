#include "platform/kits/character/AiCharacter.h"

#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/nav/NavAgent.h"
#include "platform/engine/ui/Slider.h"

namespace sky {

SKY_REGISTER(AiCharacter)

namespace {

Animator* machine(const Component& c, std::string_view param) {
    Animator* a = c.getComponent<Animator>();
    return a && a->hasParameter(param) ? a : nullptr;
}

}  // namespace

void AiCharacter::reflect(Reflector<AiCharacter>& r) {
    using A = AiCharacter;
    r.field("health", &A::health)
        .field("maxHealth", &A::maxHealth)
        .field("target", &A::target)
        .field("detectDistance", &A::detectDistance)
        .field("attackDistance", &A::attackDistance)
        .field("attackInterval", &A::attackInterval)
        .property("attackAmount", &A::attackAmount, &A::setAttackAmount)
        .property("attackKind", &A::attackKind, &A::setAttackKind)
        .field("removeDelay", &A::removeDelay)
        .field("healthBar", &A::healthBar)
        .field("engaged", &A::engaged)
        .property("dead", &A::dead, &A::ignoreBool)
        .method("loseHealth", &A::loseHealth);
}

void AiCharacter::onStart() {
    if (!target) target = Handle<Object>(scene().findWithTag("Player"));
}

void AiCharacter::loseHealth(int amount) {
    if (dead_) return;
    health -= amount;
    engaged = true;
    if (Animator* a = machine(*this, "hit")) a->setTrigger("hit");
    if (health <= kDeadAtOrBelow) die();
}

void AiCharacter::die() {
    dead_ = true;
    showHealth();
    if (NavAgent* agent = getComponent<NavAgent>()) agent->setStopped(true);
    if (Animator* a = machine(*this, "moving")) a->setBool("moving", false);
    if (Animator* a = machine(*this, "dead")) a->setBool("dead", true);
    object().sendMessage("OnCharacterDead");
    object().destroy(removeDelay);
}

void AiCharacter::showHealth() {
    if (Slider* bar = healthBar.get())
        if (bar->value() != static_cast<float>(health)) bar->setValue(static_cast<float>(health));
}

void AiCharacter::onFrame() {
    if (dead_) return;
    showHealth();
    if (health <= kDeadAtOrBelow) {  // lowered through the field
        die();
        return;
    }
    Object* hero = target.get();
    if (!hero) return;
    const Vec3 at = hero->position();
    const float d = glm::distance(object().position(), at);
    if (d <= detectDistance) engaged = true;
    if (!engaged) return;
    NavAgent* agent = getComponent<NavAgent>();
    const bool close = d <= attackDistance;
    if (agent) {
        agent->setStoppingDistance(attackDistance);
        agent->setDestination(at);
    }
    if (Animator* a = machine(*this, "moving")) a->setBool("moving", !close);
    if (!close) return;
    // Within reach the agent has stopped turning it: face him for the blow.
    object().setRotation(
        turnFlatTowards(object().rotation(), object().position(), at, 10 * Time::deltaTime()));
    if (Time::time() < nextAttack_) return;
    HeroController* kit = hero->getComponentInParent<HeroController>();
    if (!kit || kit->dead()) return;
    strike(*kit);
}

void AiCharacter::strike(HeroController& hero) {
    nextAttack_ = Time::time() + attackInterval;
    if (Animator* a = machine(*this, "attack")) a->setTrigger("attack");
    hero.takeDamage(attackDamage);
}

}  // namespace sky
