/*
 * Fires copies of a projectile template, and keeps the ammunition, reload and lock that go with
 * it. Shoot() checks the limits, spends ammunition and calls fireOne() for each bullet, which
 * spawns a copy and hands it its orders. onFrame() advances the reload and refreshes the target,
 * so a shot carries the lock found by the latest frame update.
 */
#include "platform/kits/weapons/Launcher.h"

#include <algorithm>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/kits/weapons/Shot.h"

namespace sky {

SKY_REGISTER(Launcher)

void Launcher::reflect(Reflector<Launcher>& r) {
    using L = Launcher;
    r.field("WeaponType", &L::WeaponType)
        .field("OnActive", &L::OnActive)
        .field("ShowCrosshair", &L::ShowCrosshair)
        .field("TargetTag", &L::TargetTag)
        .field("IgnoreTag", &L::IgnoreTag)
        .field("Owner", &L::Owner)
        .field("Ammo", &L::Ammo)
        .field("AmmoMax", &L::AmmoMax)
        .field("infiniteAmmo", &L::infiniteAmmo)
        .field("ReloadingProcess", &L::ReloadingProcess)
        .field("reloadTime", &L::reloadTime)
        .field("projectile", &L::projectile)
        .field("shotLife", &L::shotLife)
        .field("poolAhead", &L::poolAhead)
        .field("muzzles", &L::muzzles)
        .field("interval", &L::interval)
        .field("bullets", &L::bullets)
        .field("spread", &L::spread)
        .field("lockOn", &L::lockOn)
        .field("lockCos", &L::lockCos)
        .field("lockRange", &L::lockRange)
        .field("target", &L::target)
        .method("Shoot", &L::Shoot);
}

// Names the owner in the orders and is also what the lock search leaves out.
Object* Launcher::shooter() {
    if (Object* o = Owner.get()) return o;
    return object().root();
}

void Launcher::Shoot() {
    const Object* tmpl = projectile.get();
    if (!tmpl || reloading_) return;
    const double now = Time::timeExact();
    if (now < lastShot_ + interval) return;
    if (!infiniteAmmo && Ammo <= 0) return;
    lastShot_ = now;
    // The last round starts the reload at once, without waiting for another trigger pull. Until
    // onFrame() ends it, Shoot() returns early.
    if (!infiniteAmmo && --Ammo <= 0 && reloadTime > 0) {
        reloading_ = true;
        reloadStart_ = now;
        ReloadingProcess = 1;
    }
    // The whole salvo costs one unit of ammunition. nextMuzzle_ carries on between shots: with two
    // muzzles and three bullets, the first shot leaves from 0, 1, 0 and the next from 1, 0, 1.
    for (int32_t b = 0; b < bullets; ++b) {
        const Object* muzzle = nullptr;
        // Muzzles removed since the scene was made are passed over.
        for (size_t tries = 0; tries < muzzles.size() && !muzzle; ++tries)
            muzzle = muzzles[nextMuzzle_++ % muzzles.size()].get();
        fireOne(muzzle ? *muzzle : object());
    }
}

void Launcher::fireOne(const Object& muzzle) {
    Quat turn = muzzle.rotation();
    // Multiplied on the right, so the random pitch and yaw are about the muzzle's own axes; every
    // copy draws its own.
    if (spread > 0)
        turn = turn * eulerToQuat({Random::range(-spread, spread), Random::range(-spread, spread), 0});
    Object* copy = scene().instantiate(*projectile.get(), muzzle.position(), turn);
    if (!copy) return;
    if (shotLife > 0) copy->destroy(shotLife);
    // The tag lists are passed by reference to this launcher's own vectors, so a Shot that needs
    // them later than this call must not rely on the launcher still being there.
    const ShotOrders orders{shooter(), TargetTag, IgnoreTag, target};
    for (const auto& c : copy->components())
        if (auto* shot = dynamic_cast<Shot*>(c.get())) shot->launched(orders);
}

Object* Launcher::nearestInFront(const Object& from, float minCos, float range) {
    const Vec3 at = from.position();
    const Vec3 fwd = from.forward();
    const Object* self = shooter();
    Object* best = nullptr;
    float bestD = range;
    for (const std::string& tag : TargetTag) {
        scene().tagged(tag, found_);
        for (Object* o : found_) {
            // Neither the shooter nor any part of it can become the target.
            if (o == self || o->isChildOf(*self)) continue;
            const Vec3 to = o->position() - at;
            const float d = glm::length(to);
            // bestD starts at the range and shrinks with each find, so only something nearer gets
            // through. Refusing a distance of 0 keeps the division below valid.
            if (d >= bestD || d <= 0) continue;
            if (glm::dot(fwd, to / d) < minCos) continue;
            best = o;
            bestD = d;
        }
    }
    // Drops the raw pointers, which could outlive their objects, but keeps the vector's storage
    // for the next search.
    found_.clear();
    return best;
}

void Launcher::onStart() {
    // Only a pooled template is warmed.
    if (const Object* t = projectile.get(); t && poolAhead > 0 && t->pooled())
        scene().warmPool(*t, poolAhead);
}

void Launcher::onFrame() {
    if (reloading_) {
        // With reloadTime 2, half a second in gives t 0.25 and a ReloadingProcess of 0.75.
        const double t = (Time::timeExact() - reloadStart_) / reloadTime;
        if (t >= 1) {
            reloading_ = false;
            Ammo = AmmoMax;
            ReloadingProcess = 0;
        } else {
            ReloadingProcess = static_cast<float>(1 - t);
        }
    }
    // The search runs anew every frame, so the lock moves to whichever target is nearest now and
    // empties when none qualifies. Deselecting the weapon or switching lockOn off drops it too.
    if (OnActive && lockOn)
        target = nearestInFront(object(), lockCos, lockRange);
    else if (target.ref().gen)
        target.reset();
}

}  // namespace sky
