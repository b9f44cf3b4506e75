#pragma once
// RobotController: the brain and health of a ranged enemy (an alien robot or a walking mech, tagged
// "robot"). Until it notices the hero it may patrol on the PathMover beside it (`isMoving`). It notices
// him once, within `lookRadius`, on touching him or on being hurt, and never forgets him: it turns to
// him, walks after him with its NavAgent and, within the agent's stopping distance (its firing range),
// fires a volley every `fireRate` seconds: one `laserObj` from each muzzle in `laserSP`, aimed at the
// hero's aim point (his first child), each shot removed 4 s later. Re-checks of the volley are delayed
// calls (shootLaser, hideLaser) with at most one of them pending.
//
// Hits: Damage lowers health and the bar and locks out further hits for 0.33 s; "Ignore Ragdoll"
// contacts hit for 34, any particle of another object for 3. Death counts once into
// GameConstants::enemyDeadCount; the body is removed 6 s later. A mech plays `walkSOund` while it walks.
// startUpAndDown / startCrouch, once started by the scene, stand it 2 s and crouch it 3 s, for ever.
//
// Animator bools: "playerDetected", "isClose", "isDead", "isCrouch", and "patrolling" while it walks its
// route.
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class Animator;
class AudioSource;
class GamePlayManager;
class NavAgent;
class Slider;

class RobotController : public Component {
    SKY_COMPONENT(RobotController, Component)
  public:
    static constexpr float kTurnRate = 5;      // times the frame time: the share of the turn each frame
    static constexpr float kHitLock = 0.33f;   // seconds after an accepted hit in which hits are lost
    static constexpr float kShotLife = 4;      // a shot is removed this long after its volley
    static constexpr float kRemoveDelay = 3;   // death to destroyEnemy, and destroyEnemy to removal
    static constexpr int kContactDamage = 34;  // an "Ignore Ragdoll" collider's touch
    static constexpr int kParticleDamage = 3;  // one particle's hit
    static constexpr float kStandTime = 2;     // the stand/crouch cycle
    static constexpr float kCrouchTime = 3;
    static constexpr int kMaxWarmVolleys = 16;  // the most volleys' shots it puts in the pool ahead

    bool isMech = false;
    bool isMoving = false;
    Handle<GamePlayManager> gpm;
    Handle<Object> player;  // the hero: the controller's, else the scene's "Player"
    int currentHealth = 100;
    Handle<Object> laserObj;
    std::vector<Handle<Object>> laserSP;
    float distance = 0;
    bool playerDetected = false;
    bool isDead = false;
    Handle<AudioSource> deathSound, walkSOund;
    bool detectionCheck = false;
    Handle<Animator> anim;
    Handle<Slider> healthBar;
    float interval = 0.5f;
    float fireRate = 0.5f;
    float nextFire = 0;
    Handle<NavAgent> agent;
    float lookRadius = 10;
    bool walkChek = false;
    bool damageCheck = false;

    static void reflect(Reflector<RobotController>& r);

    // ---- hits
    void Damage(int damageAmount);
    void die();
    void resetDamage();
    void destroyEnemy();

    // ---- fighting
    void shoot();
    void shootLaser();
    void hideLaser();
    void chase();
    void mechWalkPlay();
    void mechWalkStop();
    void lookAtTarget();

    // ---- stand/crouch cycle
    void startUpAndDown();
    void startCrouch();

    void changeAnimatorBool(std::string_view boolName, bool state);

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(Collider& other) override;
    void onParticleHit(Object& other) override;

  private:
    float range() const;  // the agent's stopping distance
    void detect();
    void aim(const Object& hero);
    void stopPatrol();
    void warmShots();
    void showPatrol();

    bool detectedShown_ = false;  // the animator's "playerDetected" has been set
    bool patrolShown_ = false;    // the animator's "patrolling" as last set
};

}  // namespace sky
