/*
 * Flight is driven by two flags and a chain of delayed calls: flyHeli schedules startFlying, which
 * flips `fly`, raises `initialFlight` and schedules flyHeli2 to lower it again. onFrame turns
 * those flags into lift and an animator state. Steering runs apart from them, from behaviourStep
 * through FlyManagement to Rotating, with the stick values, camera and body all taken from the
 * behaviour manager.
 */
#include "game/vehicles/FlyBehaviour.h"

#include <cmath>
#include <functional>

#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/kits/heli/BehaviourManager.h"

namespace sky {

SKY_REGISTER(FlyBehaviour)

void FlyBehaviour::reflect(Reflector<FlyBehaviour>& r) {
    using F = FlyBehaviour;
    r.field("flyButton", &F::flyButton)
        .field("flySpeed", &F::flySpeed)
        .field("sprintFactor", &F::sprintFactor)
        .field("flyMaxVerticalAngle", &F::flyMaxVerticalAngle)
        .field("heliSound", &F::heliSound)
        .field("flyBool", &F::flyBool)
        .field("fly", &F::fly)
        .field("col", &F::col)
        .field("enterHeliBtn", &F::enterHeliBtn)
        .field("jumpFactor", &F::jumpFactor)
        .field("initialFlight", &F::initialFlight)
        .method("flyHeli", &F::flyHeli)
        .method("startFlying", &F::startFlying)
        .method("flyHeli2", &F::flyHeli2);
}

namespace {
constexpr int kVertical = 1, kForward = 2;  // capsule axes
}

void FlyBehaviour::onStart() {
    flyBool = static_cast<int>(std::hash<std::string_view>{}("Fly"));
    if (BehaviourManager* m = behaviourManager.get()) m->subscribeBehaviour(*this);
}

void FlyBehaviour::flyHeli() {
    invoke(&FlyBehaviour::startFlying, kTakeOffDelay);
}

void FlyBehaviour::startFlying() {
    initialFlight = true;
    // Flipped before anything else reads it, so gravity, registration and sound below all follow
    // the new state. The same call therefore serves take-off and landing.
    fly = !fly;
    BehaviourManager* m = behaviourManager.get();
    if (m) m->unlockTempBehaviour(m->defaultBehaviour);
    // The body comes from the manager when there is one, otherwise from this object, so gravity
    // still switches without a manager.
    if (RigidBody* body = m ? m->rigidBody() : getComponent<RigidBody>()) body->setUseGravity(!fly);
    if (!fly) {
        if (CapsuleCollider* c = col.get()) c->setDirection(kVertical);
        if (m) m->unregisterBehaviour(behaviourCode);
        if (AudioSource* s = heliSound.get()) s->stop();
    } else {
        if (m) m->registerBehaviour(behaviourCode);
        if (AudioSource* s = heliSound.get()) s->play();
    }
    invoke(&FlyBehaviour::flyHeli2, kLiftOffTime);
}

void FlyBehaviour::flyHeli2() {
    initialFlight = false;
}

void FlyBehaviour::onFrame() {
    // Added once per frame with no time scaling: at 60 frames a second the default 0.1 raises it
    // about 6 units in the one-second window.
    if (initialFlight) object().setPosition(object().position() + Vec3(0, jumpFactor, 0));
    BehaviourManager* m = behaviourManager.get();
    // This can only clear `fly`, never set it: flying ends when the manager is gone or another
    // behaviour is current.
    if (fly) fly = m && m->isCurrentBehaviour(behaviourCode);
    if (Animator* a = getComponent<Animator>()) a->setBool("Fly", fly);
}

void FlyBehaviour::behaviourStep() {
    if (BehaviourManager* m = behaviourManager.get()) FlyManagement(m->h, m->v);
}

// Keeps the camera's pitch in the forward part, so pushing forward while looking up climbs, while
// the sideways part stays level. With forward (0, 0.6, 0.8), right is (0.8, 0, 0), and a stick of
// horizontal 0.5, vertical 1 gives (0.4, 0.6, 0.8).
Vec3 FlyBehaviour::Rotating(float horizontal, float vertical) const {
    const BehaviourManager* m = behaviourManager.get();
    const Object* cam = m ? m->playerCamera.get() : nullptr;
    const Vec3 forward = normalizeSafe(cam ? cam->forward() : object().forward());
    const Vec3 right(forward.z, 0, -forward.x);
    return forward * vertical + right * horizontal;
}

void FlyBehaviour::FlyManagement(float horizontal, float vertical) {
    BehaviourManager* m = behaviourManager.get();
    if (!m) return;
    RigidBody* body = m->rigidBody();
    const Vec3 direction = Rotating(horizontal, vertical);
    // A zero direction has no heading to look along, so the rotation is left alone then.
    if (m->isMoving() && direction != Vec3(0)) {
        const Quat turned =
            slerp(object().rotation(), lookRotation(normalizeSafe(direction)), m->turnSmoothing);
        if (body)
            body->moveRotation(turned);
        else
            object().setRotation(turned);
        m->setLastDirection(direction);
    }
    CapsuleCollider* c = col.get();
    if (std::abs(horizontal) <= kStillStick && std::abs(vertical) <= kStillStick) {
        m->repositioning();
        if (c) c->setDirection(kVertical);
    } else if (c) {
        c->setDirection(kForward);
    }
    // The direction keeps the stick's size, so half a stick gives half the push. With the defaults
    // a unit direction gives 400, or 800 when sprinting, and as an acceleration it does not depend
    // on the body's mass.
    if (body)
        body->addForce(direction * (flySpeed * 100 * (m->isSprinting() ? sprintFactor : 1)),
                       ForceMode::Acceleration);
}

void FlyBehaviour::onTriggerStay(Collider& other) {
    if (other.object().compareTag("Player")) setActive(enterHeliBtn, true);
}

void FlyBehaviour::onTriggerExit(Collider& other) {
    if (other.object().compareTag("Player")) setActive(enterHeliBtn, false);
}

}  // namespace sky
