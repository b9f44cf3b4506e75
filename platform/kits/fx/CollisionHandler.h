#pragma once
// CollisionHandler: the side of a projectile its colliders report to. A collider's own script calls
// handleCollision(collider, other) when a contact begins, before it acts on the contact itself, so the
// projectile has exploded (or not) by the time the game's hit logic runs.
#include "platform/engine/core/Component.h"

namespace sky {

class CollisionHandler : public Component {
    SKY_COMPONENT(CollisionHandler, Component)
  public:
    // `collider`: the projectile's object that touched; `other`: the object it touched.
    virtual void handleCollision(Object& collider, Object& other) = 0;
};

}  // namespace sky
