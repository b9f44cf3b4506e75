#pragma once
// DustController: the dust a helicopter's downwash raises. Told the engine value, the height over the
// ground and the ground point each physics step, it puts its particle system (on its own object) on the
// ground below and emits while the engine runs within `maxHeight` of the ground, thicker the nearer and the
// stronger; higher up or with the engine stopped it stops emitting and lets the dust settle.
//
//   maxHeight      no dust above this height
//   maxRate        particles a second at full power on the ground
//   raising        emitting now
#include "platform/engine/core/Component.h"

namespace sky {

class DustController : public Component {
    SKY_COMPONENT(DustController, Component)
  public:
    float maxHeight = 12;
    float maxRate = 80;
    bool raising = false;  // emitting now

    static void reflect(Reflector<DustController>& r);

    void show(float engineValue, float groundDistance, Vec3 groundPoint);
};

}  // namespace sky
