/*
 * Publishes a junction's way slots, arriving nodes and light settings by name, and gives numbered
 * access to the four separate way fields, so that callers can loop over ways from 1.
 */
#include "platform/kits/traffic/Junction.h"

namespace sky {

void Junction::reflect(Reflector<Junction>& r) {
    r.field("ways", &Junction::ways)
        .field("way1", &Junction::way1)
        .field("way2", &Junction::way2)
        .field("way3", &Junction::way3)
        .field("way4", &Junction::way4)
        .field("way1Mode", &Junction::way1Mode)
        .field("way2Mode", &Junction::way2Mode)
        .field("way3Mode", &Junction::way3Mode)
        .field("way4Mode", &Junction::way4Mode)
        .field("incoming", &Junction::incoming)
        .field("trafficLights", &Junction::trafficLights)
        .field("lightSpots", &Junction::lightSpots);
}

// An empty slot also gives null, so a caller has to check the result even for a number from 1 to
// 4.
Object* Junction::way(int i) const {
    switch (i) {
        case 1:
            return way1.get();
        case 2:
            return way2.get();
        case 3:
            return way3.get();
        case 4:
            return way4.get();
        default:
            return nullptr;
    }
}

// Out of range gives 0, the same value as a one-way way; way(i) tells the two apart.
int Junction::wayMode(int i) const {
    switch (i) {
        case 1:
            return way1Mode;
        case 2:
            return way2Mode;
        case 3:
            return way3Mode;
        case 4:
            return way4Mode;
        default:
            return 0;
    }
}

SKY_REGISTER(Junction)

}  // namespace sky
