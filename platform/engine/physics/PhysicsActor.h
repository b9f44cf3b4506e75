#pragma once
// PhysicsActor: the Bullet side of a rigid body, or of a collider that stands alone (static or trigger).
// Internal to the physics folder: components own one, the world finds it again through Bullet's user pointer.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace sky {

class Collider;
class RigidBody;

struct PhysicsActor {
    enum class Kind : uint8_t { Body, Static, Trigger };

    Kind kind = Kind::Static;
    RigidBody* body = nullptr;                       // Body: the owner; Trigger: the body it rides on, if any
    Collider* collider = nullptr;                    // Static / Trigger: the collider
    std::vector<Collider*> parts;                    // Body: its solid colliders, in compound child order
    std::unique_ptr<btCollisionObject> object;       // a btRigidBody for a Body
    std::unique_ptr<btCompoundShape> compound;       // Body: the shape when it has no part or several
    btTransform frame = btTransform::getIdentity();  // Body: Bullet's frame (centre of mass) in the object's
    bool inWorld = false;
    bool dynamic = false;  // a Body that is not kinematic

    // The collider a contact or hit names, from the child index Bullet reports for compound shapes.
    Collider* part(int childIndex) const {
        if (kind != Kind::Body) return collider;
        if (parts.size() == 1) return parts[0];
        return childIndex >= 0 && childIndex < static_cast<int>(parts.size()) ? parts[childIndex] : nullptr;
    }

    static PhysicsActor* of(const btCollisionObject* o) {
        return o ? static_cast<PhysicsActor*>(o->getUserPointer()) : nullptr;
    }
    static PhysicsActor* of(const btBroadphaseProxy* p) {
        return p ? of(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
    }
};

}  // namespace sky
