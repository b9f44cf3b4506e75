/*
 * Runs a fuse down frame by frame and ends it in one blast through the physics scene. onCreate
 * loads the fuse, onFrame spends it and calls explode, and explode destroys the object, which is
 * also what stops a second blast.
 */
#include "game/hero/Grenade.h"

#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

SKY_REGISTER(Grenade)

void Grenade::reflect(Reflector<Grenade>& r) {
    using G = Grenade;
    r.field("delayTime", &G::delayTime)
        .field("explosionEffect", &G::explosionEffect)
        .field("blastRadius", &G::blastRadius)
        .field("blastForce", &G::blastForce)
        .field("countdown", &G::countdown)
        .field("hasExploded", &G::hasExploded)
        .method("explode", &G::explode);
}

void Grenade::onCreate() {
    countdown = delayTime;
}

void Grenade::onFrame() {
    countdown -= Time::deltaTime();
    // A direct call to explode leaves hasExploded false, so a fuse ending in that same frame calls
    // it again; the destroyed() test there turns the second call into nothing.
    if (countdown <= 0 && !hasExploded) {
        explode();
        hasExploded = true;
    }
}

void Grenade::explode() {
    if (object().destroyed()) return;  // it went off already this frame
    const Vec3 at = object().position();
    if (const Object* fx = explosionEffect.get())
        if (Object* blast = scene().instantiate(*fx, at, object().rotation())) blast->destroy(kEffectLife);
    Physics::overlapSphere(at, blastRadius, inRange_, Physics::kDefaultRaycastLayers);
    for (Collider* c : inRange_) {
        RigidBody* body = c->object().getComponent<RigidBody>();
        if (!body) continue;
        // Forces do not move a kinematic body, so it is released before the push.
        body->setIsKinematic(false);
        body->addExplosionForce(blastForce, at, blastRadius, 0);
    }
    inRange_.clear();
    object().destroy();
}

}  // namespace sky
