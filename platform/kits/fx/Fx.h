#pragma once
// The effects kit: what the game may use of the fire projectiles.
//
//   CollisionHandler   what a projectile's collider hands its contacts to (the projectile that owns it)
//   FireProjectile     a projectile that flies straight, and on its first contact explodes: an effect
//                      template (light, particles) spawned where it hit, a sound, the projectile hidden
//   Flight             the straight flight both this kit's and the game's projectiles use: it stops at
//                      what it would pass through between two physics steps, so fast shots never tunnel
#include "platform/kits/fx/CollisionHandler.h"
#include "platform/kits/fx/FireProjectile.h"
#include "platform/kits/fx/Flight.h"
