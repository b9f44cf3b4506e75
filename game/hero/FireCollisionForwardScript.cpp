/*
 * Turns contacts of a projectile's collider into damage and a short freeze. Collisions and trigger
 * contacts both end in hit, which lets the projectile react first, then sorts the struck object by
 * tag. Enemies take the active costume's damage, are slowed and tinted, and are remembered in
 * `other` for the delayed resumePlay to release.
 */
#include "game/hero/FireCollisionForwardScript.h"

#include "game/ai/DestroyGameObject.h"
#include "game/hero/HitTargets.h"
#include "game/state/GameConstants.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/render3d/SkinnedMeshRenderer.h"
#include "platform/kits/fx/Fx.h"

namespace sky {

SKY_REGISTER(FireCollisionForwardScript)

namespace {

constexpr Vec4 kFrozenTint{0, 0, 1, 1};
constexpr Vec4 kNoTint{1, 1, 1, 1};

// The enemy's look while frozen: its machine's speed and its body's colour.
void tint(Object& o, float speed, Vec4 color) {
    if (Animator* a = o.getComponent<Animator>()) a->speed = speed;
    if (SkinnedMeshRenderer* body = o.getComponentInChildren<SkinnedMeshRenderer>(true))
        body->setColor(color);
}

}  // namespace

int FireCollisionForwardScript::costumeDamage(int costume) {
    if (costume == 1 || costume == 2) return 34;
    if (costume == 3) return 51;
    return 0;
}

void FireCollisionForwardScript::reflect(Reflector<FireCollisionForwardScript>& r) {
    using F = FireCollisionForwardScript;
    r.field("CollisionHandler", &F::CollisionHandler)
        .field("other", &F::other)
        .field("hitCount", &F::hitCount)
        .method("resumePlay", &F::resumePlay);
}

void FireCollisionForwardScript::onCollisionEnter(const Collision& c) {
    if (c.object) hit(*c.object);
}

void FireCollisionForwardScript::onTriggerEnter(Collider& c) {
    // Only solid colliders count, so passing through a trigger zone is no hit.
    if (!c.isTrigger()) hit(c.object());
}

void FireCollisionForwardScript::hit(Object& o) {
    // A handle, not the reference: the projectile's explosion may deactivate or spawn things.
    const Handle<Object> target(o);
    // The member has the same name as its class and hides it here, hence the qualified
    // sky::CollisionHandler.
    if (sky::CollisionHandler* h = CollisionHandler.get()) h->handleCollision(object(), o);
    Object* t = target.get();
    if (!t) return;
    if (t->compareTag("Vehicle")) {
        if (DestroyGameObject* d = HitTargets::destructible(*t, false)) d->explode();
        return;
    }
    if (!HitTargets::isEnemy(*t)) return;
    // Set only after the tag checks, so a vehicle or wall struck next does not replace the enemy
    // waiting to be released.
    other = target;
    if (const int damage = costumeDamage(GameConstants::activeCharacter); damage > 0)
        HitTargets::damageEnemy(*t, damage);
    // Looked up again in case the damage destroyed the enemy.
    if (Object* still = target.get()) {
        tint(*still, kFrozenSpeed, kFrozenTint);
        if (Animator* a = still->getComponent<Animator>()) a->setBool("isAttacked", true);
    }
    invoke(&FireCollisionForwardScript::resumePlay, kFreezeTime);
}

void FireCollisionForwardScript::resumePlay() {
    // Puts back fixed values, speed 1 and white, not those from before the hit.
    if (Object* o = other.get()) tint(*o, 1.f, kNoTint);
}

}  // namespace sky
