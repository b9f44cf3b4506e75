/*
 * Takes cars and pedestrians out of the world and keeps the spawner's counts in step. Clearing
 * runs from onFrame, while hits lead through blowUp to a delayed removal. These paths, and
 * destruction from elsewhere, meet in release, where released_ lets the counts drop once. The same
 * flag ends the clearing test, which is how leaveTraffic leaves a car standing.
 */
#include "game/ai/DestroyGameObject.h"

#include "game/state/GameConstants.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/render3d/Renderer.h"
#include "platform/kits/traffic/Traffic.h"

namespace sky {

SKY_REGISTER(DestroyGameObject)

void DestroyGameObject::reflect(Reflector<DestroyGameObject>& r) {
    using D = DestroyGameObject;
    r.field("clearDistance", &D::clearDistance)
        .field("myRoot", &D::myRoot)
        .field("myBody", &D::myBody)
        .field("explosion", &D::explosion)
        .field("fire", &D::fire)
        .field("human", &D::human)
        .field("vehicle", &D::vehicle)
        .field("hitCount", &D::hitCount)
        .method("explode", &D::explode)
        .method("explodeMissile", &D::explodeMissile)
        .method("destroyCar", &D::destroyCar);
}

void DestroyGameObject::onStart() {
    spawner_ = Handle<TrafficSpawner>(TrafficSpawner::find(scene()));
}

// ---- clearing

void DestroyGameObject::onFrame() {
    const TrafficSpawner* s = spawner_.get();
    const Object* hero = s ? s->player.get() : nullptr;
    if (!hero || released_) return;
    if (glm::distance(object().position(), hero->position()) <= clearDistance) return;
    // Only a body that exists and is visible holds the object back; an empty handle does not.
    if (const Renderer* body = myBody.get(); body && body->isVisible()) return;
    if (Object* root = myRoot.get()) root->destroy();
    release();
}

void DestroyGameObject::release() {
    if (released_) return;
    released_ = true;
    TrafficSpawner* s = spawner_.get();
    if (!s) return;
    // Stops at zero, so a count cannot turn negative.
    if (human && s->currentHumans > 0) --s->currentHumans;
    if (vehicle && s->currentVehicles > 0) --s->currentVehicles;
}

void DestroyGameObject::onDestroy() {
    release();
}

// ---- blowing up

void DestroyGameObject::explode() {
    // With hitCount starting at 0, three calls raise it to 3 and return; the fourth finds 3, equal
    // to 4 - 1, and goes on to the blast.
    if (hitCount != kHitsToExplode - 1) {
        ++hitCount;
        return;
    }
    blowUp();
    object().destroy(kRemoveAfter);
    hitCount = 0;
    invoke(&DestroyGameObject::destroyCar, kWreckLife);
}

void DestroyGameObject::explodeMissile() {
    blowUp();
    invoke(&DestroyGameObject::destroyCar, kWreckLife);
}

void DestroyGameObject::blowUp() {
    const Vec3 at = object().position();
    if (RigidBody* body = getComponent<RigidBody>()) {
        // A kinematic body ignores forces, so it has to become dynamic before the push.
        body->setIsKinematic(false);
        body->addExplosionForce(kExplosionForce, at, kExplosionRadius);
    }
    if (const Object* effect = explosion.get())
        if (Object* copy = scene().instantiate(*effect, at, object().rotation())) copy->destroy(kEffectLife);
    setActive(fire, true);
    GameConstants::carDestructionCount += 1;
}

void DestroyGameObject::destroyCar() {
    object().destroy();
    release();
}

}  // namespace sky
