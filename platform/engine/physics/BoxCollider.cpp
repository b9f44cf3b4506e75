/*
 * Turns a box's size and the object's scale into a Bullet shape, a cache key, a volume and a
 * nearest point. All four work in half extents or sizes after scale, and expect a scale without
 * negative parts.
 */
#include "platform/engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/engine/physics/BulletMath.h"

namespace sky {

SKY_REGISTER(BoxCollider)

void BoxCollider::setSize(Vec3 s) {
    s = absVec(s);
    if (s == size_) return;
    size_ = s;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vec3 scale) const {
    // The floor keeps a flat or zero-sized box from degenerating; shapeKey must apply the same
    // one, or equal keys could stand for different shapes.
    const Vec3 half = glm::max(size_ * scale * 0.5f, Vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(toBt(half));
    // Bullet rounds a box's corners by its margin: keep that small against a thin box.
    box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.25f));
    return box;
}

std::array<float, 4> BoxCollider::shapeKey(Vec3 scale) const {
    const Vec3 half = glm::max(size_ * scale * 0.5f, Vec3(1e-4f));
    return {half.x, half.y, half.z, 0};
}

float BoxCollider::volume(Vec3 scale) const {
    const Vec3 s = size_ * scale;
    return s.x * s.y * s.z;
}

Vec3 BoxCollider::closestLocal(Vec3 local, Vec3 scale) const {
    const Vec3 half = size_ * scale * 0.5f;
    return glm::clamp(local, -half, half);
}

}  // namespace sky
