/*
 * Derives a capsule's shape, key, volume and nearest point from one helper, scaled, so that they
 * agree on the dimensions after scale. The setters do nothing when the value is unchanged, and
 * otherwise mark the shape for rebuilding.
 */
#include "platform/engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <string>

#include "platform/engine/core/Log.h"

namespace sky {

SKY_REGISTER(CapsuleCollider)

void CapsuleCollider::setRadius(float r) {
    // Written as a negation so that NaN becomes 0 along with negative values.
    if (!(r >= 0)) r = 0;
    if (r == radius_) return;
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (!(h >= 0)) h = 0;
    if (h == height_) return;
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::error("CapsuleCollider on '" + object().name() + "': direction " + std::to_string(axis) +
                   " is not 0 (x), 1 (y) or 2 (z); kept " + std::to_string(direction_));
        return;
    }
    if (axis == direction_) return;
    direction_ = axis;
    shapeChanged();
}

// With radius 0.5, height 2, direction 1 and scale (1, 2, 3), the radius is 0.5 * 3 = 1.5 and the
// half segment 2 * 2 * 0.5 - 1.5 = 0.5. A height below the diameter gives a half segment of 0, a
// sphere.
void CapsuleCollider::scaled(Vec3 scale, float& radius, float& halfSegment) const {
    const float along = scale[direction_];
    const float across = std::max(scale[(direction_ + 1) % 3], scale[(direction_ + 2) % 3]);
    radius = std::max(radius_ * across, 1e-4f);
    halfSegment = std::max(height_ * along * 0.5f - radius, 0.f);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vec3 scale) const {
    float r, half;
    scaled(scale, r, half);
    // Bullet's capsules take the distance between the cap centres, not the full height.
    switch (direction_) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, 2 * half);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, 2 * half);
        default:
            return std::make_unique<btCapsuleShape>(r, 2 * half);
    }
}

std::array<float, 4> CapsuleCollider::shapeKey(Vec3 scale) const {
    float r, half;
    scaled(scale, r, half);
    return {r, half, static_cast<float>(direction_), 0};
}

float CapsuleCollider::volume(Vec3 scale) const {
    float r, half;
    scaled(scale, r, half);
    return 3.14159265f * r * r * (2 * half) + 4.18879f * r * r * r;
}

Vec3 CapsuleCollider::closestLocal(Vec3 local, Vec3 scale) const {
    float r, half;
    scaled(scale, r, half);
    Vec3 axis(0);
    axis[direction_] = 1;
    const Vec3 onAxis = axis * std::clamp(glm::dot(local, axis), -half, half);
    const Vec3 d = local - onAxis;
    const float len = glm::length(d);
    // Dividing is sound here: len exceeds r, which is at least 1e-4.
    return len <= r ? local : onAxis + d * (r / len);
}

}  // namespace sky
