#pragma once
// Collider: the shape of an object for physics, contacts and queries (BoxCollider, SphereCollider,
// CapsuleCollider derive from it). A solid collider joins the nearest enabled RigidBody on its object or its
// parents, whose solid colliders make one compound shape; without a body it is static, and moving its object
// by code moves it. A trigger never pushes: it reports overlaps with colliders as trigger hooks, provided one
// of the two sides has a rigid body. The object's scale applies to the shape; `center` is in the object's
// local space. Disabling the component (or its object) takes it out of the world at once.
#include <array>
#include <memory>

#include "platform/engine/core/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace sky {

class PhysicsWorld;
class RigidBody;
struct PhysicsActor;

struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool contains(Vec3 p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
};

class Collider : public Component {
    SKY_COMPONENT(Collider, Component)
  public:
    Collider();
    ~Collider() override;
    // A pooled copy's Bullet pieces, kept for the next copy: its shape (used again while the next copy's
    // dimensions are the same) and its own Bullet object.
    struct Spare {
        Spare();
        Spare(Spare&&) noexcept;
        ~Spare();
        std::shared_ptr<btCollisionShape> shape;
        std::array<float, 4> shapeKey{};
        std::unique_ptr<PhysicsActor> standalone;
    };
    explicit Collider(Spare s);
    Spare takeSpare();
    static void reflect(Reflector<Collider>& r);

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);

    RigidBody* attachedRigidBody() const;      // the body this collider moves with, if any
    Bounds bounds() const;                     // world-space box around the shape as it is now
    Vec3 closestPoint(Vec3 worldPoint) const;  // on the surface, or the point itself when inside

    // The Bullet pieces, for tests and kits: its own object when standing alone (null as a body's part),
    // and its shape (null before it is first placed).
    const btCollisionObject* bullet() const;
    const btCollisionShape* shape() const { return shape_.get(); }
    // Makes the shape now (at the object's present scale), and with `standalone` its own Bullet object, for
    // a collider turned on or made a trigger in play (a ragdoll's bones, a knocked-down walker's capsule):
    // the change then builds nothing.
    void prepare(bool standalone);

    void onEnable() override;
    void onDisable() override;

  protected:
    // The shape's pose in the world: the object's pose moved to `center`, and its lossy scale.
    struct Frame {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
    };
    Frame frame() const;
    void shapeChanged();  // a dimension changed: rebuild the shape before the next step or query

    virtual std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const = 0;
    // What makeShape's result depends on: equal keys make equal shapes.
    virtual std::array<float, 4> shapeKey(Vec3 scale) const = 0;
    virtual float volume(Vec3 scale) const = 0;
    virtual Vec3 closestLocal(Vec3 local, Vec3 scale) const = 0;  // in the unscaled frame at the centre

  private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class RigidBody;

    bool isTrigger_ = false;
    Vec3 center_{0};

    // Kept by the world.
    PhysicsWorld* world_ = nullptr;  // the scene's world, once known; it outlives its components
    bool registered_ = false;
    enum class Place : uint8_t { None, Part, Alone };
    Place place_ = Place::None;  // in a body's shape, standing alone (static or trigger), or not yet
    bool queued_ = false;        // waits to be placed
    bool shapeDirty_ = true;
    int index_ = -1;       // in the world's list
    int partIndex_ = -1;   // child index in the body's compound shape
    int ignoreCount_ = 0;  // ignored pairs naming this collider
    int openContacts_ = 0;
    RigidBody* body_ = nullptr;       // the body it moves with (as a part, or a trigger riding on it)
    const Object* parent_ = nullptr;  // its object's parent when placed: a new parent may mean a new body
    std::shared_ptr<btCollisionShape> shape_;  // shared with the world's other colliders of its class and key
    std::array<float, 4> shapeKey_{};          // what shape_ was made for
    std::unique_ptr<PhysicsActor> standalone_;  // own Bullet object when static or a trigger
    bool renewed_ = false;                      // standalone_ came from a pooled copy before it
    Vec3 shapeScale_{0};                        // the scale shape_ was made for
    Vec3 partPos_{0};                           // pose in the body object's frame (unscaled), as a part
    Quat partRot_{1, 0, 0, 0};
    Vec3 objPos_{0};  // standing alone: its object's pose when last given to Bullet
    Quat objRot_{1, 0, 0, 0};
};

}  // namespace sky
