#include "platform/kits/fx/Flight.h"

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Time.h"

namespace sky {

namespace {
constexpr float kTouchDepth = 0.05f;  // how far past the first touch it stops, so the shapes overlap
}

bool Flight::advance(Object& o, Vec3 step, float radius, int layerMask) {
    if (waitingSince_ >= 0) {
        if (Time::physicsSteps() == waitingSince_) return false;
        waitingSince_ = -1;
    }
    const float len = glm::length(step);
    if (!(len > 0)) return true;
    const Vec3 from = o.position();
    const Vec3 dir = step / len;
    RaycastHit hit;
    // Triggers do not stop it: only solid things are hit. What it overlaps where it starts is not reported,
    // so something it has already touched does not stop it again.
    if (Physics::sphereCast(from, radius, dir, len, hit, layerMask, QueryTriggers::Ignore)) {
        const float go = hit.distance + kTouchDepth < len ? hit.distance + kTouchDepth : len;
        o.setPosition(from + dir * go);
        waitingSince_ = Time::physicsSteps();
        return false;
    }
    o.setPosition(from + step);
    return true;
}

}  // namespace sky
