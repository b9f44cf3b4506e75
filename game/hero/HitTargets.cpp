#include "game/hero/HitTargets.h"

#include "game/ai/EnemyBrawler.h"
#include "platform/engine/core/Component.h"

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

void HitTargets::damageRobot(Object& o, int amount) {
    // The robot's own Damage keeps its hit lock and death; the nearest object that has one takes it.
    for (Object* p = &o; p; p = p->parent())
        if (p->sendMessage("Damage", Value(amount)) > 0) return;
}

void HitTargets::damageAiCharacter(Object& o, int amount) {
    for (Object* p = &o; p; p = p->parent())
        if (p->sendMessage("loseHealth", Value(amount)) > 0) return;
}

void HitTargets::damageEnemy(Object& o, int amount) {
    if (o.compareTag("Enemy"))
        damageBrawler(o, amount);
    else if (o.compareTag("Enemy2"))
        damageAiCharacter(o, amount);
    else if (o.compareTag("robot"))
        damageRobot(o, amount);
}

bool HitTargets::destroyVehicle(Object& o, std::string_view operation, bool upwards) {
    for (Object* p = &o; p; p = upwards ? p->parent() : nullptr)
        if (p->sendMessage(operation) > 0) return true;
    return false;
}

}  // namespace sky
