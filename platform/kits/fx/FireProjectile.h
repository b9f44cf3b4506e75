#pragma once
// FireProjectile: a fire ball, ice ball or bolt that flies `speed` units a second along its forward (Flight:
// swept, so it never passes through a wall or a body between two physics steps) and explodes at its first
// contact that its collider's script hands over (handleCollision), or by explode(): `explosion` (a template
// carrying the light, the particles and the sound of the blast) is spawned where it is, for
// `explosionLife` seconds, `explodeSound` plays, and the projectile is hidden at once and removed
// `removeDelay` seconds later, so the scripts on it still finish what they scheduled. A projectile that
// meets nothing flies on until whoever spawned it removes it.
//
// Contacts with `passTag` (the hero who cast it) do not explode it. Its collider is a trigger on a kinematic
// body on the projectile or a child: it pushes nothing, and its script (the game's hit handler) decides which
// contacts count.
#include <string>

#include "platform/kits/fx/CollisionHandler.h"
#include "platform/kits/fx/Flight.h"

namespace sky {

class AudioSource;

class FireProjectile : public CollisionHandler {
    SKY_COMPONENT(FireProjectile, CollisionHandler)
  public:
    float speed = 40;
    float radius = 0.2f;  // of the sweep ahead of it
    int collidesWith = Physics::kDefaultRaycastLayers;
    Handle<Object> explosion;  // template
    float explosionLife = 2;
    Handle<AudioSource> explodeSound;
    float removeDelay = 2;
    std::string passTag = "Player";  // what it flies through: contacts with objects of this tag are not hits
    bool exploded = false;

    static void reflect(Reflector<FireProjectile>& r);

    void handleCollision(Object& collider, Object& other) override;
    void explode();

    void onCreate() override;
    void onFrame() override;

  private:
    Flight flight_;
};

}  // namespace sky
