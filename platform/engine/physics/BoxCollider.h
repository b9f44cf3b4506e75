/*
 * Adds the box's dimensions to the shared collider behaviour: the base class decides when a shape
 * is needed and calls the protected overrides with the scale to use.
 */
#pragma once
// BoxCollider: a box of `size` (before the object's scale) around `center`.
#include "platform/engine/physics/Collider.h"

namespace sky {

class BoxCollider : public Collider {
    SKY_COMPONENT(BoxCollider, Collider)
  public:
    BoxCollider() = default;
    explicit BoxCollider(Spare s) : Collider(std::move(s)) {}
    static void reflect(Reflector<BoxCollider>& r) {
        r.property("size", &BoxCollider::size, &BoxCollider::setSize);
    }

    Vec3 size() const { return size_; }
    void setSize(Vec3 s);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    std::array<float, 4> shapeKey(Vec3 scale) const override;
    float volume(Vec3 scale) const override;
    Vec3 closestLocal(Vec3 local, Vec3 scale) const override;

  private:
    // Full edge lengths, kept non-negative by setSize, so closestLocal's clamp bounds stay in
    // order.
    Vec3 size_{1, 1, 1};
};

}  // namespace sky
