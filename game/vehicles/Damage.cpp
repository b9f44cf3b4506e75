#include "game/vehicles/Damage.h"

#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

SKY_REGISTER(Damage)

Damage::Damage(Spare s) : DamageBase(std::move(s.base)), inRange_(std::move(s.inRange)) {
    inRange_.clear();
}

Damage::Spare Damage::takeSpare() {
    return {BaseWeapon::takeSpare(), std::move(inRange_)};
}

void Damage::reflect(Reflector<Damage>& r) {
    using D = Damage;
    r.field("Explosive", &D::Explosive)
        .field("ExplosionRadius", &D::ExplosionRadius)
        .field("ExplosionForce", &D::ExplosionForce)
        .field("HitedActive", &D::HitedActive)
        .field("TimeActive", &D::TimeActive)
        .field("timetemp", &D::timetemp)
        .method("Active", &D::Active)
        .method("ExplosionDamage", &D::ExplosionDamage)
        .method("NormalDamage", &D::NormalDamage)
        .method("SetDemage", &D::SetDemage);
}

// The timer counts from the start whoever fired it: from game time 0 a delayed charge would go off at once.
void Damage::Initialize() {
    timetemp = Time::time();
    ignoreOwner();
}

// At once when launched too: a shot fired in a physics step meets the next one before its first frame.
void Damage::launched(const ShotOrders& orders) {
    DamageBase::launched(orders);
    ignoreOwner();
}

void Damage::ignoreOwner() {
    const Object* owner = Owner.get();
    Collider* own = getComponent<Collider>();
    if (!owner || !own) return;
    Collider* theirs = owner->getComponent<Collider>();
    if (!theirs) return;
    Physics::ignoreCollision(*own, *theirs);
    const_cast<Object*>(owner)->root()->getComponentsInChildren(inRange_, true);
    for (Collider* c : inRange_)
        if (c != own) Physics::ignoreCollision(*own, *c);
    inRange_.clear();
}

void Damage::onFrame() {
    if ((!HitedActive || TimeActive > 0) && Time::time() >= timetemp + TimeActive) Active();
}

void Damage::onCollisionEnter(const Collision& c) {
    SetDemage(c.object);
}

// Only what enters the projectile's own trigger volume: flying into someone else's (a helicopter's
// boarding zone) is no hit, or such zones would swallow every shot before it reached the body.
void Damage::onTriggerEnter(Collider& other) {
    if (!other.isTrigger()) SetDemage(&other.object());
}

void Damage::SetDemage(Object* obj) {
    if (!obj || !HitedActive || !DoDamageCheck(obj) || obj->tag() == object().tag()) return;
    if (object().destroyed()) return;  // it went off already this step
    if (!Explosive) NormalDamage(obj);
    Active();
}

void Damage::NormalDamage(Object* obj) {
    if (obj) obj->sendMessage("ApplyDamage", Value(static_cast<int64_t>(DamageBase::Damage)));
}

void Damage::Active() {
    if (object().destroyed()) return;
    if (const Object* fx = Effect.get())
        if (Object* copy = scene().instantiate(*fx, object().position(), object().rotation()))
            copy->destroy(kEffectLife);
    if (Explosive) ExplosionDamage();
    object().destroy();
}

void Damage::ExplosionDamage() {
    const Vec3 at = object().position();
    // Room for a crowded blast from the first one on: a pooled copy keeps it, so later blasts take none.
    constexpr size_t kRoom = 64;
    if (inRange_.capacity() < kRoom) inRange_.reserve(kRoom);
    Physics::overlapSphere(at, ExplosionRadius, inRange_);
    const Value amount(static_cast<int64_t>(DamageBase::Damage));
    for (Collider* c : inRange_) {
        Object& hit = c->object();
        if (!DoDamageCheck(&hit)) continue;
        hit.sendMessage("ApplyDamage", amount);
        if (RigidBody* body = c->attachedRigidBody())
            body->addExplosionForce(ExplosionForce, at, ExplosionRadius, kUpwards);
    }
    inRange_.clear();
}

}  // namespace sky
