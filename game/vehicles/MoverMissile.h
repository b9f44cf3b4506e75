#pragma once
// MoverMissile: the rocket. Every physics step its velocity is its forward times `Speed` times the step,
// plus a jitter of up to `Noise` per axis, and `Speed` grows by `SpeedMult` a second up to `SpeedMax`.
// Every frame it turns towards its `Target` (`Damping` a second) and drops it once it leaves the cone
// (`TargetLockDirection`, a cosine); a `Seeker` then looks for the nearest object of its target tags in the
// cone within `DistanceLock`. While it follows a target the target's WeaponAlarm knows. Half a second before
// its `LifeTime` ends it goes off in the air (its Damage's Active), and at the end it is removed.
#include "game/vehicles/Weapon.h"

namespace sky {

class RigidBody;

class MoverMissile : public Weapon {
    SKY_COMPONENT(MoverMissile, Weapon)
  public:
    static constexpr float kDetonateEarly = 0.5f;

    float Damping = 3;
    float Speed = 80;
    float SpeedMax = 80;
    float SpeedMult = 1;
    Vec3 Noise{20, 20, 20};
    float TargetLockDirection = 0.5f;
    int32_t DistanceLock = 70;
    int32_t DurationLock = 40;
    bool Seeker = false;
    float LifeTime = 5;
    bool locked = false;
    float timeCount = 0;
    Handle<RigidBody> mRigidbody;

    MoverMissile() = default;
    explicit MoverMissile(Spare s) : Weapon(std::move(s)) {}

    static void reflect(Reflector<MoverMissile>& r);

    void setTarget(Object* t) override;
    void Processing() override;
    void PhysicsProcessing() override;
    void SetTargetForSeek();
    void SetFollowAlarm(Object* obj, bool isBeginFollow);

    void onStart() override;
    void onDestroy() override;
};

}  // namespace sky
