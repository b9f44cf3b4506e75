#pragma once
// Grenade: a thrown grenade with a fuse. `delayTime` seconds after it first becomes active it explodes:
// `explosionEffect` is spawned where it is for 2 s, every rigid body on the object of a collider inside
// `blastRadius` is made non-kinematic and pushed away by an explosion force of `blastForce` (once per
// collider in range: a body with two colliders there is pushed twice), and the grenade is removed.
// explode() does the same at once. What throws it is not its business.
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class Collider;

class Grenade : public Component {
    SKY_COMPONENT(Grenade, Component)
  public:
    static constexpr float kEffectLife = 2.f;

    float delayTime = 3;
    Handle<Object> explosionEffect;  // template
    float blastRadius = 5;
    float blastForce = 700;
    float countdown = 0;
    bool hasExploded = false;

    static void reflect(Reflector<Grenade>& r);

    void explode();

    void onCreate() override;
    void onFrame() override;

  private:
    std::vector<Collider*> inRange_;
};

}  // namespace sky
