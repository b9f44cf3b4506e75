/*
 * Checks that seeding repeats the random stream, that ranges respect their ends, and that numbers
 * and points spread evenly. The generator's state is static, so a draw in one place moves the
 * stream for the next caller, and the fixture resets it after each test. The spread checks count
 * thousands of draws and allow a tolerance around the expected share.
 */
#include "platform/engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

namespace sky {
namespace {

class RandomTest : public ::testing::Test {
  protected:
    void TearDown() override { Random::reset(); }  // leave the stream as every run starts it
};

// Mixes four kinds of draw in each round and returns 4 * n floats, so comparing two results covers
// each kind and the state carried between them.
std::vector<float> draws(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(Random::value());
        out.push_back(static_cast<float>(Random::range(-1000, 1000)));
        out.push_back(Random::range(-5.f, 5.f));
        out.push_back(Random::insideUnitSphere().y);
    }
    return out;
}

TEST_F(RandomTest, SameSeedSameSequence) {
    Random::seed(42);
    auto a = draws(100);
    Random::seed(42);
    EXPECT_EQ(draws(100), a);
    Random::seed(43);
    EXPECT_NE(draws(100), a);

    Random::reset();
    auto b = draws(100);
    Random::seed(7);
    // Moves the stream on a little, so that reset() has to undo both the seed and the position.
    draws(3);
    Random::reset();
    EXPECT_EQ(draws(100), b);
    Random::seed(Random::kDefaultSeed);
    EXPECT_EQ(draws(100), b);
}

TEST_F(RandomTest, IntRangeReachesEveryValueButTheTop) {
    struct Case {
        int min, max;
    };
    for (const Case& c : std::vector<Case>{{0, 2}, {-3, 4}, {10, 11}, {0, 37}}) {
        std::map<int, int> seen;
        for (int i = 0; i < 20000; ++i) ++seen[Random::range(c.min, c.max)];
        EXPECT_EQ(seen.begin()->first, c.min) << c.min << ".." << c.max;
        EXPECT_EQ(seen.rbegin()->first, c.max - 1) << c.min << ".." << c.max;
        // With the first and last keys already checked, the count rules out gaps: -3..4 must give
        // the 7 values -3 to 3.
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
        // No value far from its share: 20000 draws, so a rough band is plenty.
        double share = 20000.0 / (c.max - c.min);
        // For 0..2 the share is 10000 and the band 2020; for 0..37 they are about 541 and 128. The
        // added 20 gives small shares more room.
        for (auto [v, n] : seen) EXPECT_NEAR(n, share, share * 0.2 + 20) << "value " << v;
    }
}

TEST_F(RandomTest, DegenerateAndExtremeRanges) {
    EXPECT_EQ(Random::range(5, 5), 5);
    // With the top at or below the bottom, the int version returns its first argument.
    EXPECT_EQ(Random::range(5, 2), 5);
    EXPECT_EQ(Random::range(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_FLOAT_EQ(Random::range(2.5f, 2.5f), 2.5f);
    bool low = false, high = false;
    for (int i = 0; i < 1000; ++i) {
        int v = Random::range(INT_MIN, INT_MAX);  // the widest span does not overflow
        EXPECT_LT(v, INT_MAX);
        low |= v < 0;
        high |= v > 0;
        float f = Random::range(3.f, 1.f);  // reversed ends still land between them
        EXPECT_GE(f, 1.f);
        EXPECT_LE(f, 3.f);
        // The width here, 6e38, is more than a float can hold, so a plain max - min would become
        // infinite.
        float h = Random::range(-3e38f, 3e38f);
        EXPECT_GE(h, -3e38f);
        EXPECT_LE(h, 3e38f);
    }
    EXPECT_TRUE(low && high);
}

TEST_F(RandomTest, FloatsStayInsideTheirRange) {
    double sum = 0;
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        lo = std::min(lo, v), hi = std::max(hi, v);
        sum += v;
        float r = Random::range(-2.f, 6.f);
        ASSERT_GE(r, -2.f);
        ASSERT_LE(r, 6.f);
    }
    // The mean of 20000 even draws strays by about 0.002, so 0.01 leaves ample room.
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST_F(RandomTest, PointsInsideUnitShapesFillThem) {
    int octants[8] = {}, quadrants[4] = {};
    int outerShell = 0;
    for (int i = 0; i < 8000; ++i) {
        Vec3 p = Random::insideUnitSphere();
        ASSERT_LE(glm::dot(p, p), 1.f);
        // Packs the three signs into an index: x and z positive with y negative gives 1 + 4 = 5.
        ++octants[(p.x > 0) | (p.y > 0) << 1 | (p.z > 0) << 2];
        outerShell += glm::length(p) > 0.7937f;  // half the volume lies beyond the cube root of 1/2
        Vec2 q = Random::insideUnitCircle();
        ASSERT_LE(glm::dot(q, q), 1.f);
        ++quadrants[(q.x > 0) | (q.y > 0) << 1];
    }
    for (int n : octants) EXPECT_NEAR(n, 1000, 150);
    for (int n : quadrants) EXPECT_NEAR(n, 2000, 200);
    EXPECT_NEAR(outerShell, 4000, 250);  // uniform over the volume, not bunched at the centre
}

}  // namespace
}  // namespace sky
