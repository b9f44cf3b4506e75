/*
 * Steers a missile in two separate passes: PhysicsProcessing sets the body's velocity and raises
 * the speed, while Processing handles the fuse, turning and target choice. Target changes go
 * through setTarget, which keeps the WeaponAlarm on the old and new target in step with who is
 * being followed. The body and the launch time are set in onStart, and both passes rely on them.
 */
#include "game/vehicles/MoverMissile.h"

#include "game/vehicles/Damage.h"
#include "game/vehicles/WeaponAlarm.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

SKY_REGISTER(MoverMissile)

void MoverMissile::reflect(Reflector<MoverMissile>& r) {
    using M = MoverMissile;
    r.field("Damping", &M::Damping)
        .field("Speed", &M::Speed)
        .field("SpeedMax", &M::SpeedMax)
        .field("SpeedMult", &M::SpeedMult)
        .field("Noise", &M::Noise)
        .field("TargetLockDirection", &M::TargetLockDirection)
        .field("DistanceLock", &M::DistanceLock)
        .field("DurationLock", &M::DurationLock)
        .field("Seeker", &M::Seeker)
        .field("LifeTime", &M::LifeTime)
        .field("locked", &M::locked)
        .field("timeCount", &M::timeCount)
        .field("mRigidbody", &M::mRigidbody)
        .method("SetTargetForSeek", &M::SetTargetForSeek);
}

void MoverMissile::onStart() {
    Weapon::onStart();
    timeCount = Time::time();
    object().destroy(LifeTime);
    mRigidbody = getComponent<RigidBody>();
}

void MoverMissile::onDestroy() {
    // Lets go of the alarm on removal, so a missile that is destroyed while still following does
    // not stay counted on its target.
    if (Object* t = Target()) SetFollowAlarm(t, false);
}

// A new target takes the alarm over from the old one, and the same one set again is no second follower:
// the alarm counts each missile once and goes off when the last one lets go.
void MoverMissile::setTarget(Object* t) {
    Object* old = Target();
    if (t == old) return;
    // The old target is released before target_ is overwritten, since afterwards it could no
    // longer be reached through Target().
    if (old) SetFollowAlarm(old, false);
    if (t) SetFollowAlarm(t, true);
    target_ = t;
}

void MoverMissile::SetFollowAlarm(Object* obj, bool isBeginFollow) {
    if (!obj) return;
    WeaponAlarm* alarm = obj->getComponent<WeaponAlarm>();
    if (!alarm) return;
    if (isBeginFollow)
        alarm->StartRocketFollowPlayer(&object());
    else
        alarm->CancelRocketFollowPlayer(&object());
}

void MoverMissile::PhysicsProcessing() {
    RigidBody* body = mRigidbody.get();
    // Until onStart has found a body there is nothing to push, and Speed does not grow either.
    if (!body) return;
    const float dt = Time::deltaTime();
    Vec3 v = object().forward() * (Speed * dt);
    v += Vec3(Random::range(-Noise.x, Noise.x), Random::range(-Noise.y, Noise.y),
              Random::range(-Noise.z, Noise.z));
    body->setVelocity(v);
    if (Speed < SpeedMax) Speed += SpeedMult * dt;
}

void MoverMissile::Processing() {
    // With LifeTime 5 and a launch at time 10, this holds from 14.5 on, and Active is called on
    // each pass until the object is gone.
    if (Time::time() >= timeCount + LifeTime - kDetonateEarly)
        if (Damage* d = getComponent<Damage>()) d->Active();
    if (Object* t = Target()) {
        const Vec3 at = object().position();
        const Vec3 to = t->position() - at;
        // A missile exactly on its target has no direction to look along, and normalizing a zero
        // vector would give invalid numbers.
        if (glm::length(to) > 0) {
            const Quat look = lookRotation(to, {0, 1, 0});
            // Turns by a share of the remaining angle: with Damping 3 and a frame of 0.02 s, 6
            // percent of it.
            object().setRotation(slerp(object().rotation(), look, Time::deltaTime() * Damping));
            // Tested after the turn, against the new forward. At 0.5 the cone reaches 60 degrees
            // to each side.
            if (glm::dot(object().forward(), glm::normalize(to)) < TargetLockDirection) setTarget(nullptr);
        }
    }
    if (Seeker) {
        SetTargetForSeek();
        // Clearing the lock when the search found nothing lets the next frame search again.
        if (!Target()) locked = false;
    }
}

void MoverMissile::SetTargetForSeek() {
    if (locked || Target()) return;
    const Vec3 at = object().position();
    const Vec3 fwd = object().forward();
    // 2 to the power 31, at least as large as any DistanceLock, so the first object that passes
    // the range test becomes the nearest.
    float best = 2147483648.f;
    Object* nearest = nullptr;
    for (const std::string& tag : TargetTag) {
        for (Object* o : tagged(tag)) {
            if (o->destroyed()) continue;
            const Vec3 to = o->position() - at;
            const float d = glm::length(to);
            // At distance zero the division is skipped and the object counts as dead ahead.
            const float c = d > 0 ? glm::dot(fwd, to / d) : 1.f;
            if (c >= TargetLockDirection && d < static_cast<float>(DistanceLock)) {
                if (best > d) {
                    nearest = o;
                    best = d;
                }
                locked = true;
            }
        }
    }
    if (nearest) setTarget(nearest);  // only the one it follows hears of it
}

}  // namespace sky
