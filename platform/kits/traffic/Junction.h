#pragma once
// Junction: where ways meet, from a dead end (1 way) to a crossing (4). wayN is the node of a way next to
// this junction that a car leaves by: named "1" when the car then drives along nextNode, a higher number
// when it drives along previousNode. A one-way way is listed only at the junction it starts from.
//
//   ways                   how many of way1..way4 are set, 1 to 4
//   way1..way4             the first node of each way leaving here
//   way1Mode..way4Mode     0 for a one-way way, 1 for two-way
//   incoming               the end node of every way arriving here: where a car waits for the light
//   trafficLights          a signalled junction: its lights stand at `lightSpots`
//   lightSpots             where the lights stand, one for each incoming way, in the same order
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class Junction : public Component {
    SKY_COMPONENT(Junction, Component)
  public:
    static constexpr int kMaxWays = 4;

    int ways = 0;
    Handle<Object> way1, way2, way3, way4;
    int way1Mode = 1, way2Mode = 1, way3Mode = 1, way4Mode = 1;
    std::vector<Handle<Object>> incoming;
    bool trafficLights = false;
    std::vector<Handle<Object>> lightSpots;

    static void reflect(Reflector<Junction>& r);

    // Way i, 1-based; null outside 1..4.
    Object* way(int i) const;
    int wayMode(int i) const;
};

}  // namespace sky
