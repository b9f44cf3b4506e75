/*
 * Sorts hit objects by tag and passes damage to the component that takes it. The tag is read on
 * the object itself while the component is searched for up the hierarchy, so damageEnemy ignores a
 * limb without an enemy tag even when its parent has one.
 */
#include "game/hero/HitTargets.h"

#include "game/ai/DestroyGameObject.h"
#include "game/ai/EnemyBrawler.h"
#include "game/ai/RobotController.h"
#include "game/hero/DestinationPoint.h"
#include "platform/engine/core/Component.h"
#include "platform/kits/character/Character.h"

namespace sky {

bool HitTargets::stopsProjectile(const Object& o) {
    return o.compareTag("Untagged") || o.compareTag("Vehicle") || o.compareTag("grap") ||
           o.compareTag("Grass") || isEnemy(o);
}

bool HitTargets::isEnemy(const Object& o) {
    return o.compareTag("Enemy") || o.compareTag("Enemy2") || o.compareTag("robot");
}

void HitTargets::damageBrawler(Object& o, int amount) {
    if (EnemyBrawler* e = o.getComponentInParent<EnemyBrawler>()) e->Damage(amount);
}

// RobotController is looked for first, through all the ancestors; a DestinationPoint counts only
// when there is none, and then amount is not used.
void HitTargets::damageRobot(Object& o, int amount) {
    if (RobotController* r = o.getComponentInParent<RobotController>())
        r->Damage(amount);
    else if (DestinationPoint* t = o.getComponentInParent<DestinationPoint>())
        t->spiderDamage();  // a tracked target: its bar loses the same share whatever hits it
}

void HitTargets::damageAiCharacter(Object& o, int amount) {
    if (AiCharacter* a = o.getComponentInParent<AiCharacter>()) a->loseHealth(amount);
}

void HitTargets::damageEnemy(Object& o, int amount) {
    if (o.compareTag("Enemy"))
        damageBrawler(o, amount);
    else if (o.compareTag("Enemy2"))
        damageAiCharacter(o, amount);
    else if (o.compareTag("robot"))
        damageRobot(o, amount);
}

// Returns null when no such component is found, so callers must test the result. No tag is checked
// here.
DestroyGameObject* HitTargets::destructible(Object& o, bool upwards) {
    return upwards ? o.getComponentInParent<DestroyGameObject>() : o.getComponent<DestroyGameObject>();
}

}  // namespace sky
