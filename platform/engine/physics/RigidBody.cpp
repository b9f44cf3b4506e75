/*
 * Keeps a body's settings and velocities in the component's own fields and mirrors them to the
 * Bullet body its actor holds, if there is one. Enabling registers it with the scene's
 * PhysicsWorld. Changes of mass or kind are reported there for a rebuild, while gravity, drag and
 * rotation locks go straight to Bullet. Pushes settle the world first so that they act on an
 * up-to-date body; moves wait as pending values for the world to take in.
 */
#include "platform/engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Math.h"
#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsActor.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sky {

SKY_REGISTER(RigidBody)

RigidBody::RigidBody() = default;

RigidBody::Spare::Spare() = default;
RigidBody::Spare::Spare(Spare&&) noexcept = default;
RigidBody::Spare::~Spare() = default;

RigidBody::RigidBody(Spare s)
    : actor_(std::move(s.actor)), renewed_(actor_ != nullptr), triggers_(std::move(s.triggers)) {
    // Entries left by the former owner must not be taken for triggers of this body.
    triggers_.clear();
}

// Hands over the actor and trigger storage for reuse by a later body. Afterwards actor_ is empty,
// so rb() gives null. A body still registered, jointed or in the Bullet world returns an empty
// Spare and keeps what it has.
RigidBody::Spare RigidBody::takeSpare() {
    Spare s;
    if (registered_ || joints_ > 0 || (actor_ && actor_->inWorld)) return s;  // still in use: nothing to keep
    s.actor = std::move(actor_);
    s.triggers = std::move(triggers_);
    return s;
}

RigidBody::~RigidBody() {
    // world_ is still set here if the body was not removed from its world earlier; the world must
    // not keep a pointer to a destroyed body.
    if (world_) world_->removeBody(*this);
}

void RigidBody::reflect(Reflector<RigidBody>& r) {
    r.property("mass", &RigidBody::mass, &RigidBody::setMass)
        .property("isKinematic", &RigidBody::isKinematic, &RigidBody::setIsKinematic)
        .property("useGravity", &RigidBody::useGravity, &RigidBody::setUseGravity)
        .property("velocity", &RigidBody::velocity, &RigidBody::setVelocity)
        .property("angularVelocity", &RigidBody::angularVelocity, &RigidBody::setAngularVelocity)
        .property("freezeRotation", &RigidBody::freezeRotation, &RigidBody::setFreezeRotation)
        .property("drag", &RigidBody::drag, &RigidBody::setDrag)
        .property("angularDrag", &RigidBody::angularDrag, &RigidBody::setAngularDrag)
        .method("wakeUp", &RigidBody::wakeUp)
        .method("sleep", &RigidBody::sleep);
}

btRigidBody* RigidBody::rb() const {
    return actor_ ? static_cast<btRigidBody*>(actor_->object.get()) : nullptr;
}

// The Bullet body to push, or null if it can't be pushed. The kind flag and the pointer are read
// after settle(), since a rebuild may change them.
btRigidBody* RigidBody::pushable() {
    if (!registered_ || kinematic_) return nullptr;
    world_->settle();  // a body added this frame gets its shape and mass first
    return kinematicInBullet_ ? nullptr : rb();
}

float RigidBody::effectiveMass() const {
    return std::max(mass_, 1e-4f);
}

void RigidBody::onEnable() {
    PhysicsWorld::of(scene()).addBody(*this);
}

void RigidBody::onDisable() {
    if (world_) world_->removeBody(*this);
}

