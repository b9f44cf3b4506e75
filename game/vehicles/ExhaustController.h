#pragma once
// ExhaustController: the engine's exhaust plumes, shown while the engine runs at all and hidden when it
// stops.
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class ParticleSystem;

class ExhaustController : public Component {
    SKY_COMPONENT(ExhaustController, Component)
  public:
    std::vector<Handle<ParticleSystem>> Exhaust;

    static void reflect(Reflector<ExhaustController>& r);

    void VisualizeExhaustAir(float engineValue);
};

}  // namespace sky
