/*
 * Holds the single list that the enabled marks of every scene share.
 */
#include "platform/kits/vehicles/MapMark.h"

namespace sky {

MapMark::List& MapMark::enabledList() {
    static List list;
    return list;
}

SKY_REGISTER(MapMark)

}  // namespace sky
