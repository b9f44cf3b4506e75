#pragma once
// The weapons kit: launchers that fire pooled projectiles, for the helicopter and the enemy turrets.
//
//   WeaponType   what kind of weapon a launcher is (the screen's icon)
//   Launcher     fire interval, ammunition and reload, spread, muzzles, lock-on to a target in front;
//                spawns its projectile template and hands every copy its orders
//   Shot         what a projectile's components implement to take those orders
#include "platform/kits/weapons/Launcher.h"
#include "platform/kits/weapons/Shot.h"
#include "platform/kits/weapons/WeaponType.h"
