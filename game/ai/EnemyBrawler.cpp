/*
 * Runs a brawler as a chase repeated each frame, with delayed calls for whatever takes time.
 * onFrame measures the distance, turns and steers, and when close schedules attackPlayer, which
 * opens one limb box and schedules its closing. Damage and kickDamage lower the same health and
 * reach death through dieOnce. The frame and the delayed calls share three flags: playerDetected
 * switches the chase on, attackCheck marks an attack still to come, and damageCheck marks the
 * short time after a hit.
 */
#include "game/ai/EnemyBrawler.h"

#include <cmath>

#include "game/flow/GamePlayManager.h"
#include "game/hero/MyLookAt.h"
#include "game/state/GameConstants.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/nav/NavAgent.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/ui/Slider.h"

namespace sky {

SKY_REGISTER(EnemyBrawler)

void EnemyBrawler::reflect(Reflector<EnemyBrawler>& r) {
    using E = EnemyBrawler;
    r.field("isNavMesh", &E::isNavMesh)
        .field("gpm", &E::gpm)
        .field("currentHealth", &E::currentHealth)
        .field("player", &E::player)
        .field("distance", &E::distance)
        .field("stopDistance", &E::stopDistance)
        .field("detectionDistance", &E::detectionDistance)
        .field("playerDetected", &E::playerDetected)
        .field("isDead", &E::isDead)
        .field("deathSound", &E::deathSound)
        .field("hitSound", &E::hitSound)
        .field("anim", &E::anim)
        .field("healthBar", &E::healthBar)
        .field("leftPunchCollider", &E::leftPunchCollider)
        .field("rightPunchCollider", &E::rightPunchCollider)
        .field("leftKickCollider", &E::leftKickCollider)
        .field("rightKickhCollider", &E::rightKickhCollider)
        .field("attackDelay", &E::attackDelay)
        .field("attackCheck", &E::attackCheck)
        .field("colliderTime", &E::colliderTime)
        .field("downCheck", &E::downCheck)
        .field("downCounter", &E::downCounter)
        .field("damageCheck", &E::damageCheck)
        .method("Damage", &E::Damage)
        .method("kickDamage", &E::kickDamage)
        .method("die", &E::die)
        .method("attackPlayer", &E::attackPlayer)
        .method("resetColliders", &E::resetColliders)
        .method("setAttackColliders", &E::setAttackColliders)
        .method("resumeHit", &E::resumeHit)
        .method("getUp", &E::getUp)
        .method("resumeAttack", &E::resumeAttack)
        .method("destroyEnemy", &E::destroyEnemy)
        .method("lookAtTarget", &E::lookAtTarget);
}

void EnemyBrawler::onStart() {
    gpm = scene().findOne<GamePlayManager>();
    if (const GamePlayManager* g = gpm.get()) {
        // Replaces a player set in the scene. Without a manager the field keeps its value, and
        // while it is empty onFrame does nothing.
        player = g->player;
        // The arrow points at the last enemy to start.
        if (g->arrow)
            if (auto* arrow = g->arrow->getComponent<MyLookAt>()) arrow->target = Handle<Object>(object());
    }
    anim = getComponent<Animator>();
    // Triggers go through anim and the bools of each frame through ownAnim_; both start as the
    // Animator on this object.
    ownAnim_ = anim;
    agent_ = getComponent<NavAgent>();
    // Closes limb boxes left enabled in the scene, so none can strike before the first attack.
    setAttackColliders(false);
}

void EnemyBrawler::onFrame() {
    if (isDead) return;
    const Object* hero = player.get();
    if (!hero) return;
    const Vec3 target = hero->position();
    distance = glm::distance(object().position(), target);
    // The bools set every frame go by id, resolved once.
    static const int detectedId = Animator::stringToHash("playerDetected");
    static const int closeId = Animator::stringToHash("isClose");
    // There is no branch that clears the flag: with the default of 20, a hero noticed at 18 is
    // still chased at 60.
    if (distance <= detectionDistance) {
        playerDetected = true;
        setOwnBool(detectedId, true);
    }
    if (!playerDetected) return;
    lookAtTarget();
    if (isNavMesh)
        if (NavAgent* agent = navAgent()) {
            // Renewed each frame because the hero moves; an old destination would send the enemy
            // to where he was.
            agent->setDestination(target);
            agent->setStoppingDistance(stopDistance);
        }
    if (distance <= stopDistance) {
        setOwnBool(closeId, true);
        // attackCheck stays true until attackPlayer runs. Without it each frame spent close to the
        // hero would schedule another attack.
        if (!attackCheck) {
            attackCheck = true;
            invoke(&EnemyBrawler::attackPlayer, attackDelay);
        }
    } else {
        setOwnBool(closeId, false);
    }
}

// The share of the turn follows the frame time: a frame of 0.02 s gives 5 * 0.02 = 0.1, so the
// enemy eases round rather than snapping.
void EnemyBrawler::lookAtTarget() {
    if (const Object* hero = player.get())
        object().setRotation(turnFlatTowards(object().rotation(), object().position(), hero->position(),
                                             kTurnRate * Time::deltaTime()));
}

// ---- attacks

void EnemyBrawler::attackPlayer() {
    // Cleared first, so onFrame can schedule the next attack while this one plays. With the
    // defaults a box is open for 1.2 s and the next attack is at least 3 s away. Keep colliderTime
    // below attackDelay, since resetColliders closes all four boxes and would cut a following
    // attack short.
    attackCheck = false;
    // Draws 1 to 4; the default branch takes the 4.
    switch (Random::range(1, 5)) {
        case 1:
            trigger("leftKick");
            if (leftKickCollider) leftKickCollider->setEnabled(true);
            break;
        case 2:
            trigger("rightKick");
            if (rightKickhCollider) rightKickhCollider->setEnabled(true);
            break;
        case 3:
            trigger("leftPunch");
            if (leftPunchCollider) leftPunchCollider->setEnabled(true);
            break;
        default:
            trigger("rightPunch");
            if (rightPunchCollider) rightPunchCollider->setEnabled(true);
            break;
    }
    invoke(&EnemyBrawler::resetColliders, colliderTime);
}

// The form without an argument, for the delayed call.
void EnemyBrawler::resetColliders() {
    setAttackColliders(false);
}

void EnemyBrawler::setAttackColliders(bool val) {
    for (const Handle<BoxCollider>* c :
         {&leftPunchCollider, &rightPunchCollider, &leftKickCollider, &rightKickhCollider})
        if (BoxCollider* box = c->get()) box->setEnabled(val);
}

// ---- hits

void EnemyBrawler::Damage(int damageAmount) {
    // Health can be used up while the enemy still lives, after a knock-down. This test stands
    // before the damageCheck one, so the killing hit is not lost to the lock.
    if (currentHealth <= 0) {
        dieOnce();
        return;
    }
    if (damageCheck) return;
    // A hit from beyond detectionDistance also starts the chase.
    playerDetected = true;
    damageCheck = true;
    changeAnimatorBool("playerDetected", true);
    trigger("isHit");
    playSound(hitSound);
    lowerHealth(damageAmount);
    if (currentHealth <= 0) dieOnce();
    invoke(&EnemyBrawler::resumeHit, kHitLock);
}

void EnemyBrawler::kickDamage(int damageAmount) {
    if (currentHealth <= 0) {
        dieOnce();
        return;
    }
    // The first kick raises the counter from 0 to 1 and returns; the second finds 1 and goes on.
    // No time limit applies, so two kicks a minute apart still make a pair.
    if (downCounter < 1) {
        downCounter += 1;
        return;
    }
    downCheck = true;
    changeAnimatorBool("playerDetected", true);
    changeAnimatorBool("down", true);
    // Drops a blow already scheduled, which would otherwise open a limb box while the enemy is on
    // the ground.
    cancelInvoke(&EnemyBrawler::attackPlayer);
    playerDetected = false;
    invoke(&EnemyBrawler::getUp, kDownTime);
    lowerHealth(damageAmount);
    downCounter = 0;
}

void EnemyBrawler::onParticleHit(Object& other) {
    // Damage's lock thins out a stream of particles to one accepted hit of 10 per half second, so
    // 100 health takes ten accepted hits.
    if (other.compareTag("Fire")) Damage(kFireDamage);
}

void EnemyBrawler::die() {
    playSound(deathSound);
    trigger("isDead");
    GameConstants::enemyDeadCount += 1;
    // isDead stops onFrame, but an attack scheduled earlier would still run and open a limb box on
    // the body.
    cancelInvoke(&EnemyBrawler::attackPlayer);
    // A body neither walks on after the hero nor strikes him with a limb still out.
    if (NavAgent* agent = navAgent()) agent->setStopped(true);
    setAttackColliders(false);
    invoke(&EnemyBrawler::destroyEnemy, kRemoveDelay);
}

void EnemyBrawler::destroyEnemy() {
    object().destroy(kRemoveDelay);
}

// ---- recovery

void EnemyBrawler::resumeHit() {
    damageCheck = false;
}

// The middle of the recovery: 1.5 s on the ground have passed and 1.5 s of rising follow, so
// resumeAttack comes 3 s after the kick.
void EnemyBrawler::getUp() {
    changeAnimatorBool("up", true);
    changeAnimatorBool("down", false);
    downCheck = false;
    invoke(&EnemyBrawler::resumeAttack, kGetUpTime);
}

void EnemyBrawler::resumeAttack() {
    playerDetected = true;
    changeAnimatorBool("up", false);
    // The attackPlayer call cancelled by the knock-down can no longer clear this. Left true, it
    // would keep onFrame from scheduling any further attack.
    attackCheck = false;
}

// ---- helpers

void EnemyBrawler::dieOnce() {
    // The body stays for seconds and can still be hit; without this check each such hit would
    // count another death.
    if (isDead) return;
    die();
    isDead = true;
}

void EnemyBrawler::changeAnimatorBool(std::string_view boolName, bool state) {
    // Looks the Animator up on each call, which suits hits and recovery; the bools set every frame
    // use setOwnBool and its kept handle.
    if (Animator* a = getComponent<Animator>()) a->setBool(boolName, state);
}

void EnemyBrawler::setOwnBool(int id, bool state) {
    if (!ownAnim_.get()) ownAnim_ = getComponent<Animator>();  // (none at start, or replaced since)
    if (Animator* a = ownAnim_.get()) a->setBool(id, state);
}

NavAgent* EnemyBrawler::navAgent() {
    // Searches again while the handle is empty, so a NavAgent added after the start is still
    // found.
    if (!agent_.get()) agent_ = getComponent<NavAgent>();
    return agent_.get();
}

void EnemyBrawler::trigger(const char* name) {
    if (Animator* a = anim.get()) a->setTrigger(name);
}

void EnemyBrawler::lowerHealth(int amount) {
    currentHealth -= amount;
    // The bar drops by the same amount instead of being set to currentHealth, so both must start
    // on the same scale: 100 less 10 leaves 90 in each.
    if (Slider* bar = healthBar.get()) bar->setValue(bar->value() - static_cast<float>(amount));
}

void EnemyBrawler::playSound(const Handle<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->play();
}

}  // namespace sky
