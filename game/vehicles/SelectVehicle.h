#pragma once
// SelectVehicle: beside the models of the two cars of the car chooser, shows the one the player chose
// (GameConstants::activeCar 1: the large car) and hides the other.
#include "platform/engine/core/Component.h"

namespace sky {

class SelectVehicle : public Component {
    SKY_COMPONENT(SelectVehicle, Component)
  public:
    Handle<Object> largeCar;  // car 1
    Handle<Object> smallCar;  // car 2

    static void reflect(Reflector<SelectVehicle>& r);

    void onStart() override;
};

}  // namespace sky
