#pragma once
// HitTargets: how the hero's projectiles and powers reach what they hit, by the target's kind: a brawler
// ("Enemy"), a robot ("robot"), an AI character of the character kit ("Enemy2"), a vehicle's destructible
// part ("Vehicle"). A "robot" without a RobotController is a tracked target (a DestinationPoint that flies a
// path): a hit there is its spiderDamage. Each finds the target's component on the object hit or, for a part
// of a body, on the nearest ancestor that has one; a target without one takes nothing.
#include "platform/engine/core/Component.h"

namespace sky {

class DestroyGameObject;

struct HitTargets {
    // "Untagged", "Vehicle", "grap", "Grass", "Enemy", "Enemy2", "robot": what a projectile stops at.
    static bool stopsProjectile(const Object& o);
    static bool isEnemy(const Object& o);  // "Enemy", "Enemy2" or "robot"

    static void damageBrawler(Object& o, int amount);      // EnemyBrawler::Damage
    static void damageRobot(Object& o, int amount);        // the robot's Damage; a tracked target's hit
    static void damageAiCharacter(Object& o, int amount);  // the kit character's current health, lowered
    // Damage by the target's tag: brawler, AI character or robot; other tags take nothing.
    static void damageEnemy(Object& o, int amount);

    // The vehicle's destructible part: on the object or, with `upwards`, the nearest ancestor with one.
    static DestroyGameObject* destructible(Object& o, bool upwards);
};

}  // namespace sky
