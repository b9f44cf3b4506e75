#pragma once
// Flight: a straight flight moved by code a frame at a time. A fast projectile covers metres between two
// physics steps and could pass a thin wall or a character without the world ever seeing them overlap, so
// each move is swept first: a sphere of `radius` cast along the move stops at the first solid collider on
// the way, and the projectile waits there, touching it, until a physics step has run (its contacts then
// arrive as usual), then flies on. What it passes through (the hero) is met once and left behind.
//
// Holds no pointers and allocates nothing; one per projectile component.
#include <cstdint>

#include "platform/engine/core/Types.h"
#include "platform/engine/physics/Physics.h"

namespace sky {

class Object;

class Flight {
  public:
    // Moves `o` along `step` (world space), or less as above. Returns whether it moved the whole step.
    bool advance(Object& o, Vec3 step, float radius, int layerMask = Physics::kDefaultRaycastLayers);
    bool waiting() const { return waitingSince_ >= 0; }

  private:
    int64_t waitingSince_ = -1;  // physics steps counted when it stopped at something
};

}  // namespace sky
