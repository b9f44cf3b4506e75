#pragma once
// WeaponAlarm: on the player's helicopter, who is following it. Turrets that track it are listed in
// `radarOwners` (the radar alarm), missiles that follow it in `rocketOwners` (the rocket alarm). Every start
// raises its event with true; the cancel that empties a list raises it with false, so an alarm is on from
// the first follower to the last one letting go.
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Event.h"

namespace sky {

class WeaponAlarm : public Component {
    SKY_COMPONENT(WeaponAlarm, Component)
  public:
    Event<bool> OnRadarAlarm;
    Event<bool> OnRocketAlarm;
    std::vector<Handle<Object>> radarOwners;
    std::vector<Handle<Object>> rocketOwners;

    static void reflect(Reflector<WeaponAlarm>& r);

    void StartFollowPlayer(Object* owner);
    void CancelFollowPlayer(Object* owner);
    void StartRocketFollowPlayer(Object* owner);
    void CancelRocketFollowPlayer(Object* owner);

    bool radarOn() const { return !radarOwners.empty(); }
    bool rocketOn() const { return !rocketOwners.empty(); }

  private:
    static void start(std::vector<Handle<Object>>& owners, Object* owner, Event<bool>& alarm);
    static void cancel(std::vector<Handle<Object>>& owners, Object* owner, Event<bool>& alarm);
};

}  // namespace sky
