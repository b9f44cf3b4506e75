#pragma once
// Launcher: one weapon of a rack. `Shoot()` fires when the fire interval since the last shot has passed and
// ammunition is left (or it is infinite): one unit of ammunition, then `bullets` copies of the projectile
// template, each at the next muzzle in turn (the launcher itself without muzzles) and turned by a random
// spread, each handed its orders (Shot). An emptied magazine reloads over `reloadTime` seconds, shown by
// `ReloadingProcess` running from 1 down to 0. While `OnActive` (the rack's selected weapon) and `lockOn`
// is set, it locks on to the nearest object of its target tags in front of it, and the copies get that
// target. Pool the projectile template: a warm shot then makes nothing new.
//
//   WeaponType          the kind (the screen's icon)
//   OnActive            selected in its rack
//   ShowCrosshair       the rack's setting: the screen may draw the lock
//   TargetTag           tags it may hit or lock on to (the rack copies its own in)
//   IgnoreTag           tags its projectiles never damage
//   Owner               who fires (its colliders are never hit); none: the launcher's root object
//   Ammo, AmmoMax       left and full; `infiniteAmmo` never uses any up
//   ReloadingProcess    the reload still to go, 1 to 0 (0: ready)
//   projectile          the template fired; `shotLife` seconds later a copy is removed if still there;
//                       `poolAhead` copies are put in its pool when the launcher starts
//   muzzles             where the copies leave, in turn
//   interval            seconds between shots; `bullets` copies per shot, `spread` degrees off the aim
//   lockOn, lockCos, lockRange   the lock: minimum cosine to the launcher's forward, and range
//   target              what it has locked on to
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/kits/weapons/WeaponType.h"

namespace sky {

class Launcher : public Component {
    SKY_COMPONENT(Launcher, Component)
  public:
    sky::WeaponType WeaponType = sky::WeaponType::Standard;
    bool OnActive = false;
    bool ShowCrosshair = false;
    std::vector<std::string> TargetTag;
    std::vector<std::string> IgnoreTag;
    Handle<Object> Owner;
    int32_t Ammo = 30;
    int32_t AmmoMax = 30;
    bool infiniteAmmo = false;
    float ReloadingProcess = 0;
    float reloadTime = 2;

    Handle<Object> projectile;
    float shotLife = 6;
    int32_t poolAhead = 0;
    std::vector<Handle<Object>> muzzles;
    float interval = 0.2f;
    int32_t bullets = 1;
    float spread = 0;

    bool lockOn = false;
    float lockCos = 0.9f;
    float lockRange = 200;
    Handle<Object> target;

    static void reflect(Reflector<Launcher>& r);

    void Shoot();
    bool reloading() const { return reloading_; }
    // The nearest object of the target tags inside the cone and range of `from` (any tag's; none: null).
    Object* nearestInFront(const Object& from, float minCos, float range);

    void onStart() override;
    void onFrame() override;

  private:
    void fireOne(const Object& muzzle);
    Object* shooter();
    double lastShot_ = -1e9;
    double reloadStart_ = 0;
    bool reloading_ = false;
    size_t nextMuzzle_ = 0;
    std::vector<Object*> found_;  // the tag search's, kept
};

}  // namespace sky
