#pragma once
// Random: the game's one stream of random numbers. Our own generator (xoshiro128**), so a seed gives the
// same run on every standard library and platform. Main thread only.
#include <cstdint>

#include "platform/engine/core/Math.h"

namespace sky {

class Random {
  public:
    static constexpr uint32_t kDefaultSeed = 0x5ca1ab1e;

    static void seed(uint32_t s);
    static void reset() { seed(kDefaultSeed); }  // every run starts from here, so runs repeat

    static int range(int minInclusive, int maxExclusive);  // min when max <= min
    static float range(float min, float maxInclusive);
    static float value();  // [0, 1], both ends included
    static Vec3 insideUnitSphere();
    static Vec2 insideUnitCircle();

  private:
    static uint32_t next();
};

}  // namespace sky
