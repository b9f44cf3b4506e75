#include "platform/engine/core/Random.h"

namespace sky {

namespace {

struct State {
    uint32_t s[4];
};

constexpr uint32_t splitmix32(uint32_t& x) {
    uint32_t z = (x += 0x9e3779b9u);
    z = (z ^ (z >> 16)) * 0x85ebca6bu;
    z = (z ^ (z >> 13)) * 0xc2b2ae35u;
    return z ^ (z >> 16);
}

// Spreads a 32-bit seed over the whole state; splitmix never yields the all-zero state from four draws.
constexpr State seeded(uint32_t seed) {
    State st{};
    for (uint32_t& w : st.s) w = splitmix32(seed);
    return st;
}

constexpr uint32_t rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

constinit State g = seeded(Random::kDefaultSeed);

}  // namespace

void Random::seed(uint32_t s) {
    g = seeded(s);
}

uint32_t Random::next() {
    uint32_t* s = g.s;
    uint32_t result = rotl(s[1] * 5u, 7) * 9u;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-and-shift with rejection of the few low products that would favour some values.
    uint64_t m = uint64_t(next()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = uint64_t(next()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float Random::value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1 as well as 0.
    return static_cast<float>(next() >> 8) * (1.f / 16777215.f);
}

float Random::range(float min, float maxInclusive) {
    float u = value();
    float v = min * (1.f - u) + maxInclusive * u;  // no overflow of max - min on huge ranges
    // Rounding may step a hair past either end.
    float lo = min < maxInclusive ? min : maxInclusive;
    float hi = min < maxInclusive ? maxInclusive : min;
    return v < lo ? lo : (v > hi ? hi : v);
}

Vec3 Random::insideUnitSphere() {
    // Rejection keeps the points uniform over the volume; about half the draws land inside.
    for (;;) {
        Vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 p(range(-1.f, 1.f), range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

}  // namespace sky
