#pragma once
// EnemyBrawler: the brain and health of a melee enemy (a thug tagged "Enemy"). It notices the hero within
// `detectionDistance` and never forgets him, turns towards him, chases him on the navigation mesh with the
// NavAgent beside it, and within `stopDistance` attacks every `attackDelay` seconds with one of its four
// limb hit boxes (EnemyPunch), drawn at random, enabled for `colliderTime`.
//
// Hits: Damage (projectiles, "Fire" particles for 10) flinches it and locks out further hits for 0.5 s;
// kickDamage only counts the first kick and knocks it down on the second, for 1.5 s, then it gets up and
// fights again 1.5 s later. A knock-down costs health without killing: the next hit of either kind does.
// Death counts once into GameConstants::enemyDeadCount; the body is removed 6 s later.
//
// Animator parameters: bools "playerDetected", "isClose", "down", "up"; triggers "isHit", "isDead",
// "leftKick", "rightKick", "leftPunch", "rightPunch".
#include <string_view>

#include "platform/engine/core/Component.h"

namespace sky {

class Animator;
class AudioSource;
class BoxCollider;
class GamePlayManager;
class NavAgent;
class Slider;

class EnemyBrawler : public Component {
    SKY_COMPONENT(EnemyBrawler, Component)
  public:
    static constexpr float kTurnRate = 5;      // times the frame time: the share of the turn each frame
    static constexpr float kHitLock = 0.5f;    // seconds after an accepted hit in which hits are lost
    static constexpr float kDownTime = 1.5f;   // on the ground after a knock-down
    static constexpr float kGetUpTime = 1.5f;  // getting up, before it fights again
    static constexpr float kRemoveDelay = 3;   // death to destroyEnemy, and destroyEnemy to removal
    static constexpr int kFireDamage = 10;     // a "Fire" particle's hit

    bool isNavMesh = false;
    Handle<GamePlayManager> gpm;
    int currentHealth = 100;
    Handle<Object> player;
    float distance = 0;
    float stopDistance = 2;
    float detectionDistance = 20;
    bool playerDetected = false;
    bool isDead = false;
    Handle<AudioSource> deathSound, hitSound;
    Handle<Animator> anim;
    Handle<Slider> healthBar;
    Handle<BoxCollider> leftPunchCollider, rightPunchCollider, leftKickCollider, rightKickhCollider;
    float attackDelay = 3;
    bool attackCheck = false;
    float colliderTime = 1.2f;
    bool downCheck = false;
    int downCounter = 0;
    bool damageCheck = false;

    static void reflect(Reflector<EnemyBrawler>& r);

    // ---- hits
    void Damage(int damageAmount);
    void kickDamage(int damageAmount);
    void die();

    // ---- attack rhythm and recovery (scheduled by name)
    void attackPlayer();
    void resetColliders();
    void setAttackColliders(bool val);
    void resumeHit();
    void getUp();
    void resumeAttack();
    void destroyEnemy();

    void changeAnimatorBool(std::string_view boolName, bool state);
    void lookAtTarget();

    void onStart() override;
    void onFrame() override;
    void onParticleHit(Object& other) override;

  private:
    void dieOnce();  // every path to death checks isDead first, so a death counts once
    void trigger(const char* name);
    void lowerHealth(int amount);
    void playSound(const Handle<AudioSource>& s);
    void setOwnBool(int id, bool state);  // on the Animator beside it, as changeAnimatorBool
    NavAgent* navAgent();                 // the one beside it
    Handle<Animator> ownAnim_;
    Handle<NavAgent> agent_;
};

}  // namespace sky
