/*
 * Turns the hero's contact with a limb box into damage, then mutes the box for a while.
 * onTriggerEnter sets attackCheck and the delayed reset clears it, apart from the brawler's own
 * opening and closing of the box.
 */
#include "game/ai/EnemyPunch.h"

#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Collider.h"

namespace sky {

SKY_REGISTER(EnemyPunch)

void EnemyPunch::reflect(Reflector<EnemyPunch>& r) {
    using P = EnemyPunch;
    r.field("hitParticle", &P::hitParticle)
        .property("damageAmount", &P::damageAmount, &P::setDamageAmount)
        .property("damageKind", &P::damageKind, &P::setDamageKind)
        .field("waitTime", &P::waitTime)
        .field("attackCheck", &P::attackCheck)
        .method("reset", &P::reset);
}

void EnemyPunch::reset() {
    attackCheck = false;
}

void EnemyPunch::onTriggerEnter(Collider& other) {
    if (!compareTag("punch") || attackCheck) return;
    Object& hero = other.object();
    if (!hero.compareTag("Player")) return;
    // The hero's capsule sits on his root; a collider on one of his parts reaches it through the parents.
    HeroController* controller = hero.getComponentInParent<HeroController>();
    if (!controller) return;
    // Set only once a controller is found, so a contact that does no damage does not start the
    // rest.
    attackCheck = true;
    controller->takeDamage(damage);
    if (const Object* fx = hitParticle.get())
        scene().instantiate(*fx, object().position(), object().rotation());
    invoke(&EnemyPunch::reset, waitTime);
}

}  // namespace sky
