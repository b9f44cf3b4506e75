#include "platform/engine/anim/LimbIK.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace sky {

namespace {
// An object's world rotation and position, and its parents' scale, in one walk up.
void worldOf(const Object& o, Quat& rot, Vec3& pos, Vec3& scale) {
    rot = o.localRotation();
    pos = o.localPosition();
    scale = Vec3(1);
    for (const Object* p = o.parent(); p; p = p->parent()) {
        const Quat r = p->localRotation();
        const Vec3 s = p->localScale();
        pos = r * (s * pos) + p->localPosition();
        rot = r * rot;
        scale *= s;
    }
}

float angleOf(Vec3 u, Vec3 v) {
    const float d = glm::dot(glm::normalize(u), glm::normalize(v));
    return std::acos(std::clamp(d, -1.0f, 1.0f));
}
}  // namespace

void LimbIK::solve(Object& upper, Object& middle, Object& end, Vec3 goal, float weight, Vec3 hint,
                   Quat goalRotation, float rotationWeight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    rotationWeight = std::clamp(rotationWeight, 0.0f, 1.0f);
    if (!std::isfinite(goal.x + goal.y + goal.z)) weight = 0;
    if (!(weight > 0) && !(rotationWeight > 0)) return;

    // The chain in world space, from the parent's transform (one walk up the hierarchy).
    Quat qu;
    Vec3 a, scale;
    worldOf(upper, qu, a, scale);
    const Quat qp = qu * glm::inverse(upper.localRotation());
    const float k = glm::length(scale) / std::sqrt(3.0f);  // the parents' scale, taken as uniform
    Quat qm = qu * middle.localRotation();
    const Vec3 lm = middle.localPosition() * k;
    const Vec3 le = end.localPosition() * k;

    if (weight > 0) {
        const Vec3 b = a + qu * lm;
        const Vec3 c = b + qm * le;
        const Vec3 t = c + (goal - c) * weight;
        const float lab = glm::length(lm);
        const float lbc = glm::length(le);
        const float reach = glm::length(t - a);
        if (lab > kEpsilon && lbc > kEpsilon && reach > kEpsilon) {
            // The middle joint's angle that puts the end at the goal's distance (law of cosines), within what
            // the bones can do: straight when out of reach, folded when too close.
            const float lat = std::clamp(reach, std::abs(lab - lbc) + 1e-4f, (lab + lbc) * (1 - 1e-5f));
            const float want =
                std::acos(std::clamp((lab * lab + lbc * lbc - lat * lat) / (2 * lab * lbc), -1.0f, 1.0f));
            const float now = angleOf(a - b, c - b);
            // Turning about n = (a-b) x (c-b) by a positive angle opens the joint; a straight limb has no
            // plane, so it bends away from the hint, which leaves the joint pointing at it.
            Vec3 n = glm::cross(a - b, c - b);
            if (glm::length(n) < 1e-6f * lab * lbc) n = glm::cross(c - b, hint);
            if (glm::length(n) < 1e-9f) n = glm::cross(c - b, Vec3(0, 0, 1));
            if (glm::length(n) < 1e-9f) n = Vec3(1, 0, 0);
            qm = glm::angleAxis(want - now, glm::normalize(n)) * qm;
            const Quat midLocal = glm::inverse(qu) * qm;  // stays while the upper bone swings

            // Swing the whole limb so the end lies on the line to the goal.
            const Vec3 c1 = a + qu * lm + qm * le;
            qu = fromToRotation(c1 - a, t - a) * qu;

            // Turn about that line so the middle joint faces the hint.
            const Vec3 axis = glm::normalize(t - a);
            const Vec3 b1 = projectOnPlane(qu * lm, axis);
            const Vec3 h = projectOnPlane(hint, axis);
            if (glm::length(b1) > 1e-4f * lab && glm::length(h) > kEpsilon)
                qu = angleAxis(signedAngle(b1, h, axis), axis) * qu;
            qm = qu * midLocal;
            upper.setLocalRotation(glm::inverse(qp) * qu);
            middle.setLocalRotation(midLocal);
        }
    }
    if (rotationWeight > 0) {
        const Quat qe = qm * end.localRotation();
        end.setLocalRotation(glm::inverse(qm) * slerp(qe, glm::normalize(goalRotation), rotationWeight));
    }
}

}  // namespace sky
