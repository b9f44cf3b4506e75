#pragma once
// MissionDestination: a city job's drop-off marker (its object tagged "next"). When the driven car enters
// it, a passenger's job ends: the figure inside gets out at the car's drop-off point and walks off, the
// marker goes, the next job of the same kind is offered and 300 coins are paid. A garbage dump (type 3)
// only pays, at every entry, and stays.
//
//   gpm        the scene's controller, looked up at start
//   passenger  the figure inside the marker that gets out
//   type       the job kind, as VehicleControl's type
#include "platform/engine/core/Component.h"

namespace sky {

class GamePlayManager;

class MissionDestination : public Component {
    SKY_COMPONENT(MissionDestination, Component)
  public:
    static constexpr int kReward = 300;
    static constexpr float kPassengerLife = 5, kMarkerLife = 6;

    Handle<GamePlayManager> gpm;
    Handle<Object> passenger;
    int type = 0;

    static void reflect(Reflector<MissionDestination>& r);

    void onStart() override;
    void onTriggerEnter(Collider& other) override;

  private:
    void letOut(Object& car);
    void pay();
};

}  // namespace sky
