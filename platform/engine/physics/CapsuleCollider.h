#pragma once
// CapsuleCollider: a capsule around `center` along `direction` (0 x, 1 y, 2 z of the object), `height` from
// end to end including both caps (never less than the diameter). The scale along the axis stretches the
// height; the larger of the other two scales the radius.
#include "platform/engine/physics/Collider.h"

namespace sky {

class CapsuleCollider : public Collider {
    SKY_COMPONENT(CapsuleCollider, Collider)
  public:
    CapsuleCollider() = default;
    explicit CapsuleCollider(Spare s) : Collider(std::move(s)) {}
    static void reflect(Reflector<CapsuleCollider>& r) {
        r.property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
            .property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
            .property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
    }

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);  // 0, 1 or 2; anything else is refused with a log line

  protected:
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    std::array<float, 4> shapeKey(Vec3 scale) const override;
    float volume(Vec3 scale) const override;
    Vec3 closestLocal(Vec3 local, Vec3 scale) const override;

  private:
    // Radius and half the distance between the caps' centres, after scale.
    void scaled(Vec3 scale, float& radius, float& halfSegment) const;
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace sky
