#pragma once
// Conversions between our vector types and Bullet's, and transform walks that read only local values (so
// the same hierarchy always gives bit-identical poses, which is how moved objects are told from still ones).
#include <btBulletDynamicsCommon.h>

#include "platform/engine/core/Object.h"

namespace sky {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform toBt(Vec3 p, Quat q) {
    return btTransform(toBt(q), toBt(p));
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

struct Pose {
    Vec3 pos{0};
    Quat rot{1, 0, 0, 0};
    Vec3 scale{1};
};

inline Pose worldPose(const Object& o) {
    Pose p{o.localPosition(), o.localRotation(), o.localScale()};
    for (const Object* a = o.parent(); a; a = a->parent()) {
        p.pos = a->localRotation() * (a->localScale() * p.pos) + a->localPosition();
        p.rot = a->localRotation() * p.rot;
        p.scale = a->localScale() * p.scale;
    }
    return p;
}

// `local` (a point in `o`'s space) and `o`'s axes and scale, expressed in the unscaled frame of the ancestor
// `top`, whose own lossy scale is `topScale`. False when `top` is not above `o`.
inline bool poseUnder(const Object& o, const Object& top, Vec3 topScale, Vec3 local, Pose& out) {
    Pose p{local, Quat(1, 0, 0, 0), Vec3(1)};
    const Object* a = &o;
    for (; a && a != &top; a = a->parent()) {
        p.pos = a->localRotation() * (a->localScale() * p.pos) + a->localPosition();
        p.rot = a->localRotation() * p.rot;
        p.scale = a->localScale() * p.scale;
    }
    if (!a) return false;
    p.pos *= topScale;
    p.scale *= topScale;
    out = p;
    return true;
}

inline Vec3 absVec(Vec3 v) {
    return {v.x < 0 ? -v.x : v.x, v.y < 0 ? -v.y : v.y, v.z < 0 ? -v.z : v.z};
}

}  // namespace sky
