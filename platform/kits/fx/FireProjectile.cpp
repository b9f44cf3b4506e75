#include "platform/kits/fx/FireProjectile.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

SKY_REGISTER(FireProjectile)

void FireProjectile::reflect(Reflector<FireProjectile>& r) {
    using F = FireProjectile;
    r.field("speed", &F::speed)
        .field("radius", &F::radius)
        .field("collidesWith", &F::collidesWith)
        .field("explosion", &F::explosion)
        .field("explosionLife", &F::explosionLife)
        .field("explodeSound", &F::explodeSound)
        .field("removeDelay", &F::removeDelay)
        .field("passTag", &F::passTag)
        .field("exploded", &F::exploded)
        .method("explode", &F::explode);
}

namespace {
// Its kinematic bodies carry only its trigger, which meets the walls on its own: nothing can meet a body
// without a solid collider, so it stays out of the physics world instead of moving in it every frame.
void keepBodiesDormant(Object& o) {
    if (auto* b = o.getComponent<RigidBody>(); b && b->isKinematic()) b->setDormantWhenKinematic(true);
    for (Object* c : o.children()) keepBodiesDormant(*c);
}
}  // namespace

void FireProjectile::onCreate() {
    keepBodiesDormant(object());
}

void FireProjectile::onFrame() {
    if (exploded) return;
    flight_.advance(object(), object().forward() * (speed * Time::deltaTime()), radius, collidesWith);
}

void FireProjectile::handleCollision(Object&, Object& other) {
    if (!other.compareTag(passTag)) explode();
}

void FireProjectile::explode() {
    if (exploded) return;
    exploded = true;
    if (const Object* fx = explosion.get())
        if (Object* blast = scene().instantiate(*fx, object().position(), object().rotation()))
            blast->destroy(explosionLife);
    if (AudioSource* s = explodeSound.get()) s->play();
    object().setActive(false);
    object().destroy(removeDelay);
}

}  // namespace sky
