#pragma once
// Ray: a half-line from `origin` along `direction` (unit length from the engine's makers).
#include "platform/engine/core/Types.h"

namespace sky {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace sky
