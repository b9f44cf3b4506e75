#include "platform/engine/anim/LimbIK.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace sky {

namespace {
// The world rotation of an object's parent, the object's world position, and its parents' scale, in one
// walk up.
void parentWorldOf(const Object& o, Quat& parentRot, Vec3& pos, Vec3& scale) {
    parentRot = Quat(1, 0, 0, 0);
    pos = o.localPosition();
    scale = Vec3(1);
    for (const Object* p = o.parent(); p; p = p->parent()) {
        const Quat r = p->localRotation();
        const Vec3 s = p->localScale();
        pos = r * (s * pos) + p->localPosition();
        parentRot = r * parentRot;
        scale *= s;
    }
}

// The turn by the angle whose cosine and sine are c and s (of a unit circle) about a unit axis, from the
// half-angle identity rather than trigonometry; near a half turn, where that loses the axis, by the angle.
Quat turnBy(float c, float s, Vec3 axis) {
    if (1 + c > 1e-4f) {
        const Vec3 v = axis * s;
        return glm::normalize(Quat(1 + c, v.x, v.y, v.z));
    }
    return glm::angleAxis(std::atan2(s, c), axis);
}

// fromToRotation without normalising either direction first: one square root for both lengths.
Quat swing(Vec3 from, Vec3 to) {
    const float m = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    const float d = glm::dot(from, to);
    if (!(m > kEpsilon * kEpsilon) || d < -0.999999f * m) return fromToRotation(from, to);
    const Vec3 c = glm::cross(from, to);
    return glm::normalize(Quat(m + d, c.x, c.y, c.z));
}

// slerp of two unit rotations, its two weights from one sine and cosine of t times the angle.
Quat slerpUnit(Quat a, Quat b, float t) {
    float d = glm::dot(a, b);
    if (d < 0) {
        b = -b;
        d = -d;
    }
    if (d > 0.9995f) return glm::normalize(a + (b - a) * t);
    const float theta = std::acos(d);
    const float st = std::sin(t * theta), ct = std::cos(t * theta);
    const float s = std::sqrt(1 - d * d);  // sin(theta)
    return glm::normalize(a * (ct - d * st / s) + b * (st / s));
}

Vec3 onPlane(Vec3 v, Vec3 unitNormal) {
    return v - unitNormal * glm::dot(v, unitNormal);
}
}  // namespace

void LimbIK::solve(Object& upper, Object& middle, Object& end, Vec3 goal, float weight, Vec3 hint,
                   Quat goalRotation, float rotationWeight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    rotationWeight = std::clamp(rotationWeight, 0.0f, 1.0f);
    if (!std::isfinite(goal.x + goal.y + goal.z)) weight = 0;
    if (!(weight > 0) && !(rotationWeight > 0)) return;

    // The chain in world space, from the parent's transform (one walk up the hierarchy). Bone turns are
    // unit quaternions, so their inverses are their conjugates.
    Quat qp;
    Vec3 a, scale;
    parentWorldOf(upper, qp, a, scale);
    Quat qu = qp * upper.localRotation();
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
            // the bones can do: straight when out of reach, folded when too close. Its cosine and sine, and
            // the joint's now, make the turn between them without taking either angle.
            const float lat = std::clamp(reach, std::abs(lab - lbc) + 1e-4f, (lab + lbc) * (1 - 1e-5f));
            const float cw = std::clamp((lab * lab + lbc * lbc - lat * lat) / (2 * lab * lbc), -1.0f, 1.0f);
            const float sw = std::sqrt(std::max(0.0f, 1 - cw * cw));
            const Vec3 ba = a - b, bc = c - b;
            // Turning about n = (a-b) x (c-b) by a positive angle opens the joint; a straight limb has no
            // plane, so it bends away from the hint, which leaves the joint pointing at it.
            Vec3 n = glm::cross(ba, bc);
            const float cn = std::clamp(glm::dot(ba, bc) / (lab * lbc), -1.0f, 1.0f);
            const float sn = std::min(glm::length(n) / (lab * lbc), 1.0f);
            if (glm::length(n) < 1e-6f * lab * lbc) n = glm::cross(bc, hint);
            if (glm::length(n) < 1e-9f) n = glm::cross(bc, Vec3(0, 0, 1));
            if (glm::length(n) < 1e-9f) n = Vec3(1, 0, 0);
            // want - now: cos(w - n) and sin(w - n).
            qm = turnBy(cw * cn + sw * sn, sw * cn - cw * sn, glm::normalize(n)) * qm;
            const Quat midLocal = glm::conjugate(qu) * qm;  // stays while the upper bone swings

            // Swing the whole limb so the end lies on the line to the goal.
            const Vec3 c1 = a + qu * lm + qm * le;
            qu = swing(c1 - a, t - a) * qu;

            // Turn about that line so the middle joint faces the hint.
            const Vec3 axis = glm::normalize(t - a);
            const Vec3 b1 = onPlane(qu * lm, axis);
            const Vec3 h = onPlane(hint, axis);
            const float lb1 = glm::length(b1), lh = glm::length(h);
            if (lb1 > 1e-4f * lab && lh > kEpsilon) {
                const Vec3 bn = b1 / lb1, hn = h / lh;
                qu = turnBy(glm::dot(bn, hn), glm::dot(axis, glm::cross(bn, hn)), axis) * qu;
            }
            qm = qu * midLocal;
            upper.setLocalRotation(glm::conjugate(qp) * qu);
            middle.setLocalRotation(midLocal);
        }
    }
    if (rotationWeight > 0) {
        const Quat qe = qm * end.localRotation();
        end.setLocalRotation(glm::conjugate(qm) *
                             slerpUnit(qe, glm::normalize(goalRotation), rotationWeight));
    }
}

}  // namespace sky
