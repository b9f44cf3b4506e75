#pragma once
// SphereCollider: a sphere of `radius` around `center`; the largest axis of the object's scale applies.
#include "platform/engine/physics/Collider.h"

namespace sky {

class SphereCollider : public Collider {
    SKY_COMPONENT(SphereCollider, Collider)
  public:
    SphereCollider() = default;
    explicit SphereCollider(Spare s) : Collider(std::move(s)) {}
    static void reflect(Reflector<SphereCollider>& r) {
        r.property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
    }

    float radius() const { return radius_; }
    void setRadius(float r);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    std::array<float, 4> shapeKey(Vec3 scale) const override;
    float volume(Vec3 scale) const override;
    Vec3 closestLocal(Vec3 local, Vec3 scale) const override;

  private:
    float scaledRadius(Vec3 scale) const;
    float radius_ = 0.5f;
};

}  // namespace sky
