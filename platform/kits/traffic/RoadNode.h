#pragma once
// RoadNode: one point on a way's centre line. A way is a chain of nodes between two junctions, named "1" to
// "n" from its start: node 1's previousNode is the start junction, node n's nextNode the end junction. Cars
// keep to the right of the line by an offset up to widthDistance (two-way), or spread over it (one-way).
//
//   previousNode, nextNode   the neighbours along the way (a junction at each end)
//   widthDistance            half-width usable for sideways offsets, metres
//   trafficMode              Go, Wait or Stop: what a light at this node says now (Go without a light)
//   nodeState                "PreviousPoint" on a way's first half, "NextPoint" on its second: the end
//                            node a car reaches a junction at stops it when its light is not Go
//   mode                     "OnWay" on a one-way way (traffic runs from node 1 to node n), else "TwoWay"
#include <string>

#include "platform/engine/core/Component.h"

namespace sky {

enum class TrafficMode { Go = 1, Wait = 2, Stop = 3 };

class RoadNode : public Component {
    SKY_COMPONENT(RoadNode, Component)
  public:
    Handle<Object> previousNode;
    Handle<Object> nextNode;
    float widthDistance = 3;
    int trafficMode = static_cast<int>(TrafficMode::Go);
    std::string nodeState = "PreviousPoint";
    std::string mode = "TwoWay";

    static constexpr const char* kOneWay = "OnWay";
    static constexpr const char* kTwoWay = "TwoWay";
    static constexpr const char* kPrevious = "PreviousPoint";
    static constexpr const char* kNext = "NextPoint";

    static void reflect(Reflector<RoadNode>& r);

    bool oneWay() const { return mode == kOneWay; }
};

}  // namespace sky
