#pragma once
// Thrower: throws a copy of `item` (a grenade) when the virtual button `button` goes down, at most once every
// `cooldown` seconds: spawned `ahead` units in front of its object, along the aim (the `camera`'s forward,
// else its own), with the velocity `speed` along the aim plus `lift` upwards on its rigid body.
#include <string>

#include "platform/engine/core/Component.h"

namespace sky {

class Thrower : public Component {
    SKY_COMPONENT(Thrower, Component)
  public:
    std::string button = "grenade";
    Handle<Object> item;  // template
    Handle<Object> camera;
    float speed = 12;
    float lift = 4;
    float ahead = 0.8f;
    float cooldown = 1;
    int thrown = 0;  // since the start

    static void reflect(Reflector<Thrower>& r);

    bool throwItem();  // now, whatever the cooldown; false without an item

    void onFrame() override;

  private:
    float readyAt_ = 0;
};

}  // namespace sky
