#include "platform/engine/anim/LimbIK.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace sky {

namespace {
float angleOf(Vec3 u, Vec3 v) {
    const float d = glm::dot(glm::normalize(u), glm::normalize(v));
    return std::acos(std::clamp(d, -1.0f, 1.0f));
}
}  // namespace

void LimbIK::solve(Object& upper, Object& middle, Object& end, Vec3 goal, float weight, Vec3 hint) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (!(weight > 0) || !std::isfinite(goal.x + goal.y + goal.z)) return;
    const Vec3 a = upper.position();
    const Vec3 b = middle.position();
    const Vec3 c = end.position();
    const Vec3 t = c + (goal - c) * weight;
    const float lab = glm::length(b - a);
    const float lbc = glm::length(c - b);
    if (lab < kEpsilon || lbc < kEpsilon) return;
    const float reach = glm::length(t - a);
    if (reach < kEpsilon) return;
    // The elbow's angle that puts the end at the goal's distance (law of cosines), within what the bones
    // can do: straight when out of reach, folded when too close.
    const float lat = std::clamp(reach, std::abs(lab - lbc) + 1e-4f, (lab + lbc) * (1 - 1e-5f));
    const float want =
        std::acos(std::clamp((lab * lab + lbc * lbc - lat * lat) / (2 * lab * lbc), -1.0f, 1.0f));
    const float now = angleOf(a - b, c - b);
    // Turning about n = (a-b) x (c-b) by a positive angle opens the joint; a straight limb has no plane,
    // so it bends away from the hint, which leaves the joint pointing at it.
    Vec3 n = glm::cross(a - b, c - b);
    if (glm::length(n) < 1e-6f * lab * lbc) n = glm::cross(c - b, hint);
    if (glm::length(n) < 1e-9f) n = glm::cross(c - b, Vec3(0, 0, 1));
    if (glm::length(n) < 1e-9f) n = Vec3(1, 0, 0);
    n = glm::normalize(n);
    middle.setRotation(glm::angleAxis(want - now, n) * middle.rotation());

    // Swing the whole limb so the end lies on the line to the goal.
    const Vec3 c1 = end.position();
    upper.setRotation(fromToRotation(c1 - a, t - a) * upper.rotation());

    // Turn about that line so the middle joint faces the hint.
    const Vec3 axis = glm::normalize(t - a);
    const Vec3 b1 = projectOnPlane(middle.position() - a, axis);
    const Vec3 h = projectOnPlane(hint, axis);
    if (glm::length(b1) > 1e-4f * lab && glm::length(h) > kEpsilon) {
        const float turn = signedAngle(b1, h, axis);
        upper.setRotation(angleAxis(turn, axis) * upper.rotation());
    }
}

void LimbIK::orient(Object& end, Quat goal, float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (!(weight > 0)) return;
    end.setRotation(slerp(end.rotation(), glm::normalize(goal), weight));
}

}  // namespace sky
