#pragma once
// PhysicsWorld: the scene's Bullet world (one per scene, made by the first body or collider that is enabled).
//
// Each physics step (after the components' onPhysicsStep):
//   1. takes in what code moved: kinematic bodies, static colliders, teleported bodies, pending moves;
//   2. steps Bullet exactly once by the fixed step;
//   3. writes dynamic bodies' poses back to their objects;
//   4. sends the step's contacts (ContactTracker).
// Queries (through Physics) take in moved transforms first, so they see the scene as code left it.
//
// Rules of contact, as engines have them: a trigger reports with any collider when at least one side has a
// rigid body; two solid colliders report when at least one is a dynamic body. Colliders of one body never
// meet each other. Ignored pairs and the layer matrix stop both the push and the report.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/ContactTracker.h"
#include "platform/engine/physics/Physics.h"

class btBroadphaseInterface;
class btCollisionShape;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;

namespace sky {

class Collider;
class Joint;
class RayGroup;
class RigidBody;
struct PhysicsActor;
struct Pose;

class PhysicsWorld final : public SceneSystem {
  public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& of(Scene& s) { return s.system<PhysicsWorld>(); }

    int order() const override { return -100; }  // before navigation and animation
    const char* name() const override { return "PhysicsWorld"; }
    void physicsStep(float dt) override;

    // ---- queries (see Physics for the meaning); the direction need not be unit length
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, int layerMask,
                 QueryTriggers triggers);
    int raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& out,
                   int layerMask, QueryTriggers triggers);
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                    int layerMask, QueryTriggers triggers);
    int overlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, int layerMask,
                      QueryTriggers triggers);

    // ---- pairs that neither collide nor report (kept while both colliders exist)
    void ignore(Collider& a, Collider& b, bool on);
    bool ignored(const Collider& a, const Collider& b) const;

    // A RayGroup's gathering, and one of its rays against what it gathered (see RayGroup).
    void gatherNear(RayGroup& g, Vec3 lo, Vec3 hi);
    bool raycastAmong(const RayGroup& g, Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit);

    void syncTransforms();                                 // take in moved transforms and new colliders now
    btDiscreteDynamicsWorld& bullet() { return *world_; }  // for benchmarks and vehicle kits
    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }
    size_t openContactCount() const { return contacts_.openCount(); }
    size_t jointCount() const { return joints_.size(); }
    // Vehicles set up on their chassis (a car's first live step, or after its wheels changed): each one is
    // a set-up that allocates, which the frame benchmarks count as an event.
    uint64_t vehicleBuilds() const { return vehicleBuilds_; }
    void countVehicleBuild() { ++vehicleBuilds_; }

  private:
    friend class Collider;
    friend class RigidBody;
    friend class ContactTracker;
    friend class Joint;
    class Dispatcher;
    struct PairFilter;
    struct IgnorePair {
        uint64_t a, b;
        friend auto operator<=>(const IgnorePair&, const IgnorePair&) = default;
    };

    // Called by the components.
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void bodyChanged(RigidBody& b);  // kind or shape: rebuild before the next step or query
    void addCollider(Collider& c);
    void removeCollider(Collider& c, bool hooks);
    void colliderChanged(Collider& c);
    void dropIgnores(Collider& c);  // it is destroyed
    void settle();                  // placements and rebuilds that are due
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void settleJoints();  // constraints built for the bodies as they are now, dropped where not wanted
    void join(Joint& j, RigidBody& a, RigidBody& b);
    void unjoin(Joint& j);

    void sync(bool step);
    void syncPoses(bool step);
    void syncBelow(Object& o, bool step);
    void syncBody(RigidBody& b, bool pending);
    void syncCollider(Collider& c);
    void wakeAround(const btCollisionObject& o);
    void writeBack();
    void queue(Collider& c);
    void place(Collider& c);
    void unplace(Collider& c);
    void markBodyDirty(RigidBody& b);
    void rebuildBody(RigidBody& b);
    void putStandalone(Collider& c, const Pose& p);
    bool followObject(Collider& c);  // a standalone collider to its object's pose; false if rescaled
    RigidBody* nearestBody(const Collider& c) const;
    bool pairActive(const PhysicsActor& a, const PhysicsActor& b) const;  // layers and ignores
    bool reportable(const Collider& a, const Collider& b) const;
    void queryReady();
    void removeFromBullet(PhysicsActor& a);
    static uint64_t idOf(const Collider& c);
    // One shape for every collider of a class whose keys are equal: a street of like cars and blocks reads
    // one box from memory, not one each.
    std::shared_ptr<btCollisionShape> sharedShape(const Collider& c, Vec3 scale,
                                                  const std::array<float, 4>& key);

    Scene& scene_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<PairFilter> filter_;

    std::vector<RigidBody*> bodies_;  // parents before children (by depth), then in the order they came
    std::vector<Collider*> colliders_;
    std::vector<Collider*> queued_;
    std::vector<RigidBody*> dirtyBodies_;
    std::vector<Collider*> scratch_;
    std::vector<IgnorePair> ignores_;  // sorted
    std::vector<Joint*> joints_;
    uint64_t vehicleBuilds_ = 0;
    bool jointsDue_ = false;  // a joint or a body changed since the joints were last looked at
    ContactTracker contacts_;
    Vec3 gravity_;
    bool pendingMoves_ = false;
    struct ShapeKey {
        const void* cls;
        std::array<float, 4> key;
        bool operator<(const ShapeKey& o) const { return cls != o.cls ? cls < o.cls : key < o.key; }
    };
    std::map<ShapeKey, std::weak_ptr<btCollisionShape>> shapes_;
    size_t shapeSweepAt_ = 64;  // the map's size at which shapes no longer used are dropped from it
};

}  // namespace sky