// Does nothing without a Bullet body and a world; the setters have stored their values by then.
// Damping example: drag 2 gives 1 - exp(-2) = 0.865, so Bullet keeps 0.135^dt, which is exp(-2 *
// dt).
void RigidBody::applyMaterial() {
    btRigidBody* r = rb();
    if (!r || !world_) return;
    // Without this flag Bullet overwrites the body's gravity with the world's when the body is
    // added, and useGravity off would be lost.
    r->setFlags(r->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r->setGravity(useGravity_ ? toBt(world_->gravity_) : btVector3(0, 0, 0));
    // Bullet keeps (1 - damping)^dt of the velocity each step; drag d keeps exp(-d * dt).
    r->setDamping(1 - std::exp(-std::max(drag_, 0.f)), 1 - std::exp(-std::max(angularDrag_, 0.f)));
    r->setAngularFactor(btVector3(freezeX_ ? 0 : 1, freezeY_ ? 0 : 1, freezeZ_ ? 0 : 1));
    r->setSleepingThresholds(0.1f, 0.1f);  // Bullet's own (0.8, 1) puts slow rollers to sleep
}

// ---- settings

void RigidBody::setMass(float m) {
    // Written as a negation so that NaN ends at the minimum too. A mass of 0 would make the body
    // static in Bullet.
    if (!(m > 1e-4f)) m = 1e-4f;
    if (m == mass_) return;
    mass_ = m;
    if (registered_) world_->bodyChanged(*this);
}

void RigidBody::setIsKinematic(bool on) {
    if (on == kinematic_) return;
    // Saves the live velocities before the rebuild, because the getters read the fields while the
    // body is kinematic. If Bullet already holds it as kinematic, the fields are current and must
    // not be overwritten.
    if (on && !kinematicInBullet_) {
        if (btRigidBody* r = rb()) {
            velocity_ = toVec(r->getLinearVelocity());
            angularVelocity_ = toVec(r->getAngularVelocity());
        }
    }
    kinematic_ = on;
    if (registered_) world_->bodyChanged(*this);
}

void RigidBody::setDormantWhenKinematic(bool on) {
    if (on == dormantWhenKinematic_) return;
    dormantWhenKinematic_ = on;
    if (registered_) world_->bodyChanged(*this);
}

void RigidBody::setUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    applyMaterial();
    // A sleeping body would not respond to the new gravity until something else woke it.
    wakeUp();
}

void RigidBody::setRotationLocks(bool x, bool y, bool z) {
    freezeX_ = x;
    freezeY_ = y;
    freezeZ_ = z;
    if (btRigidBody* r = rb()) {
        applyMaterial();
        // Stop what the locked axes were already doing.
        const btVector3 w = r->getAngularVelocity();
        // The angular factor limits later changes only, not present spin. With x and z locked, (1,
        // 2, 3) becomes (0, 2, 0).
        r->setAngularVelocity(btVector3(x ? 0 : w.x(), y ? 0 : w.y(), z ? 0 : w.z()));
    }
}

void RigidBody::setDrag(float d) {
    drag_ = d > 0 ? d : 0;
    applyMaterial();
}

void RigidBody::setAngularDrag(float d) {
    angularDrag_ = d > 0 ? d : 0;
    applyMaterial();
}

// ---- state

