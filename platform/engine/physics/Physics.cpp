/*
 * Forwards static physics queries to the PhysicsWorld of the engine's current scene, and keeps the
 * settings and the layer matrix, which belong to no scene. The queries look the world up on each
 * call and report no hit when there is none. Ignored collider pairs are kept by the world of the
 * colliders' own scene instead.
 */
#include "platform/engine/physics/Physics.h"

#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sky {

SKY_REGISTER_STATIC(Physics)

namespace {
PhysicsWorld* world() {
    Scene* s = Engine::scene();
    return s ? s->findSystem<PhysicsWorld>() : nullptr;
}
// Layers index a 32-entry table and serve as shift counts on 32-bit masks, so a value outside
// 0..31 must be stopped here. `what` names the calling function in the log.
bool validLayer(int l, const char* what) {
    if (l >= 0 && l <= 31) return true;
    Log::error(std::string("Physics::") + what + ": layer " + std::to_string(l) + " is not in 0..31");
    return false;
}
}  // namespace

void Physics::reflect(StaticReflector& r) {
    r.field("gravity", &gravity_).field("autoSyncTransforms", &autoSync_);
}

// Restores the same values as the initialisers in the class. Pairs set through ignoreCollision()
// are not touched, as they are not stored here.
void Physics::reset() {
    gravity_ = Vec3(0, -9.81f, 0);
    autoSync_ = true;
    layerMasks_ = allCollide();
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = world();
    return w && w->raycast(origin, direction, maxDistance, nullptr, layerMask, triggers);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, int layerMask,
                      QueryTriggers triggers) {
    PhysicsWorld* w = world();
    // Without a world `hit` is left as the caller passed it, so read it only when the result is
    // true.
    return w && w->raycast(origin, direction, maxDistance, &hit, layerMask, triggers);
}

int Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& out,
                        int layerMask, QueryTriggers triggers) {
    // Cleared before the world is looked up, so results of an earlier call do not remain when
    // there is no world.
    out.clear();
    PhysicsWorld* w = world();
    return w ? w->raycastAll(origin, direction, maxDistance, out, layerMask, triggers) : 0;
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    raycastAll(origin, direction, maxDistance, out, layerMask, triggers);
    return out;
}

bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                         int layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = world();
    return w && w->sphereCast(origin, radius, direction, maxDistance, &hit, layerMask, triggers);
}

int Physics::overlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, int layerMask,
                           QueryTriggers triggers) {
    out.clear();
    PhysicsWorld* w = world();
    return w ? w->overlapSphere(centre, radius, out, layerMask, triggers) : 0;
}

std::vector<Collider*> Physics::overlapSphere(Vec3 centre, float radius, int layerMask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> out;
    overlapSphere(centre, radius, out, layerMask, triggers);
    return out;
}

void Physics::syncTransforms() {
    if (PhysicsWorld* w = world()) w->syncTransforms();
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    // The ignored pair is recorded in one world, so colliders from two scenes have no common place
    // for it; the call logs an error and changes nothing.
    if (&a.scene() != &b.scene()) {
        Log::error("Physics::ignoreCollision: '" + a.object().name() + "' and '" + b.object().name() +
                   "' are in different scenes");
        return;
    }
    PhysicsWorld::of(a.scene()).ignore(a, b, ignore);
}

bool Physics::getIgnoreCollision(const Collider& a, const Collider& b) {
    // Only looks for a world: where the scene has none, no pair can have been ignored and the
    // answer is false.
    const PhysicsWorld* w = a.scene().findSystem<PhysicsWorld>();
    return w && w->ignored(a, b);
}

void Physics::ignoreLayerCollision(int layer1, int layer2, bool ignore) {
    // The || stops at the first bad layer, so a call with two bad layers logs one error.
    if (!validLayer(layer1, "ignoreLayerCollision") || !validLayer(layer2, "ignoreLayerCollision")) return;
    // The matrix is kept symmetric by setting both directions. Ignoring layers 3 and 5 clears bit
    // 5 in layerMasks_[3] and bit 3 in layerMasks_[5], so layersCollide() gives the same answer in
    // either order. With equal layers the same bit is simply written twice.
    auto set = [&](int a, int b) {
        if (ignore)
            layerMasks_[a] &= ~(1u << b);
        else
            layerMasks_[a] |= 1u << b;
    };
    set(layer1, layer2);
    set(layer2, layer1);
}

bool Physics::getIgnoreLayerCollision(int layer1, int layer2) {
    // A bad layer yields false, the same as "not ignored"; only the log tells the two apart.
    if (!validLayer(layer1, "getIgnoreLayerCollision") || !validLayer(layer2, "getIgnoreLayerCollision"))
        return false;
    return !layersCollide(layer1, layer2);
}

}  // namespace sky
