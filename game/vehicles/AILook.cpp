/*
 * Each frame either follows the current target or searches for a new one. The two halves share
 * timeAIattack: the search stamps it when it picks, and tracking compares it with the clock to
 * know when to let go. Changes of target go through setTarget, which pairs every alarm start with
 * a cancel.
 */
#include "game/vehicles/AILook.h"

#include "game/vehicles/WeaponAlarm.h"
#include "game/vehicles/WeaponController.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"

namespace sky {

SKY_REGISTER(AILook)

void AILook::reflect(Reflector<AILook>& r) {
    using A = AILook;
    r.field("TargetTag", &A::TargetTag)
        .field("Distance", &A::Distance)
        .field("WeaponController", &A::WeaponController)
        .field("indexWeapon", &A::indexWeapon)
        .field("timeAIattack", &A::timeAIattack)
        .property("target", &A::targetHandle, &A::setTargetHandle)
        .method("LookProcessing", &A::LookProcessing);
}

void AILook::onStart() {
    // A rack assigned in the scene is kept; the search of the children is only the fallback.
    if (!WeaponController) WeaponController = getComponentInChildren<sky::WeaponController>();
}

void AILook::onDestroy() {
    // Without this, the target's alarm would go on counting a turret that no longer exists.
    if (Object* t = target()) SetFollowAlarm(t, false);
}

// A new target takes the alarm over from the old one: the radar counts each turret once.
void AILook::setTarget(Object* t) {
    Object* old = target();
    if (t == old) return;
    if (old) SetFollowAlarm(old, false);
    if (t) SetFollowAlarm(t, true);
    _target = t;
}

void AILook::SetFollowAlarm(Object* obj, bool isBeginFollow) {
    if (!obj) return;
    WeaponAlarm* alarm = obj->getComponent<WeaponAlarm>();
    if (!alarm) return;
    if (isBeginFollow)
        alarm->StartFollowPlayer(&object());
    else
        alarm->CancelFollowPlayer(&object());
}

namespace {
// Linear blend of two rotations the short way round, normalised.
Quat nlerp(Quat a, Quat b, float t) {
    // Keeps a long frame from overshooting: 0.5 s at a rate of 3 gives 1.5, cut to 1, which lands
    // exactly on the goal.
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    // A quaternion and its negative are the same rotation, so flipping the sign picks the shorter
    // arc.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1 - t) + b * t);
}
}  // namespace

void AILook::LookProcessing() {
    sky::WeaponController* rack = WeaponController.get();
    if (Object* t = target()) {
        const Vec3 to = t->position() - object().position();
        // A target at the turret's own position gives no direction to normalise. Turning and
        // firing are skipped, but the tracking time still runs out.
        if (glm::length(to) > 0) {
            object().setRotation(nlerp(object().rotation(), lookRotation(to), Time::deltaTime() * kTurnRate));
            if (glm::dot(object().forward(), glm::normalize(to)) > kAimCos && rack)
                rack->LaunchWeapon(indexWeapon);
        }
        if (Time::time() > timeAIattack + kTrackTime) setTarget(nullptr);
        return;
    }
    const Vec3 at = object().position();
    Object* pick = nullptr;
    for (const std::string& tag : TargetTag) {
        // The limit starts afresh for each tag while `pick` carries over: with one object at 50
        // under the first tag and one at 400 under the second, the second is picked.
        float best = Distance;
        scene().tagged(tag, found_);
        for (Object* o : found_) {
            const float d = glm::length(o->position() - at);
            if (d >= best) continue;
            pick = o;  // chosen once all are seen, so only that one hears of it
            if (rack) indexWeapon = Random::range(0, static_cast<int>(rack->Weapons.size()));
            timeAIattack = Time::time();
            best = d;
        }
    }
    found_.clear();
    if (pick) setTarget(pick);
}

}  // namespace sky
