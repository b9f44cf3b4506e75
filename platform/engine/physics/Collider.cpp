/*
 * Holds what all collider shapes share: their settings, their Bullet pieces and their link to the
 * physics world. Enabling hands the collider to the scene's world, which registers and places it;
 * later changes set a dirty flag and notify the world only while registered. Geometry queries work
 * from the object's present pose, not the one last given to Bullet. Pooled copies can pass their
 * Bullet pieces on through Spare.
 */
#include "platform/engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/PhysicsActor.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

SKY_REGISTER(Collider)

Collider::Collider() = default;

Collider::Spare::Spare() = default;
Collider::Spare::Spare(Spare&&) noexcept = default;
Collider::Spare::~Spare() = default;

// shapeDirty_ stays true, so the inherited shape is not taken as current until its key has been
// compared.
Collider::Collider(Spare s)
    : shape_(std::move(s.shape)),
      shapeKey_(s.shapeKey),
      standalone_(std::move(s.standalone)),
      renewed_(standalone_ != nullptr) {}

Collider::Spare Collider::takeSpare() {
    Spare s;
    // Bullet's world may still point at these pieces, so an empty Spare is returned and this
    // collider keeps them.
    if (registered_ || (standalone_ && standalone_->inWorld)) return s;  // still in use: nothing to keep
    s.shape = std::move(shape_);
    s.shapeKey = shapeKey_;
    s.standalone = std::move(standalone_);
    return s;
}

Collider::~Collider() {
    if (!world_) return;
    world_->removeCollider(*this, false);
    if (ignoreCount_) world_->dropIgnores(*this);
}

void Collider::reflect(Reflector<Collider>& r) {
    r.property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
        .property("center", &Collider::center, &Collider::setCenter);
}

void Collider::setIsTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    shapeChanged();
}

void Collider::setCenter(Vec3 c) {
    if (c == center_) return;
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    shapeDirty_ = true;
    if (registered_) world_->colliderChanged(*this);
}

void Collider::onEnable() {
    PhysicsWorld::of(scene()).addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this, true);
}

// Compares keys rather than scales, so a shape is remade only when its resulting dimensions
// differ. Without a world yet, the shape is this collider's own instead of a shared one.
void Collider::prepare(bool standalone) {
    const Vec3 scale = absVec(frame().scale);
    const std::array<float, 4> key = shapeKey(scale);
    if (!shape_ || key != shapeKey_) {
        shape_ = world_ ? world_->sharedShape(*this, scale, key)
                        : std::shared_ptr<btCollisionShape>(makeShape(scale));
        shapeKey_ = key;
    }
    if (standalone && !standalone_) {
        standalone_ = std::make_unique<PhysicsActor>();
        standalone_->object = std::make_unique<btCollisionObject>();
        standalone_->object->setUserPointer(standalone_.get());
        // As a trigger it rides on the body it is now part of.
        if (RigidBody* b = attachedRigidBody()) b->triggers_.reserve(b->triggers_.size() + 1);
    }
}

const btCollisionObject* Collider::bullet() const {
    // A body's part may still own a standalone object, made ahead by prepare, but it does not
    // represent the collider then.
    return standalone_ && place_ != Place::Part ? standalone_->object.get() : nullptr;
}

RigidBody* Collider::attachedRigidBody() const {
    // While the collider is queued, body_ may be out of date, so the world settles its placements
    // first.
    if (registered_ && queued_) world_->settle();
    return body_;
}

Collider::Frame Collider::frame() const {
    const Pose p = worldPose(object());
    // The centre is scaled, then rotated: centre (1, 0, 0) at scale 2 lies 2 units along the
    // object's turned x axis.
    return {p.pos + p.rot * (p.scale * center_), p.rot, p.scale};
}

Vec3 Collider::closestPoint(Vec3 worldPoint) const {
    const Frame f = frame();
    // Only position and rotation are undone; the point stays in world units, which is why
    // closestLocal gets the scale.
    const Vec3 local = glm::inverse(f.rotation) * (worldPoint - f.position);
    return f.position + f.rotation * closestLocal(local, absVec(f.scale));
}

Bounds Collider::bounds() const {
    const Frame f = frame();
    std::unique_ptr<btCollisionShape> own;
    const btCollisionShape* shape = shape_.get();
    // A stale shape is replaced by a temporary one for this call, leaving shape_ for the world to
    // update. Absolute scales are compared because mirroring does not alter the shape.
    if (!shape || shapeDirty_ || absVec(shapeScale_) != absVec(f.scale)) {
        own = makeShape(absVec(f.scale));
        shape = own.get();
    }
    btVector3 lo, hi;
    shape->getAabb(toBt(f.position, f.rotation), lo, hi);
    return {toVec(lo), toVec(hi)};
}

}  // namespace sky
