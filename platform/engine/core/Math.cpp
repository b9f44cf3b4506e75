/*
 * Implements rotation, scalar and vector helpers that take and return degrees and convert to
 * radians only around the trigonometry. Degenerate input gets a defined answer instead of a NaN:
 * normalizeSafe() returns zero for a vector too short to have a direction, and the rotation
 * builders test for that zero and fall back to identity. Larger helpers rest on smaller ones:
 * limited turns go through slerp(), angle differences through repeat(). Nothing is stored between
 * calls; smoothDamp() keeps its state in the caller's velocity.
 */
#include "platform/engine/core/Math.h"

#include <algorithm>
#include <climits>

namespace sky {

namespace {

const Vec3 kX(1, 0, 0);
const Vec3 kY(0, 1, 0);
const Vec3 kZ(0, 0, 1);

float wrap360(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    float f = static_cast<float>(r);
    // A tiny negative such as -1e-9 becomes just under 360 in double and rounds to 360 as a float,
    // which would break the [0, 360) range.
    if (f >= 360.f) f = 0.f;
    return f + 0.f;  // no -0 on the way out
}

// Divided by its largest component, so the products below neither overflow nor vanish.
Vec3 scaled(Vec3 v) {
    float m = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    return m > 0.f ? v / m : Vec3(0);
}

}  // namespace

Quat eulerToQuat(Vec3 deg) {
    Quat qx = glm::angleAxis(deg.x * kDeg2Rad, kX);
    Quat qy = glm::angleAxis(deg.y * kDeg2Rad, kY);
    Quat qz = glm::angleAxis(deg.z * kDeg2Rad, kZ);
    return qy * qx * qz;
}

Vec3 quatToEuler(Quat qf) {
    // Double here: near pitch ±90 the split between yaw and roll is ill-conditioned.
    double w = qf.w, x = qf.x, y = qf.y, z = qf.z;
    double n = std::sqrt(w * w + x * x + y * y + z * z);
    // Written as a negated test so that a NaN length also ends here.
    if (!(n > 0)) return Vec3(0);
    w /= n, x /= n, y /= n, z /= n;
    double m00 = 1 - 2 * (y * y + z * z);
    double m02 = 2 * (x * z + w * y);
    double m10 = 2 * (x * y + w * z);
    double m11 = 1 - 2 * (x * x + z * z);
    double m12 = 2 * (y * z - w * x);
    double m20 = 2 * (x * z - w * y);
    double m22 = 1 - 2 * (x * x + y * y);
    // For yaw * pitch * roll: m12 = -sin(pitch), (m02, m22) = cos(pitch) * (sin, cos)(yaw),
    // (m10, m11) = cos(pitch) * (sin, cos)(roll).
    double cp = std::sqrt(m02 * m02 + m22 * m22);
    double pitch = std::atan2(-m12, cp);
    double yaw, roll;
    if (cp > 1e-5) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Gimbal lock: yaw and roll turn about the same axis, so yaw takes the whole turn.
        roll = 0;
        // With pitch at 90, yaw 50 and roll 20 come back as yaw 30 and roll 0, which is the same
        // rotation.
        yaw = std::atan2(-m20, m00);
    }
    const double r2d = 57.29577951308232;
    return Vec3(wrap360(pitch * r2d), wrap360(yaw * r2d), wrap360(roll * r2d));
}

Quat angleAxis(float deg, Vec3 axis) {
    Vec3 a = normalizeSafe(axis);
    if (a == Vec3(0)) return Quat(1, 0, 0, 0);
    return glm::angleAxis(deg * kDeg2Rad, a);
}

Quat fromToRotation(Vec3 from, Vec3 to) {
    Vec3 f = normalizeSafe(from), t = normalizeSafe(to);
    if (f == Vec3(0) || t == Vec3(0)) return Quat(1, 0, 0, 0);
    float d = glm::dot(f, t);
    // For nearly opposite vectors both 1 + d and the cross product below approach zero, leaving no
    // axis to normalize.
    if (d < -0.999999f) {
        // Half a turn: about up where it is perpendicular, so turning +z to -z is a yaw, not a flip.
        Vec3 axis = normalizeSafe(projectOnPlane(kY, f));
        // Up gives no axis when f itself is vertical, so x is used.
        if (axis == Vec3(0)) axis = normalizeSafe(projectOnPlane(kX, f));
        return glm::angleAxis(glm::pi<float>(), axis);
    }
    Vec3 c = glm::cross(f, t);
    // (1 + cos, sin * axis) is the half-angle quaternion times a scale, so normalizing is enough
    // and no trigonometry is needed. For a 90 degree turn it is (1, axis) before normalizing.
    return glm::normalize(Quat(1.f + d, c.x, c.y, c.z));
}

