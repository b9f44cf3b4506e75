#pragma once
// Math: the vector and rotation helpers the game code calls, with the conventions it was written for.
// Left-handed, y up, z forward, x right. A positive angle about an axis turns clockwise when looking from
// the origin toward +axis, which is exactly what glm::angleAxis does to a vector: +yaw turns z toward x,
// +pitch turns z toward -y (looks down), +roll turns x toward y. Euler angles are degrees (x pitch, y yaw,
// z roll), applied roll first, then pitch, then yaw: q = yaw * pitch * roll.
#include <cmath>

#include "platform/engine/core/Types.h"

namespace sky {

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;
// Shortest vector still taken as a direction; below it normalizing is noise.
inline constexpr float kEpsilon = 1e-5f;

// Rotations. Angles in degrees.
Quat eulerToQuat(Vec3 deg);
Vec3 quatToEuler(Quat q);  // each angle in [0, 360); at pitch ±90 the roll reads 0 and yaw takes it all
Quat angleAxis(float deg, Vec3 axis);
Quat fromToRotation(Vec3 from, Vec3 to);  // shortest arc; identity for a zero vector
// +z faces forward, +y as close to up as it can; zero forward gives identity. When forward is parallel to
// up, the shortest turn from +z to forward is used (looking straight down is a pitch of 90).
Quat lookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
Quat slerp(Quat a, Quat b, float t);  // t clamped to 0..1, shortest path
Quat rotateTowards(Quat from, Quat to, float maxDeg);
// An upright character at `from` turned from `current` toward facing `target`, about y only, by the share
// t of the turn; `current` itself when the target is straight above or below (no heading to turn to).
Quat turnFlatTowards(Quat current, Vec3 from, Vec3 target, float t);
float angle(Quat a, Quat b);  // 0..180
Vec3 forward(Quat q);
Vec3 right(Quat q);
Vec3 up(Quat q);

// Scalars.
inline float clamp01(float t) {
    return t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
}
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float lerp(float a, float b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}
float inverseLerp(float a, float b, float value);  // clamped; 0 when a == b
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float moveTowardsAngle(float current, float target, float maxDelta);
float deltaAngle(float a, float b);  // shortest turn from a to b, in (-180, 180]
float smoothStep(float from, float to, float t);
float repeat(float t, float length);    // in [0, length)
float pingPong(float t, float length);  // 0 -> length -> 0 ...
float round(float v);                   // half to even: 2.5 -> 2, 3.5 -> 4
int roundToInt(float v);                // same rule; NaN reads 0, out of range saturates

// Vectors.
float distance(Vec3 a, Vec3 b);
Vec3 normalizeSafe(Vec3 v);  // zero for anything shorter than kEpsilon
Vec3 projectOnPlane(Vec3 v, Vec3 normal);
float angleBetween(Vec3 a, Vec3 b);                // 0..180; 0 when either is zero
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);  // sign by the rotation convention above

// Critically damped spring toward target; velocity is the caller's state between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = INFINITY);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = INFINITY);

}  // namespace sky
