/*
 * Derives the Bullet sphere, its key, its volume and its nearest point from one scaled radius.
 */
#include "platform/engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace sky {

SKY_REGISTER(SphereCollider)

void SphereCollider::setRadius(float r) {
    // Negated so that NaN also becomes 0.
    if (!(r >= 0)) r = 0;
    if (r == radius_) return;
    radius_ = r;
    shapeChanged();
}

float SphereCollider::scaledRadius(Vec3 scale) const {
    return radius_ * std::max({scale.x, scale.y, scale.z});
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vec3 scale) const {
    return std::make_unique<btSphereShape>(std::max(scaledRadius(scale), 1e-4f));
}

std::array<float, 4> SphereCollider::shapeKey(Vec3 scale) const {
    // Same floor as makeShape, so the key matches the sphere built.
    return {std::max(scaledRadius(scale), 1e-4f), 0, 0, 0};
}

float SphereCollider::volume(Vec3 scale) const {
    const float r = scaledRadius(scale);
    // 4/3 pi: radius 0.5 gives about 0.52.
    return 4.18879f * r * r * r;
}

Vec3 SphereCollider::closestLocal(Vec3 local, Vec3 scale) const {
    const float r = scaledRadius(scale);
    const float d = glm::length(local);
    // Points inside stay put; at d 4 with r 1, local shrinks to a quarter.
    return d <= r ? local : local * (r / d);
}

}  // namespace sky
