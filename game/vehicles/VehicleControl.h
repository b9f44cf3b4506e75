#pragma once
// VehicleControl: what the game knows of a city vehicle the hero can drive. `type` is its job kind (0 taxi,
// 1 bus, 2 ambulance, 3 garbage truck, 4 police car; 5 and 6 drive without a job), `dropOffPoint` where a
// delivered passenger gets out, `minimapIcon` its mark on the minimap, shown in free mode once the vehicle
// is first active.
//
//   doorHandle       where the hero walks to get in and stands when he gets out (the vehicle's left side
//                    without one)
//   seat             where he sits while driving (the vehicle's origin without one)
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Roster.h"

namespace sky {

class VehicleControl : public Component {
    SKY_COMPONENT(VehicleControl, Component)
    int listSlot_ = -1;  // place in enabledList()

  public:
    using List = Roster<VehicleControl, &VehicleControl::listSlot_>;
    static List& enabledList();  // every enabled one on an active object, of any scene

    int type = 0;
    Handle<Object> dropOffPoint;
    Handle<Object> minimapIcon;
    Handle<Object> doorHandle;
    Handle<Object> seat;

    static void reflect(Reflector<VehicleControl>& r);

    Vec3 doorPosition() const;
    Vec3 seatPosition() const;

    void onStart() override;
    void onEnable() override { enabledList().add(*this); }
    void onDisable() override { enabledList().remove(*this); }
};

}  // namespace sky
