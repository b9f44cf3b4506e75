#pragma once
// HeliCrash: beside the helicopter's hit points. When they run out ("OnDead") the helicopter goes down with
// them: the gameplay controller's crashHeli throws out and kills the hero if he is aboard and removes the
// helicopter, whose game controller then lets its screen go. Without a controller it is only removed.
#include "platform/engine/core/Component.h"

namespace sky {

class HeliCrash : public Component {
    SKY_COMPONENT(HeliCrash, Component)
  public:
    Handle<Object> heli;  // the helicopter these hit points keep

    static void reflect(Reflector<HeliCrash>& r);

    void OnDead();
};

}  // namespace sky
