#pragma once
// PedestrianAI: a passer-by's temper. It gives the navigation agent on the pedestrian (the object or a
// child) a strolling pace of its own, drawn between `minSpeed` and `maxSpeed` when it starts, so a street
// of copies does not walk in step; where the agent goes is the game's choice (My_AI_Controller).
#include "platform/engine/core/Component.h"

namespace sky {

class PedestrianAI : public Component {
    SKY_COMPONENT(PedestrianAI, Component)
  public:
    float minSpeed = 1.1f;  // metres a second
    float maxSpeed = 1.7f;
    float pace = 0;  // the one drawn
    static void reflect(Reflector<PedestrianAI>& r);

    void onStart() override;
};

}  // namespace sky
