#include "game/hero/ScalingObject.h"

#include <algorithm>

#include "platform/engine/core/Time.h"

namespace sky {

SKY_REGISTER(ScalingObject)

namespace {
// Two scales are the same when their squared difference is below this (the engine's vector equality).
bool same(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
}  // namespace

void ScalingObject::reflect(Reflector<ScalingObject>& r) {
    using S = ScalingObject;
    r.field("startSize", &S::startSize)
        .field("minSize", &S::minSize)
        .field("maxSize", &S::maxSize)
        .field("speed", &S::speed)
        .field("baseScale", &S::baseScale)
        .field("targetScale", &S::targetScale)
        .field("currScale", &S::currScale)
        .method("ChangeSize", &S::ChangeSize);
}

void ScalingObject::onCreate() {
    baseScale = object().localScale();
    object().setLocalScale(baseScale * startSize);
    currScale = startSize;
    targetScale = baseScale * startSize;
}

void ScalingObject::onFrame() {
    const Vec3 now = object().localScale();
    const Vec3 gap = targetScale - now;
    const float dist = glm::length(gap);
    const float step = speed * Time::deltaTime();
    object().setLocalScale(dist <= step || !(dist > 0) ? targetScale : now + gap * (step / dist));
    const Vec3 scale = object().localScale();
    if (same(scale, targetScale)) ChangeSize(false);
    if (same(scale, baseScale)) ChangeSize(true);
}

void ScalingObject::ChangeSize(bool bigger) {
    // Not std::clamp: a scene may give a minimum above the maximum; the maximum wins then.
    currScale = std::min(std::max(currScale + (bigger ? 1.f : -1.f), minSize), maxSize);
    targetScale = baseScale * currScale;
}

}  // namespace sky
