/*
 * Draws one walking speed at start and hands it to the navigation agent.
 */
#include "platform/kits/traffic/PedestrianAI.h"

#include <algorithm>

#include "platform/engine/core/Random.h"
#include "platform/engine/nav/NavAgent.h"

namespace sky {

SKY_REGISTER(PedestrianAI)

void PedestrianAI::reflect(Reflector<PedestrianAI>& r) {
    r.field("minSpeed", &PedestrianAI::minSpeed)
        .field("maxSpeed", &PedestrianAI::maxSpeed)
        .field("pace", &PedestrianAI::pace);
}

void PedestrianAI::onStart() {
    // Sorting the limits first lets them be entered in either order: 1.7 and 1.1 still draw from
    // 1.1 to 1.7.
    pace = Random::range(std::min(minSpeed, maxSpeed), std::max(minSpeed, maxSpeed));
    if (NavAgent* agent = getComponentInChildren<NavAgent>()) agent->setSpeed(pace);
}

}  // namespace sky
