/*
 * Flies forward each frame until a collision or a trigger overlap reports something that stops it.
 * Both kinds of contact end in hit(), which deals the damage once and retires the projectile.
 * done_ links the two halves: once set, flight and further contacts are ignored.
 */
#include "game/hero/Particle.h"

#include "game/ai/DestroyGameObject.h"
#include "game/hero/HitTargets.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"

namespace sky {

SKY_REGISTER(Particle)

void Particle::reflect(Reflector<Particle>& r) {
    r.field("explosionSound", &Particle::explosionSound).field("Speed", &Particle::Speed);
}

void Particle::onFrame() {
    if (done_) return;
    flight_.advance(object(), object().forward() * (Speed * Time::deltaTime()), kSweepRadius);
}

void Particle::onCollisionEnter(const Collision& c) {
    if (c.object) hit(*c.object);
}

void Particle::onTriggerEnter(Collider& other) {
    if (!other.isTrigger()) hit(other.object());
}

void Particle::hit(Object& other) {
    if (done_ || !HitTargets::stopsProjectile(other)) return;
    // Set before any effect, so two contacts reported together cannot deal 34 twice. During the
    // two seconds before removal it also keeps the projectile spent.
    done_ = true;
    if (other.compareTag("Vehicle")) {
        if (DestroyGameObject* d = HitTargets::destructible(other, false)) d->explodeMissile();
    } else
        HitTargets::damageEnemy(other, kDamage);
    if (AudioSource* s = explosionSound.get()) s->play();
    object().setActive(false);
    object().destroy(kRemoveDelay);
}

}  // namespace sky
