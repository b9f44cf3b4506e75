#pragma once
// GarageShop: a garage of the city with an animated gate. It shows one vehicle drawn at random from
// `vehicles` at `instantPoint`, opens its gate ("open") when the hero walks in and closes it ("close") when
// the hero or a vehicle leaves; a vehicle driven out (one with a traffic brain) is replaced 3 s later. Only
// a garage tagged "garage" moves its gate. Nothing here costs coins.
//
//   oneTimeCheck     the gate is open
//   instanceCheck    the garage holds its shown vehicle
//   gate             the animation state machine of the garage's own object (taken at start)
//   instantPoint     where the vehicle stands (position and rotation)
//   vehicles         the vehicle templates to draw from
//   shown, placed    the vehicle placed last and how many so far (read only)
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class Animator;

class GarageShop : public Component {
    SKY_COMPONENT(GarageShop, Component)
  public:
    static constexpr float kRestockDelay = 3;
    static constexpr float kHandlingStiffness = 30;

    bool oneTimeCheck = false;
    bool instanceCheck = false;
    Handle<Animator> gate;
    Handle<Object> instantPoint;
    std::vector<Handle<Object>> vehicles;
    Handle<Object> shown;
    int placed = 0;

    static void reflect(Reflector<GarageShop>& r);

    void showVehicle();

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    void setGate(bool open);
};

}  // namespace sky
