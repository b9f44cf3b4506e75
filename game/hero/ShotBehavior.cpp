/*
 * Flies forward each frame and resolves its first contact with a solid collider that stops
 * projectiles. Plain shots just disappear, while missiles pick their damage by the target's tag
 * before exploding. Both end in destroy().
 */
#include "game/hero/ShotBehavior.h"

#include "game/ai/DestroyGameObject.h"
#include "game/hero/HitTargets.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/Collider.h"

namespace sky {

SKY_REGISTER(ShotBehavior)

void ShotBehavior::reflect(Reflector<ShotBehavior>& r) {
    r.field("laserSpeed", &ShotBehavior::laserSpeed)
        .field("isMissile", &ShotBehavior::isMissile)
        .field("explosion", &ShotBehavior::explosion);
}

void ShotBehavior::onFrame() {
    if (done_) return;
    flight_.advance(object(), object().forward() * (laserSpeed * Time::deltaTime()), kSweepRadius);
}

void ShotBehavior::onTriggerEnter(Collider& other) {
    if (done_ || other.isTrigger()) return;
    Object& o = other.object();
    if (!HitTargets::stopsProjectile(o)) return;
    // Marks the shot as spent before any damage, so a second overlap cannot hit again.
    done_ = true;
    if (o.compareTag("Enemy2") && !isMissile) {
        object().destroy();
        return;
    }
    if (isMissile) {
        if (o.compareTag("Vehicle")) {
            if (DestroyGameObject* d = HitTargets::destructible(o, true)) d->explodeMissile();
        } else if (o.compareTag("Enemy"))
            HitTargets::damageBrawler(o, kBrawlerDamage);
        else if (o.compareTag("Enemy2"))
            HitTargets::damageAiCharacter(o, kAiCharacterDamage);
        // Spawned for whatever stopped the missile, even a target that takes no damage, and before
        // destroy() while its own pose is at hand.
        if (const Object* fx = explosion.get())
            scene().instantiate(*fx, object().position(), object().rotation());
    }
    object().destroy();
}

}  // namespace sky