Quat lookRotation(Vec3 forwardDir, Vec3 upDir) {
    Vec3 f = normalizeSafe(forwardDir);
    if (f == Vec3(0)) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(upDir, f);
    float rl = glm::length(r);
    if (rl < kEpsilon) return fromToRotation(kZ, f);
    r /= rl;
    Vec3 u = glm::cross(f, r);
    // The columns are where x, y and z end up. u is rebuilt from f and r because upDir need not be
    // perpendicular to forward.
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    a = glm::normalize(a);
    b = glm::normalize(b);
    float d = glm::dot(a, b);
    // q and -q are the same rotation; flipping one picks the shorter way round.
    if (d < 0.f) {
        b = -b;
        d = -d;
    }
    if (d > 0.9995f) return glm::normalize(a + (b - a) * t);  // sin(theta) too small to divide by
    float theta = std::acos(d);
    float s = std::sin(theta);
    return glm::normalize(a * (std::sin((1.f - t) * theta) / s) + b * (std::sin(t * theta) / s));
}

Quat turnFlatTowards(Quat current, Vec3 from, Vec3 target, float t) {
    Vec3 dir = target - from;
    const float len = glm::length(dir);
    if (!(len > 0)) return current;
    // Normalizing before y is dropped makes the check below depend on how steep the direction is,
    // not on how far away the target is.
    dir /= len;
    dir.y = 0;
    if (glm::length(dir) < 1e-4f) return current;
    return slerp(current, lookRotation(dir), t);
}

Quat rotateTowards(Quat from, Quat to, float maxDeg) {
    float a = angle(from, to);
    if (a <= 0.f || maxDeg >= a) return to;
    if (maxDeg <= 0.f) return from;
    // With 90 degrees to go and maxDeg 30, t is 1/3, so the step is 30 degrees. The returns above
    // keep t between 0 and 1 and avoid dividing by zero.
    return slerp(from, to, maxDeg / a);
}

float angle(Quat a, Quat b) {
    // atan2 of the half-angle keeps small angles exact where acos of a dot product loses them.
    Quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    float v = glm::length(Vec3(d.x, d.y, d.z));
    // The absolute value treats d and -d alike, which keeps the result at 180 or less.
    return 2.f * std::atan2(v, std::fabs(d.w)) * kRad2Deg;
}

Vec3 forward(Quat q) {
    return q * kZ;
}
Vec3 right(Quat q) {
    return q * kX;
}
Vec3 up(Quat q) {
    return q * kY;
}

float inverseLerp(float a, float b, float value) {
    if (a == b) return 0.f;
    // Also works for a falling range: a = 10, b = 0, value = 2.5 gives 0.75.
    return clamp01((value - a) / (b - a));
}

float moveTowards(float current, float target, float maxDelta) {
    float d = target - current;
    // Landing exactly on the target stops it from swinging around it. A negative maxDelta moves
    // away from the target.
    if (std::fabs(d) <= maxDelta) return target;
    return current + (d > 0.f ? maxDelta : -maxDelta);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float dist = glm::length(d);
    if (dist <= maxDelta || dist == 0.f) return target;
    return current + d / dist * maxDelta;
}

// Takes the short way round and does not wrap the result: from 350 toward 90 by 15 gives 365.
float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (std::fabs(d) <= maxDelta) return target;
    return current + (d > 0.f ? maxDelta : -maxDelta);
}

float deltaAngle(float a, float b) {
    // From 350 to 10, repeat(-340, 360) is 20; from 10 to 350 it is 340, which becomes -20.
    float d = repeat(b - a, 360.f);
    return d > 180.f ? d - 360.f : d;
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.f * t * t * t + 3.f * t * t;
    return from + (to - from) * t;
}

float repeat(float t, float length) {
    if (!(length > 0.f)) return 0.f;
    double l = length;
    // floor, unlike fmod, rounds down for negatives, so repeat(-1, 3) is 2.
    double r = t - std::floor(t / l) * l;
    if (r < 0) r += l;
    float f = static_cast<float>(r);
    // The cast to float can round up to length itself, which lies outside the range.
    return f >= length ? 0.f : f + 0.f;
}

