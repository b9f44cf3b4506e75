#pragma once
// Physics: the scene-wide physics settings and queries, acting on the running scene's world.
//
//   raycast / raycastAll / sphereCast   first hit (or all hits) along a ray or a swept sphere
//   overlapSphere                       colliders touching or inside a sphere
//   ignoreCollision                     two colliders that neither collide nor report contacts
//   ignoreLayerCollision                the layer matrix: layers whose objects pass through each other
//   gravity, autoSyncTransforms         settings (reflected; reset at every application start)
//
// Layers are 0..31 (Object::layer()); masks have bit n for layer n. Queries see every transform moved by
// code since the last physics step unless autoSyncTransforms is off; then call syncTransforms() yourself.
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/core/Handle.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Reflect.h"
#include "platform/engine/core/Types.h"

namespace sky {

class Collider;
class RigidBody;

enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Handle<Collider> collider;
    Handle<RigidBody> rigidBody;  // null for a static collider
    Handle<Object> object;        // the collider's object
};

class Physics {
    SKY_STATIC_CLASS(Physics)
  public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // ---- queries (no scene or no physics world: nothing is hit)
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    // Fills `out` (cleared first) nearest first; returns the count.
    static int raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& out,
                          int layerMask = kDefaultRaycastLayers,
                          QueryTriggers triggers = QueryTriggers::Ignore);
    static std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders already overlapping the sphere where it starts are not reported.
    static bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                           int layerMask = kDefaultRaycastLayers,
                           QueryTriggers triggers = QueryTriggers::Ignore);
    // Each collider once, in no particular order; the pointers are for this frame. Triggers count by default.
    static int overlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out,
                             int layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> overlapSphere(Vec3 centre, float radius, int layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    static void syncTransforms();

    // ---- pairs and layers
    static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool getIgnoreCollision(const Collider& a, const Collider& b);
    static void ignoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool getIgnoreLayerCollision(int layer1, int layer2);
    static bool layersCollide(int layer1, int layer2) {
        return (layerMasks_[static_cast<unsigned>(layer1) & 31u] >> (static_cast<unsigned>(layer2) & 31u)) &
               1u;
    }
    static bool inMask(int layer, int mask) { return (static_cast<uint32_t>(mask) >> (layer & 31)) & 1u; }

    // ---- settings
    static Vec3 gravity() { return gravity_; }
    static void setGravity(Vec3 g) { gravity_ = g; }
    static bool autoSyncTransforms() { return autoSync_; }
    static void setAutoSyncTransforms(bool on) { autoSync_ = on; }

    static void reflect(StaticReflector& r);
    static void reset();

  private:
    static constexpr std::array<uint32_t, 32> allCollide() {
        std::array<uint32_t, 32> a{};
        for (auto& m : a) m = ~0u;
        return a;
    }
    static inline Vec3 gravity_{0, -9.81f, 0};
    static inline bool autoSync_ = true;
    static inline std::array<uint32_t, 32> layerMasks_ = allCollide();
};

}  // namespace sky
