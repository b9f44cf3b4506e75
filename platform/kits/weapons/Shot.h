#pragma once
// Shot: a component of a projectile that takes its orders from the launcher that spawned it: who fired it
// (whose colliders it never hurts), what it may hit or seek, what it never damages, and the target the
// launcher had locked on (none without a lock). The launcher hands them to every Shot on the copy's root
// right after spawning it, before the copy's first frame.
#include <string>
#include <vector>

#include "platform/engine/core/Handle.h"
#include "platform/engine/core/Object.h"

namespace sky {

struct ShotOrders {
    Handle<Object> owner;
    const std::vector<std::string>& targetTag;
    const std::vector<std::string>& ignoreTag;
    Handle<Object> target;
};

class Shot {
  public:
    virtual void launched(const ShotOrders& orders) = 0;

  protected:
    ~Shot() = default;
};

}  // namespace sky