float pingPong(float t, float length) {
    if (!(length > 0.f)) return 0.f;
    float r = repeat(t, 2.f * length);
    // For t = 4 and length 3, r is 4 and the result is 3 - 1 = 2, on the way back down.
    return length - std::fabs(r - length);
}

float round(float v) {
    if (!std::isfinite(v)) return v;
    float f = std::floor(v);
    float frac = v - f;  // exact for floats
    if (frac > 0.5f) return f + 1.f;
    if (frac < 0.5f) return f;
    // Exactly halfway: take whichever neighbour is even. For -2.5 the floor is -3, which is odd,
    // so the result is -2.
    return std::fmod(f, 2.f) == 0.f ? f : f + 1.f;
}

int roundToInt(float v) {
    float r = round(v);
    if (std::isnan(r)) return 0;
    // INT_MAX has no exact float, so the test is against 2^31, the first value that does not fit.
    // Infinities pass through round() unchanged and saturate here.
    if (r >= 2147483648.f) return INT_MAX;
    if (r < -2147483648.f) return INT_MIN;
    return static_cast<int>(r);
}

float distance(Vec3 a, Vec3 b) {
    return glm::length(a - b);
}

Vec3 normalizeSafe(Vec3 v) {
    float l = glm::length(v);
    return l > kEpsilon ? v / l : Vec3(0);
}

Vec3 projectOnPlane(Vec3 v, Vec3 normal) {
    float sq = glm::dot(normal, normal);
    if (sq < kEpsilon * kEpsilon) return v;
    // Dividing by the squared length lets the normal have any length: (1, 2, 0) against (0, 2, 0)
    // gives (1, 0, 0).
    return v - normal * (glm::dot(v, normal) / sq);
}

float angleBetween(Vec3 a, Vec3 b) {
    Vec3 sa = scaled(a), sb = scaled(b);
    if (sa == Vec3(0) || sb == Vec3(0)) return 0.f;
    // atan2 needs no unit vectors and stays accurate near 0 and 180, where acos does not.
    return std::atan2(glm::length(glm::cross(sa, sb)), glm::dot(sa, sb)) * kRad2Deg;
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float a = angleBetween(from, to);
    // The axis only decides the sign. About +y, z to x is 90 and x to z is -90; an axis at right
    // angles to the cross product gives the positive angle.
    return glm::dot(scaled(axis), glm::cross(scaled(from), scaled(to))) < 0.f ? -a : a;
}

namespace {
// The spring's exp(-omega * dt), by the usual cubic fit.
float springDecay(float omega, float dt) {
    float x = omega * dt;
    return 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

// With current 0, target 10, velocity 0, smoothTime 1 and dt 0.5, omega is 2 and decay about
// 0.368, so the result is about 2.63 and velocity about 7.37. A dt of zero or less leaves velocity
// untouched.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    if (!(dt > 0.f)) return current;
    smoothTime = std::max(1e-4f, smoothTime);
    float omega = 2.f / smoothTime;
    float decay = springDecay(omega, dt);
    float goal = target;
    // Caps speed by shortening the gap the spring sees: with maxSpeed 3 and smoothTime 1, it pulls
    // toward a point at most 3 away.
    float maxChange = std::max(0.f, maxSpeed) * smoothTime;
    float change = std::clamp(current - target, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    // temp must be taken from the old velocity first, since the position below uses it too.
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((goal - current) * (out - goal) > 0.f) {  // went past the goal: stop on it
        out = goal;
        velocity = 0.f;
    }
    return out;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
    if (!(dt > 0.f)) return current;
    smoothTime = std::max(1e-4f, smoothTime);
    float omega = 2.f / smoothTime;
    float decay = springDecay(omega, dt);
    Vec3 goal = target;
    float maxChange = std::max(0.f, maxSpeed) * smoothTime;
    Vec3 change = current - target;
    float len = glm::length(change);
    // Shortened as a whole vector, not per component, so the direction of travel is kept.
    if (len > maxChange) change = change / len * maxChange;
    target = current - change;
    Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    Vec3 out = target + (change + temp) * decay;
    // A positive dot product means out lies beyond the goal along the way travelled.
    if (glm::dot(goal - current, out - goal) > 0.f) {
        out = goal;
        velocity = Vec3(0);
    }
    return out;
}

}  // namespace sky
