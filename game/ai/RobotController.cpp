#include "game/ai/RobotController.h"

#include <algorithm>
#include <cmath>

#include "game/flow/GamePlayManager.h"
#include "game/hero/MyLookAt.h"
#include "game/state/GameConstants.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/nav/NavAgent.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Slider.h"
#include "platform/kits/path/Path.h"

namespace sky {

SKY_REGISTER(RobotController)

void RobotController::reflect(Reflector<RobotController>& r) {
    using R = RobotController;
    r.field("isMech", &R::isMech)
        .field("isMoving", &R::isMoving)
        .field("gpm", &R::gpm)
        .field("player", &R::player)
        .field("currentHealth", &R::currentHealth)
        .field("laserObj", &R::laserObj)
        .field("laserSP", &R::laserSP)
        .field("distance", &R::distance)
        .field("playerDetected", &R::playerDetected)
        .field("isDead", &R::isDead)
        .field("deathSound", &R::deathSound)
        .field("walkSOund", &R::walkSOund)
        .field("detectionCheck", &R::detectionCheck)
        .field("anim", &R::anim)
        .field("healthBar", &R::healthBar)
        .field("interval", &R::interval)
        .field("fireRate", &R::fireRate)
        .field("nextFire", &R::nextFire)
        .field("agent", &R::agent)
        .field("lookRadius", &R::lookRadius)
        .field("walkChek", &R::walkChek)
        .field("damageCheck", &R::damageCheck)
        .method("Damage", &R::Damage)
        .method("die", &R::die)
        .method("resetDamage", &R::resetDamage)
        .method("destroyEnemy", &R::destroyEnemy)
        .method("shoot", &R::shoot)
        .method("shootLaser", &R::shootLaser)
        .method("hideLaser", &R::hideLaser)
        .method("chase", &R::chase)
        .method("mechWalkPlay", &R::mechWalkPlay)
        .method("mechWalkStop", &R::mechWalkStop)
        .method("lookAtTarget", &R::lookAtTarget)
        .method("startUpAndDown", &R::startUpAndDown)
        .method("startCrouch", &R::startCrouch);
}

void RobotController::onStart() {
    gpm = scene().findOne<GamePlayManager>();
    if (const GamePlayManager* g = gpm.get()) {
        if (g->player) player = g->player;
        // The arrow points at the last enemy to start.
        if (g->arrow)
            if (auto* arrow = g->arrow->getComponent<MyLookAt>()) arrow->target = Handle<Object>(object());
    }
    if (!player) player = Handle<Object>(scene().findWithTag("Player"));
    anim = getComponent<Animator>();
    agent = getComponent<NavAgent>();
    // On patrol the path mover carries it; an agent holding it to the mesh would keep it from ever reaching
    // a point that lies a little off the mesh's height. The agent takes it back once it gives chase.
    if (NavAgent* a = agent.get(); a && isMoving) a->setUpdatePosition(false);
    warmShots();
}

// Its volleys come from the shot template's pool: it puts there as many shots as it can have in the air at
// once (a volley every fireRate, each shot kept kShotLife), so a fight builds none of them as it goes.
void RobotController::warmShots() {
    const Object* shot = laserObj.get();
    if (!shot || !shot->pooled() || laserSP.empty()) return;
    const int volleys =
        fireRate > 0 ? static_cast<int>(std::floor(kShotLife / fireRate)) + 1 : kMaxWarmVolleys;
    scene().warmPool(*shot, std::min(volleys, kMaxWarmVolleys) * static_cast<int>(laserSP.size()));
}

void RobotController::onFrame() {
    if (isDead) return;
    const Object* hero = player.get();
    if (!hero) return;
    distance = glm::distance(object().position(), hero->position());
    if (distance <= lookRadius && !detectionCheck) {
        detectionCheck = true;
        detect();
    }
    if (!playerDetected) {
        showPatrol();
        return;
    }
    // Woken from outside (a wake-up zone sets the flag by name): the animator follows here.
    if (!detectedShown_) detect();
    lookAtTarget();
    if (isMoving) stopPatrol();
    aim(*hero);
    if (NavAgent* a = agent.get()) a->setDestination(hero->position());
    if (distance <= range())
        shoot();
    else
        chase();
}

float RobotController::range() const {
    const NavAgent* a = agent.get();
    return a ? a->stoppingDistance() : 0;
}

void RobotController::detect() {
    playerDetected = true;
    detectedShown_ = true;
    changeAnimatorBool("playerDetected", true);
}

void RobotController::stopPatrol() {
    if (PathMover* mover = getComponent<PathMover>()) {
        mover->stop();
        mover->setEnabled(false);
    }
    if (NavAgent* a = agent.get()) a->setUpdatePosition(true);
    showPatrol();
}

// A patrolling robot walks its route rather than gliding along it in its idle pose.
void RobotController::showPatrol() {
    const PathMover* mover = isMoving ? getComponent<PathMover>() : nullptr;
    const bool walking = mover && mover->isActiveAndEnabled() && mover->moving();
    if (walking == patrolShown_) return;
    patrolShown_ = walking;
    changeAnimatorBool("patrolling", walking);
}

void RobotController::aim(const Object& hero) {
    // The hero's first child is his aim point, at his chest.
    const Vec3 at = hero.childCount() > 0 ? hero.child(0)->position() : hero.position();
    for (const Handle<Object>& m : laserSP)
        if (Object* muzzle = m.get()) muzzle->lookAt(at);
}

void RobotController::lookAtTarget() {
    if (const Object* hero = player.get())
        object().setRotation(turnFlatTowards(object().rotation(), object().position(), hero->position(),
                                             kTurnRate * Time::deltaTime()));
}

// ---- fighting

void RobotController::chase() {
    changeAnimatorBool("isClose", false);
    if (isMech) mechWalkPlay();
}

void RobotController::shoot() {
    changeAnimatorBool("isClose", true);
    if (isMech) mechWalkStop();
    shootLaser();
}

void RobotController::shootLaser() {
    if (distance > range() || isDead) return;
    if (Time::time() > nextFire) {
        nextFire = Time::time() + fireRate;
        if (const Object* shot = laserObj.get())
            for (const Handle<Object>& m : laserSP)
                if (const Object* muzzle = m.get())
                    if (Object* copy = scene().instantiate(*shot, muzzle->position(), muzzle->rotation()))
                        copy->destroy(kShotLife);
    }
    if (!isInvoking(&RobotController::hideLaser) && !isInvoking(&RobotController::shootLaser))
        invoke(&RobotController::hideLaser, interval);
}

void RobotController::hideLaser() {
    if (distance <= range()) invoke(&RobotController::shootLaser, interval);
}

void RobotController::mechWalkPlay() {
    if (walkChek) return;
    if (AudioSource* s = walkSOund.get()) s->play();
    walkChek = true;
}

void RobotController::mechWalkStop() {
    if (!walkChek) return;
    if (AudioSource* s = walkSOund.get()) s->stop();
    walkChek = false;
}

// ---- hits

void RobotController::Damage(int damageAmount) {
    if (damageCheck) return;
    damageCheck = true;
    invoke(&RobotController::resetDamage, kHitLock);
    currentHealth -= damageAmount;
    detect();
    if (Slider* bar = healthBar.get()) bar->setValue(bar->value() - static_cast<float>(damageAmount));
    if (currentHealth <= 0 && !isDead) {
        die();
        isDead = true;
    }
}

void RobotController::onTriggerEnter(Collider& other) {
    const Object& o = other.object();
    if (o.compareTag("Ignore Ragdoll")) {
        Damage(kContactDamage);
        detect();
    } else if (o.compareTag("Player")) {
        detect();
    }
}

void RobotController::onParticleHit(Object& other) {
    if (&other == &object() || other.isChildOf(object())) return;  // its own exhaust or sparks
    Damage(kParticleDamage);
}

void RobotController::die() {
    if (isDead) return;  // a wreck is counted once, whoever calls
    isDead = true;
    if (AudioSource* s = deathSound.get()) s->play();
    changeAnimatorBool("isDead", true);
    // A wreck neither walks on after the hero nor keeps its walking loop going.
    if (NavAgent* a = agent.get()) a->setStopped(true);
    mechWalkStop();
    GameConstants::enemyDeadCount += 1;
    invoke(&RobotController::destroyEnemy, kRemoveDelay);
}

void RobotController::resetDamage() {
    damageCheck = false;
}

void RobotController::destroyEnemy() {
    object().destroy(kRemoveDelay);
}

// ---- stand/crouch cycle

void RobotController::startUpAndDown() {
    changeAnimatorBool("isCrouch", false);
    invoke(&RobotController::startCrouch, kStandTime);
}

void RobotController::startCrouch() {
    changeAnimatorBool("isCrouch", true);
    invoke(&RobotController::startUpAndDown, kCrouchTime);
}

void RobotController::changeAnimatorBool(std::string_view boolName, bool state) {
    if (Animator* a = getComponent<Animator>()) a->setBool(boolName, state);
}

}  // namespace sky