Vec3 RigidBody::velocity() const {
    const btRigidBody* r = rb();
    // Bullet owns the velocity of a dynamic body. While either flag says kinematic, including a
    // switch not yet rebuilt, the field answers.
    return r && !kinematic_ && !kinematicInBullet_ ? toVec(r->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
    velocity_ = v;
    btRigidBody* r = rb();
    if (!r || kinematic_ || kinematicInBullet_) return;
    r->setLinearVelocity(toBt(v));
    // Setting zero does not wake a sleeping body.
    if (v != Vec3(0)) r->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    const btRigidBody* r = rb();
    return r && !kinematic_ && !kinematicInBullet_ ? toVec(r->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    btRigidBody* r = rb();
    if (!r || kinematic_ || kinematicInBullet_) return;
    r->setAngularVelocity(toBt(w));
    if (w != Vec3(0)) r->activate(true);
}

Vec3 RigidBody::position() const {
    return object().position();
}
Quat RigidBody::rotation() const {
    return object().rotation();
}

Vec3 RigidBody::worldCenterOfMass() const {
    const btRigidBody* r = rb();
    return r && registered_ ? toVec(r->getCenterOfMassPosition()) : object().position();
}

bool RigidBody::isSleeping() const {
    const btRigidBody* r = rb();
    return registered_ && r && !kinematic_ && r->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wakeUp() {
    if (btRigidBody* r = rb(); r && !kinematic_) r->activate(true);
}

void RigidBody::sleep() {
    btRigidBody* r = rb();
    if (!r || kinematic_ || kinematicInBullet_) return;
    // Cleared first, so that a later wake-up does not resume the old motion.
    r->setLinearVelocity(btVector3(0, 0, 0));
    r->setAngularVelocity(btVector3(0, 0, 0));
    r->setActivationState(ISLAND_SLEEPING);
}

// ---- pushing

void RigidBody::addForce(Vec3 f, ForceMode mode) {
    btRigidBody* r = pushable();
    if (!r) return;
    const btVector3 v = toBt(f);
    switch (mode) {
        case ForceMode::Force:
            r->applyCentralForce(v);
            break;
        case ForceMode::Acceleration:
            r->applyCentralForce(v * effectiveMass());
            break;
        case ForceMode::Impulse:
            r->applyCentralImpulse(v);
            break;
        case ForceMode::VelocityChange:
            r->applyCentralImpulse(v * effectiveMass());
            break;
    }
    r->activate(true);
}

void RigidBody::addForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode) {
    btRigidBody* r = pushable();
    if (!r) return;
    const btVector3 v = toBt(f);
    // Bullet wants the arm from the centre of mass, in world axes; a push off centre also turns
    // the body.
    const btVector3 rel = toBt(worldPoint) - r->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            r->applyForce(v, rel);
            break;
        case ForceMode::Acceleration:
            r->applyForce(v * effectiveMass(), rel);
            break;
        case ForceMode::Impulse:
            r->applyImpulse(v, rel);
            break;
        case ForceMode::VelocityChange:
            r->applyImpulse(v * effectiveMass(), rel);
            break;
    }
    r->activate(true);
}

void RigidBody::addTorque(Vec3 t, ForceMode mode) {
    btRigidBody* r = pushable();
    if (!r) return;
    btVector3 v = toBt(t);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Whatever the mass: scale by the inertia about each of the body's axes.
        const btMatrix3x3& basis = r->getWorldTransform().getBasis();
        // Turns v into body axes, scales each by its inertia and turns it back. Unrotated with
        // inertia (2, 4, 8), v = (0, 3, 0) becomes (0, 12, 0), which Bullet divides by 4 to give 3
        // again.
        v = basis * ((basis.transpose() * v) * r->getLocalInertia());
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        r->applyTorque(v);
    else
        r->applyTorqueImpulse(v);
    r->activate(true);
}

void RigidBody::addExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    btRigidBody* r = pushable();
    if (!r) return;
    const Vec3 com = toVec(r->getCenterOfMassPosition());
    Vec3 nearest = com;
    float distance = glm::length(com - centre);
    for (size_t i = 0; i < actor_->parts.size(); ++i) {
        const Vec3 q = actor_->parts[i]->closestPoint(centre);
        const float d = glm::length(q - centre);
        // The first part always replaces the centre of mass, which counts only for a body without
        // parts.
        if (i == 0 || d < distance) {
            distance = d;
            nearest = q;
        }
    }
    if (radius > 0 && distance > radius) return;
    // Linear falloff: at distance 4 of radius 10, strength 500 pushes with 300. A radius of 0 or
    // less means no limit and full strength.
    const float falloff = radius > 0 ? 1 - distance / radius : 1;
    // Only the direction uses the lowered origin, so a positive modifier tilts the push upwards
    // without changing the falloff.
    const Vec3 origin = centre - Vec3(0, upwardsModifier, 0);
    Vec3 dir = normalizeSafe(nearest - origin);
    // If the nearest point coincides with the origin there is no direction; the centre of mass is
    // tried next, then straight up.
    if (dir == Vec3(0)) dir = normalizeSafe(com - origin);
    if (dir == Vec3(0)) dir = Vec3(0, 1, 0);
    addForceAtPosition(dir * (strength * falloff), nearest, mode);
}

// Records the target only; the object has not moved when this returns. A second call before the
// world takes it in replaces the first.
void RigidBody::movePosition(Vec3 p) {
    movePos_ = p;
    movePending_ = true;
    if (world_) world_->pendingMoves_ = true;
}

void RigidBody::moveRotation(Quat q) {
    // Normalised because a quaternion of another length is not a pure rotation.
    moveRot_ = glm::normalize(q);
    turnPending_ = true;
    if (world_) world_->pendingMoves_ = true;
}

}  // namespace sky
