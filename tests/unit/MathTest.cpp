/*
 * Checks the math helpers against values worked out by hand, with angles in degrees, +x as right,
 * +y as up and +z as forward. Three comparison helpers come first and accept small float errors in
 * vectors, rotations and Euler triples. The known rotations are tested straight after them because
 * later tests state their expected results through eulerToQuat, so a break there shows up all over
 * the suite. The tests share nothing but the axis constants and can run in any order. The damping
 * tests are the ones that carry state from step to step, in a local velocity.
 */
#include "platform/engine/core/Math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace sky {
namespace {

::testing::AssertionResult near(Vec3 a, Vec3 b, float tol = 1e-4f) {
    // A NaN component makes the length NaN, the comparison false and the check a failure, so bad
    // math cannot slip through here.
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// Same rotation, whatever the sign of the quaternion.
::testing::AssertionResult sameRotation(Quat a, Quat b, float tolDeg = 0.01f) {
    // q and -q are the same rotation, and angle() gives 0 for such a pair, so a component-wise
    // comparison would be too strict here.
    float d = angle(a, b);
    if (d <= tolDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << d << " degrees";
}

// Angles equal modulo 360.
::testing::AssertionResult sameAngles(Vec3 a, Vec3 b, float tol = 1e-3f) {
    // Going through deltaAngle lets 359.9995 match 0: they are 0.0005 apart, inside the default
    // tolerance, while a plain subtraction would give almost 360.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(deltaAngle(a[i], b[i])) > tol)
            return ::testing::AssertionFailure() << "euler (" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                                 << b.x << ", " << b.y << ", " << b.z << ")";
    return ::testing::AssertionSuccess();
}

// Unit axes under the convention the tests pin down: X is right, Y is up and Z is forward.
const Vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

TEST(MathTest, KnownRotationsFollowTheLeftHandedConvention) {
    struct Case {
        Vec3 euler, in, out;
    };
    // The single-axis rows fix the sign of each angle. The combined rows fix the order, because
    // rotations do not commute and swapping the order changes their result.
    const std::vector<Case> cases = {
        {{0, 90, 0}, Z, X},    // positive yaw turns forward toward right
        {{0, -90, 0}, Z, -X},  //
        {{90, 0, 0}, Z, -Y},   // positive pitch looks down
        {{90, 0, 0}, Y, Z},    //
        {{0, 0, 90}, X, Y},    // positive roll lifts right
        {{0, 0, 90}, Y, -X},   //
        // Order: roll, then pitch, then yaw. The reverse order gives the other result in each.
        {{90, 0, 90}, X, Z},   // roll x->y, pitch y->z (reversed: x stays, then x->y)
        {{0, 90, 90}, X, Y},   // roll x->y, yaw keeps y (reversed: x->-z, roll keeps -z)
        {{90, 90, 0}, Z, -Y},  // pitch z->-y, yaw keeps -y (reversed: z->x, pitch keeps x)
        {{90, 90, 90}, X, X},  // x->y->z->x (reversed: x->-z->y->-x)
    };
    for (const Case& c : cases) {
        // All rows share the assertion below, so the trace is what names the failing one.
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
        EXPECT_TRUE(near(eulerToQuat(c.euler) * c.in, c.out));
    }
    // angleAxis takes degrees, and the next check passes an axis of length 5 to show that the axis
    // need not be a unit vector.
    EXPECT_TRUE(sameRotation(angleAxis(90, Y), eulerToQuat({0, 90, 0})));
    EXPECT_TRUE(sameRotation(angleAxis(37, Vec3(0, 0, 5)), eulerToQuat({0, 0, 37})));
}

// A yaw of 90 carries z to x and x to -z and leaves y alone, so mixing up two of the basis
// functions, or a sign, shows at once.
TEST(MathTest, BasisVectorsOfARotation) {
    Quat q = eulerToQuat({0, 90, 0});
    EXPECT_TRUE(near(forward(q), X));
    EXPECT_TRUE(near(right(q), -Z));
    EXPECT_TRUE(near(up(q), Y));
}

TEST(MathTest, EulerReadsBackInZeroTo360) {
    struct Case {
        Vec3 in, out;
    };
    // Expected angles are the inputs wrapped into range, such as 725 - 720 = 5 and -370 + 720 =
    // 350, unless the pitch lies beyond 90 or the rotation is in gimbal lock.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-90, 0, 0}, {270, 0, 0}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{370, 725, -370}, {10, 5, 350}},
        {{10, 359.5f, 0.5f}, {10, 359.5f, 0.5f}},
        {{180, 0, 0}, {0, 180, 180}},  // pitch reads back within ±90
        {{89, 20, 30}, {89, 20, 30}},
        {{90, 30, 40}, {90, 350, 0}},   // gimbal lock: roll folds into yaw (30 - 40)
        {{-90, 30, 40}, {270, 70, 0}},  // looking up it adds (30 + 40)
        {{90, 0, 0}, {90, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.in.x << ", " << c.in.y << ", " << c.in.z);
        Vec3 e = quatToEuler(eulerToQuat(c.in));
        EXPECT_TRUE(sameAngles(e, c.out));
        // sameAngles accepts -90 for 270, so the range from 0 up to but not including 360 needs
        // its own check.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.f);
            EXPECT_LT(e[i], 360.f);
        }
        // Angles may come back as a different triple, as a pitch of 180 does, but they must still
        // describe the same rotation.
        EXPECT_TRUE(sameRotation(eulerToQuat(e), eulerToQuat(c.in)));
    }
}

TEST(MathTest, EulerRoundTripsEverywhereIncludingNearGimbalLock) {
    float worst = 0;
    // Steps of 7.5 and 22.5 are exact in binary, so the sweep lands exactly on a pitch of -90 and
    // 90 as well as on the values between.
    for (float p = -180; p <= 180; p += 7.5f)
        for (float y = -180; y <= 180; y += 22.5f)
            for (float r = -180; r <= 180; r += 22.5f) {
                Quat q = eulerToQuat({p, y, r});
                // Compares rotations and not angles, since near gimbal lock many triples stand for
                // one rotation.
                worst = std::max(worst, angle(eulerToQuat(quatToEuler(q)), q));
            }
    // Just short of and just past straight up or down, the cosine of the pitch almost vanishes and
    // rounding errors in yaw and roll are at their largest.
    for (float p : {89.99f, 89.999f, 89.9999f, 90.0001f, -89.999f, -89.9999f}) {
        Quat q = eulerToQuat({p, 12, 34});
        worst = std::max(worst, angle(eulerToQuat(quatToEuler(q)), q));
    }
    EXPECT_LT(worst, 0.01f);
    EXPECT_TRUE(sameAngles(quatToEuler(Quat(0, 0, 0, 0)), {0, 0, 0}));  // degenerate input reads zero
    EXPECT_TRUE(sameAngles(quatToEuler(Quat(2, 0, 0, 0)), {0, 0, 0}));  // not normalized
}

TEST(MathTest, LookRotationFacesForwardWithUpAsCloseAsItCan) {
    struct Case {
        Vec3 forward, up;
    };
    // Inputs are deliberately not all unit length, and in some rows up is not perpendicular to
    // forward.
    const std::vector<Case> cases = {
        {Z, Y}, {X, Y}, {-Z, Y}, {{1, 1, 1}, Y}, {{0.2f, -3, 1}, Y}, {Z, X}, {{3, 0, 4}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "forward " << c.forward.x << ", " << c.forward.y << ", " << c.forward.z);
        Quat q = lookRotation(c.forward, c.up);
        EXPECT_TRUE(near(forward(q), glm::normalize(c.forward)));
        // The result keeps the part of the requested up that is perpendicular to forward. For
        // forward (1, 1, 1) and up Y that part is (-1/3, 2/3, -1/3), or about (-0.41, 0.82, -0.41)
        // once normalized.
        EXPECT_TRUE(near(up(q), glm::normalize(projectOnPlane(c.up, c.forward))));
        // The order of the cross product matters: up x forward gives right, as Y x Z = X, and
        // swapping the two would give left.
        EXPECT_TRUE(near(right(q), glm::normalize(glm::cross(c.up, c.forward))));
    }
    // With up left out, Y is used. The last check tips up over to X while still facing Z, which is
    // a roll of -90.
    EXPECT_TRUE(sameRotation(lookRotation(X), eulerToQuat({0, 90, 0})));
    EXPECT_TRUE(sameRotation(lookRotation(-Z), eulerToQuat({0, 180, 0})));
    EXPECT_TRUE(sameRotation(lookRotation(Z, X), eulerToQuat({0, 0, -90})));
}

TEST(MathTest, LookRotationDegenerateInputs) {
    // No direction to face gives the identity and not NaN from normalizing a zero vector.
    EXPECT_TRUE(sameRotation(lookRotation(Vec3(0)), Quat(1, 0, 0, 0)));
    // Parallel to up: the shortest turn from +z, so looking straight down is a plain pitch.
    EXPECT_TRUE(sameRotation(lookRotation(-Y), eulerToQuat({90, 0, 0})));
    // Looking straight up is a pitch of -90, and the next check shows that an up pointing exactly
    // away from forward ends in the same place.
    EXPECT_TRUE(sameRotation(lookRotation(Y), eulerToQuat({-90, 0, 0})));
    EXPECT_TRUE(sameRotation(lookRotation({0, 5, 0}, {0, -1, 0}), eulerToQuat({-90, 0, 0})));
    Quat q = lookRotation(X, Vec3(0));  // zero up
    // Without an up the roll is left open, so just the facing and the unit length are checked.
    EXPECT_TRUE(near(forward(q), X));
    EXPECT_NEAR(glm::length(q), 1.f, 1e-5f);
}

TEST(MathTest, FromToRotation) {
    // Opposite pairs such as Z and -Z are the hard ones: their cross product is zero, so it gives
    // no axis to turn about.
    for (auto [a, b] : std::vector<std::pair<Vec3, Vec3>>{{Z, X}, {X, {1, 2, 3}}, {Z, Z}, {Z, -Z}, {Y, -Y}}) {
        EXPECT_TRUE(near(fromToRotation(a, b) * glm::normalize(a), glm::normalize(b)));
    }
    // Any axis perpendicular to Z would satisfy the loop above, so this pins the choice to a half
    // turn about Y.
    EXPECT_TRUE(sameRotation(fromToRotation(Z, -Z), eulerToQuat({0, 180, 0})));  // a turn, not a flip
    // A zero vector has no direction, and the answer is no rotation.
    EXPECT_TRUE(sameRotation(fromToRotation(Vec3(0), X), Quat(1, 0, 0, 0)));
}

TEST(MathTest, SlerpClampsAndTakesTheShortWay) {
    Quat a(1, 0, 0, 0), b = eulerToQuat({0, 90, 0});
    EXPECT_TRUE(sameRotation(slerp(a, b, 0.5f), eulerToQuat({0, 45, 0})));
    EXPECT_TRUE(sameRotation(slerp(a, b, 0.25f), eulerToQuat({0, 22.5f, 0})));
    // t is clamped to 0..1, so -1 gives the start and 2 gives the end.
    EXPECT_TRUE(sameRotation(slerp(a, b, -1), a));
    EXPECT_TRUE(sameRotation(slerp(a, b, 2), b));
    // Quaternions a and -b lie more than 90 degrees apart, so blending them without flipping a
    // sign would take the long way and end at yaw -135 instead of 45.
    EXPECT_TRUE(sameRotation(slerp(a, -b, 0.5f), eulerToQuat({0, 45, 0})));  // same rotation, other sign
    // From yaw 170 to yaw -170 the short way passes 180, not 0.
    EXPECT_TRUE(sameRotation(slerp(eulerToQuat({0, 170, 0}), eulerToQuat({0, -170, 0}), 0.5f),
                             eulerToQuat({0, 180, 0})));
    // Equal ends have no angle between them, where the textbook slerp formula would divide by the
    // sine of zero.
    EXPECT_TRUE(sameRotation(slerp(b, b, 0.5f), b));
}

TEST(MathTest, RotateTowardsAndAngle) {
    Quat a(1, 0, 0, 0), b = eulerToQuat({0, 90, 0});
    EXPECT_NEAR(angle(a, b), 90.f, 1e-3f);
    EXPECT_NEAR(angle(b, -b), 0.f, 1e-3f);
    // The cosine of half this angle rounds to exactly 1 in a float, so a plain arc cosine of the
    // dot product would read 0.
    EXPECT_NEAR(angle(a, eulerToQuat({0.01f, 0, 0})), 0.01f, 1e-4f);  // small angles stay exact
    // The third argument is a step in degrees and not a fraction: 30 of the 90 degrees. A step of
    // 200 stops at the target.
    EXPECT_TRUE(sameRotation(rotateTowards(a, b, 30), eulerToQuat({0, 30, 0})));
    EXPECT_TRUE(sameRotation(rotateTowards(a, b, 200), b));
    EXPECT_TRUE(sameRotation(rotateTowards(a, b, 0), a));
}

TEST(MathTest, ScalarInterpolation) {
    EXPECT_FLOAT_EQ(lerp(2, 4, 0.5f), 3);
    // lerp clamps t to 0..1 and lerpUnclamped does not: at t = 2 the first stays at 4 and the
    // second runs on to 2 + 2 * 2 = 6.
    EXPECT_FLOAT_EQ(lerp(2, 4, 2), 4);
    EXPECT_FLOAT_EQ(lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(lerpUnclamped(2, 4, 2), 6);
    EXPECT_FLOAT_EQ(lerpUnclamped(2, 4, -1), 0);
    EXPECT_TRUE(near(lerp(Vec3(0), Vec3(2, 4, 6), 0.5f), {1, 2, 3}));
    EXPECT_TRUE(near(lerp(Vec3(0), Vec3(2, 4, 6), 3), {2, 4, 6}));
    EXPECT_FLOAT_EQ(inverseLerp(2, 4, 3), 0.5f);
    // The range may run downwards: (3.5 - 4) / (2 - 4) = 0.25. A value outside the range is
    // clamped, as 9 is in the next check.
    EXPECT_FLOAT_EQ(inverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(inverseLerp(2, 4, 9), 1);
    EXPECT_FLOAT_EQ(inverseLerp(2, 2, 2), 0);  // no division by zero
    EXPECT_FLOAT_EQ(clamp01(-0.5f), 0);
    EXPECT_FLOAT_EQ(clamp01(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(clamp01(7), 1);
}

TEST(MathTest, SmoothStepEndpointsAndMidpoint) {
    struct Case {
        float from, to, t, out;
    };
    // At t = 0.25 the curve gives 3 * 0.0625 - 2 * 0.015625 = 0.15625, so 0 to 10 reads 1.5625 and
    // 10 to 0 reads 10 - 1.5625 = 8.4375.
    for (const Case& c : std::vector<Case>{{0, 10, 0, 0},
                                           {0, 10, 1, 10},
                                           {0, 10, 0.5f, 5},
                                           {0, 10, 0.25f, 1.5625f},  // 3t^2 - 2t^3
                                           {0, 10, -1, 0},
                                           {0, 10, 2, 10},
                                           {10, 0, 0.25f, 8.4375f},
                                           {3, 3, 0.5f, 3}})
        EXPECT_FLOAT_EQ(smoothStep(c.from, c.to, c.t), c.out) << c.from << " " << c.to << " " << c.t;
}

TEST(MathTest, MoveTowardsStopsOnTheTarget) {
    struct Case {
        float cur, target, delta, out;
    };
    // A step longer than the gap stops on the target, and a negative step moves away from it, as 0
    // goes to -2 in the last row.
    for (const Case& c : std::vector<Case>{
             {0, 10, 3, 3}, {0, 10, 30, 10}, {5, -5, 3, 2}, {5, 5, 1, 5}, {0, 10, 10, 10}, {0, 10, -2, -2}})
        EXPECT_FLOAT_EQ(moveTowards(c.cur, c.target, c.delta), c.out) << c.cur << " " << c.target;
    // The way to (3, 4, 0) is 5 long, so a step of 1 covers a fifth of each component.
    EXPECT_TRUE(near(moveTowards(Vec3(0), Vec3(3, 4, 0), 1), {0.6f, 0.8f, 0}));
    EXPECT_TRUE(near(moveTowards(Vec3(0), Vec3(3, 4, 0), 10), {3, 4, 0}));
    // Already there with no step to take: the distance is zero and must not be divided by.
    EXPECT_TRUE(near(moveTowards(Vec3(1), Vec3(1), 0), Vec3(1)));
}

TEST(MathTest, AnglesWrapTheShortWay) {
    struct Case {
        float a, b, delta;
    };
    // Results lie above -180 and up to 180, so a half turn reads +180 whichever way it is asked. 0
    // to 270 is 90 backwards.
    for (const Case& c : std::vector<Case>{{0, 90, 90},
                                           {0, 270, -90},
                                           {10, 350, -20},
                                           {350, 10, 20},
                                           {0, 180, 180},
                                           {180, 0, 180},
                                           {720, 10, 10},
                                           {-10, 10, 20},
                                           {0, -180, 180},
                                           {45, 45, 0}})
        EXPECT_NEAR(deltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << " -> " << c.b;
    // Crosses 0 the short way: the gap from 350 to 10 is 20, not 340. A step of 30 overshoots that
    // gap, and the answer is then the target as given, 10 and not 370.
    EXPECT_FLOAT_EQ(moveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(moveTowardsAngle(10, 350, 5), 5);
    EXPECT_FLOAT_EQ(moveTowardsAngle(350, 10, 30), 10);
}

TEST(MathTest, RepeatAndPingPong) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // repeat(-1, 3) is 2 because it wraps down to the multiple below. pingPong has twice the
    // period: 4 with length 3 is one past the turn, so 3 - 1 = 2. A length of 0 gives 0 for both.
    for (const Case& c : std::vector<Case>{{0, 3, 0, 0},
                                           {1, 3, 1, 1},
                                           {3, 3, 0, 3},
                                           {4, 3, 1, 2},
                                           {6, 3, 0, 0},
                                           {7, 3, 1, 1},
                                           {-1, 3, 2, 1},
                                           {2.5f, 1, 0.5f, 0.5f},
                                           {5, 0, 0, 0}}) {
        EXPECT_NEAR(repeat(c.t, c.length), c.repeat, 1e-5f) << c.t << " " << c.length;
        EXPECT_NEAR(pingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t << " " << c.length;
    }
    // -1e-9 + 360 rounds to 360 in a float, which would break the half-open range without extra
    // care.
    EXPECT_LT(repeat(-1e-9f, 360), 360.f);  // never reaches the length
}

TEST(MathTest, RoundsHalfToEven) {
    struct Case {
        float in;
        int out;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The last row is 2^24, up to
    // which a float holds each whole number exactly.
    for (const Case& c : std::vector<Case>{{2.5f, 2},
                                           {3.5f, 4},
                                           {-2.5f, -2},
                                           {-3.5f, -4},
                                           {0.5f, 0},
                                           {1.5f, 2},
                                           {-0.5f, 0},
                                           {2.4f, 2},
                                           {2.6f, 3},
                                           {-2.6f, -3},
                                           {0, 0},
                                           {16777216.f, 16777216}}) {
        EXPECT_EQ(roundToInt(c.in), c.out) << c.in;
        EXPECT_EQ(round(c.in), static_cast<float>(c.out)) << c.in;
    }
    // Converting NaN or an out-of-range float straight to int is undefined in C++, so roundToInt
    // defines the result: 0 for NaN and the nearest int limit otherwise.
    EXPECT_EQ(roundToInt(NAN), 0);
    EXPECT_EQ(roundToInt(1e20f), INT_MAX);
    EXPECT_EQ(roundToInt(-1e20f), INT_MIN);
    EXPECT_TRUE(std::isinf(round(INFINITY)));
}

TEST(MathTest, AnglesBetweenVectors) {
    struct Case {
        Vec3 a, b;
        float deg;
    };
    // A zero vector gives 0. For the last two rows, squaring 1e-30 underflows to 0 and squaring
    // 1e30 overflows to infinity in a float, so an unscaled dot product over lengths would fail.
    for (const Case& c : std::vector<Case>{{X, Y, 90},
                                           {X, X, 0},
                                           {X, -X, 180},
                                           {X, {1, 1, 0}, 45},
                                           {{5, 0, 0}, {0, 0, 0.1f}, 90},
                                           {Vec3(0), X, 0},
                                           {X, Vec3(0), 0},
                                           {{1e-30f, 0, 0}, {0, 1e-30f, 0}, 90},
                                           {{1e30f, 0, 0}, {1e30f, 1e30f, 0}, 45}})
        EXPECT_NEAR(angleBetween(c.a, c.b), c.deg, 1e-3f);
    // One ten-thousandth of a radian changes the cosine by about 5e-9, too little for a float near
    // 1, so an arc cosine would lose this angle.
    EXPECT_NEAR(angleBetween(X, {1, 1e-4f, 0}), 1e-4f * kRad2Deg, 1e-6f);

    EXPECT_NEAR(signedAngle(Z, X, Y), 90, 1e-3f);  // the way a positive yaw turns
    EXPECT_NEAR(signedAngle(Z, -X, Y), -90, 1e-3f);
    EXPECT_NEAR(signedAngle(Z, X, -Y), -90, 1e-3f);
    // The axis is the normal of the plane through both vectors, so turning by the signed angle
    // about it must carry one direction onto the other.
    Vec3 from(1, 2, 3), to(-2, 0.5f, 1), axis = glm::normalize(glm::cross(from, to));
    float s = signedAngle(from, to, axis);
    EXPECT_TRUE(near(angleAxis(s, axis) * glm::normalize(from), glm::normalize(to)));
}

TEST(MathTest, VectorHelpers) {
    EXPECT_FLOAT_EQ(distance({1, 2, 3}, {4, 6, 3}), 5);
    EXPECT_TRUE(near(normalizeSafe({0, 3, 4}), {0, 0.6f, 0.8f}));
    EXPECT_TRUE(near(normalizeSafe(Vec3(0)), Vec3(0)));
    // Lengths this close to zero count as zero and are not blown up to a unit vector of rounding
    // noise.
    EXPECT_TRUE(near(normalizeSafe(Vec3(1e-7f)), Vec3(0)));
    EXPECT_TRUE(near(projectOnPlane({1, 2, 3}, Y), {1, 0, 3}));
    // Dividing by the squared length of the normal makes up for its size: 10 / 25 * 5 removes
    // exactly the 2 in y.
    EXPECT_TRUE(near(projectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));  // normal need not be unit
    EXPECT_TRUE(near(projectOnPlane({1, 2, 3}, Vec3(0)), {1, 2, 3}));
    EXPECT_TRUE(near(angleAxis(90, Vec3(0)) * X, X));  // no axis, no turn
}

TEST(MathTest, SmoothDampSettlesWithoutOvershoot) {
    float x = 0, v = 0;
    float prev = x;
    for (int i = 0; i < 200; ++i) {
        // v is passed by reference and holds the speed between calls, so each moving value needs
        // its own and a fresh run has to reset it.
        x = smoothDamp(x, 10, v, 0.3f, 0.02f);
        EXPECT_LE(x, 10.f);
        EXPECT_GE(x, prev);  // moves one way only
        prev = x;
    }
    EXPECT_NEAR(x, 10, 1e-3f);
    EXPECT_NEAR(v, 0, 1e-2f);

    // About smoothTime to get most of the way there.
    x = 0, v = 0;
    // 15 steps of 0.02 are 0.3 seconds, exactly one smoothTime.
    for (int i = 0; i < 15; ++i) x = smoothDamp(x, 10, v, 0.3f, 0.02f);
    EXPECT_GT(x, 5.f);
    EXPECT_LT(x, 9.f);

    // maxSpeed caps the speed.
    x = 0, v = 0;
    for (int i = 0; i < 10; ++i) {
        float before = x;
        x = smoothDamp(x, 100, v, 0.1f, 0.02f, 5);
        // At a top speed of 5, a step of 0.02 seconds may cover 0.1.
        EXPECT_LE(x - before, 5 * 0.02f + 1e-5f);
    }

    // A long frame does not throw it past the target; no time, no move.
    x = 0, v = 50;
    // One step of ten smoothTimes with a high speed toward the target is where an approximated
    // decay could overshoot, so the result has to be held at the target.
    EXPECT_LE(smoothDamp(x, 1, v, 0.1f, 1), 1.f);
    v = 3;
    // A zero time step must leave the speed at 3 too, which rules out a velocity worked out by
    // dividing by the step.
    EXPECT_FLOAT_EQ(smoothDamp(2, 5, v, 0.1f, 0), 2);
    EXPECT_FLOAT_EQ(v, 3);
}

TEST(MathTest, SmoothDampVector) {
    Vec3 p(0), v(0), goal(3, -4, 12);
    for (int i = 0; i < 300; ++i) {
        p = smoothDamp(p, goal, v, 0.25f, 0.02f);
        // The path starts at the origin, so a positive dot product would mean p has crossed the
        // plane through the goal at right angles to the way there.
        EXPECT_LE(glm::dot(p - goal, goal), 1e-4f);  // never past the goal along the way
    }
    EXPECT_TRUE(near(p, goal, 1e-3f));
    EXPECT_LT(glm::length(v), 1e-2f);

    p = Vec3(0), v = Vec3(0);
    for (int i = 0; i < 10; ++i) {
        Vec3 before = p;
        p = smoothDamp(p, Vec3(100, 0, 0), v, 0.1f, 0.02f, 5);
        // In the vector form too, a step is at most the top speed times the time, here 0.1.
        EXPECT_LE(glm::length(p - before), 5 * 0.02f + 1e-5f);
    }
}

}  // namespace
}  // namespace sky
