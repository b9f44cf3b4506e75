/*
 * Registers the node type and publishes its links, width, light state and direction strings by
 * name; it has no per-frame work.
 */
#include "platform/kits/traffic/RoadNode.h"

namespace sky {

void RoadNode::reflect(Reflector<RoadNode>& r) {
    r.field("previousNode", &RoadNode::previousNode)
        .field("nextNode", &RoadNode::nextNode)
        .field("widthDistance", &RoadNode::widthDistance)
        .field("trafficMode", &RoadNode::trafficMode)
        .field("nodeState", &RoadNode::nodeState)
        .field("mode", &RoadNode::mode);
}

SKY_REGISTER(RoadNode)

}  // namespace sky
