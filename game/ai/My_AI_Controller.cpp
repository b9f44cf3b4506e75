/*
 * Two flows share the agent handle. While it holds an active agent, onFrame asks MuckAbout each
 * frame whether a new destination is due, and GetRandomTargetPoint draws it. A hard enough vehicle
 * hit leads from onCollisionEnter to struck, which shuts down what drives the living pedestrian,
 * hands the bones to physics through DisableRagdoll and clears the handle, so wandering cannot
 * resume before the object is removed.
 */
#include "game/ai/My_AI_Controller.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/nav/NavAgent.h"
#include "platform/engine/nav/NavWorld.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/kits/character/Character.h"
#include "platform/kits/traffic/Traffic.h"

namespace sky {

SKY_REGISTER(My_AI_Controller)

My_AI_Controller::My_AI_Controller() : boundsSize(-std::numeric_limits<float>::infinity()) {}

void My_AI_Controller::reflect(Reflector<My_AI_Controller>& r) {
    using M = My_AI_Controller;
    r.property("agent", &M::agent, &M::setAgent)
        .property("character", &M::character, &M::setCharacter)
        .field("playerRoot", &M::playerRoot)
        .field("minBoundsPoint", &M::minBoundsPoint)
        .field("maxBoundsPoint", &M::maxBoundsPoint)
        .property("boundsSize", &M::boundsSizeValue, &M::setBoundsSizeValue)
        .field("findTarget", &M::findTarget)
        .method("MuckAbout", &M::MuckAbout)
        .method("GetRandomTargetPoint", &M::GetRandomTargetPoint)
        .method("DisableRagdoll", &M::DisableRagdoll);
}

float My_AI_Controller::boundsSizeValue() const {
    // The lowest float is still negative, so a copy that reads it back measures its own box on its
    // first draw.
    return std::max(boundsSize, std::numeric_limits<float>::lowest());
}

void My_AI_Controller::onStart() {
    agent_ = Handle<NavAgent>(getComponentInChildren<NavAgent>());
    character_ = Handle<Component>(getComponent<AiCharacter>());
    if (NavAgent* a = agent_.get()) {
        a->setUpdatePosition(true);
        // The agent moves the object but leaves its facing alone.
        a->setUpdateRotation(false);
    }
    // A root set in the scene wins; the Ragdoll's is only the fallback.
    if (!playerRoot)
        if (const Ragdoll* doll = getComponent<Ragdoll>()) playerRoot = Handle<Object>(doll->root());
    // A knock-down makes the capsule a trigger of its own: ready now, not in the middle of the traffic.
    if (Collider* capsule = getComponent<Collider>()) capsule->prepare(true);
}

// ---- wandering

void My_AI_Controller::onFrame() {
    const NavAgent* a = agent_.get();
    if (!a || !a->isActiveAndEnabled()) return;
    // The desired velocity can still be near zero while a path is being worked out, so without
    // this wait a new destination could be drawn frame after frame.
    if (a->pathPending()) return;
    MuckAbout();
}

void My_AI_Controller::MuckAbout() {
    NavAgent* a = agent_.get();
    if (!a) return;
    if (glm::length(a->desiredVelocity()) < kArrived) a->setDestination(GetRandomTargetPoint());
}

Vec3 My_AI_Controller::GetRandomTargetPoint() {
    NavWorld& nav = scene().system<NavWorld>();
    // Any negative size means not measured, which covers both negative infinity and the lowest
    // float.
    if (boundsSize < 0) {
        // No mesh yet: nothing is measured, so the next draw measures again.
        Vec3 lo, hi;
        if (!nav.vertexBounds(lo, hi)) return object().position();
        minBoundsPoint = lo;
        maxBoundsPoint = hi;
        boundsSize = glm::distance(minBoundsPoint, maxBoundsPoint);
    }
    const Vec3 p(Random::range(minBoundsPoint.x, maxBoundsPoint.x),
                 Random::range(minBoundsPoint.y, maxBoundsPoint.y),
                 Random::range(minBoundsPoint.z, maxBoundsPoint.z));
    NavHit hit;
    // The search radius is a hundredth of the box's diagonal: a box of 300 by 0 by 400 has a
    // diagonal of 500 and searches within 5 units.
    nav.samplePosition(p, boundsSize / 100, hit, kWalkableMask);
    return hit.position;
}

// ---- the blow

void My_AI_Controller::onCollisionEnter(const Collision& c) {
    // The flag lets only the first blow through, so the cry, the ragdoll and the timed removal
    // start once.
    if (struck_ || !c.collider || !c.collider->object().compareTag("Vehicle")) return;
    if (!c.rigidBody) return;
    // Written as a negated "greater than" so that a NaN speed is turned away too.
    if (!(glm::length(c.otherVelocity) > kHitSpeed)) return;
    struck();
}

void My_AI_Controller::struck() {
    struck_ = true;
    if (PedestrianAI* ai = getComponent<PedestrianAI>()) ai->destroy();
    if (RigidBody* body = getComponent<RigidBody>()) body->setIsKinematic(true);
    // The bones lie within the capsule, so it stops being solid before DisableRagdoll switches
    // their colliders on.
    if (Collider* capsule = getComponent<Collider>()) capsule->setIsTrigger(true);
    // A running animator would go on posing the bones against the physics.
    if (Animator* anim = getComponent<Animator>()) anim->setEnabled(false);
    if (NavAgent* a = agent_.get()) a->destroy();
    // With the handle empty, onFrame returns at once during the seconds the body still lies there.
    agent_ = {};
    if (PedestrianMove* move = getComponent<PedestrianMove>()) move->setEnabled(false);
    DisableRagdoll(true);
    if (AudioSource* cry = getComponent<AudioSource>()) cry->play();
    object().destroy(kRemoveDelay);
}

namespace {

// Over the bones in place, bodies first: a knock-down in the middle of a drive builds no lists.
void setBodies(Object& o, bool kinematic) {
    for (const auto& c : o.components())
        if (auto* b = componentAs<RigidBody>(c.get()); b && !c->destroyPending())
            b->setIsKinematic(kinematic);
    for (Object* child : o.children()) setBodies(*child, kinematic);
}

void setColliders(Object& o, bool on) {
    for (const auto& c : o.components())
        if (auto* k = componentAs<Collider>(c.get()); k && !c->destroyPending()) k->setEnabled(on);
    for (Object* child : o.children()) setColliders(*child, on);
}

}  // namespace

// True lets the bones fall, with bodies dynamic and colliders on; false holds them, with bodies
// kinematic and colliders off. Without a root nothing happens.
void My_AI_Controller::DisableRagdoll(bool active) {
    Object* root = playerRoot.get();
    if (!root) return;
    setBodies(*root, !active);
    setColliders(*root, active);
}

}  // namespace sky
