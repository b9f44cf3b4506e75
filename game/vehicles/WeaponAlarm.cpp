/*
 * Tracks followers in two lists and raises the matching event as they come and go. The four public
 * calls only pick a list and its event; `start` and `cancel` do the work for both.
 */
#include "game/vehicles/WeaponAlarm.h"

#include <algorithm>

namespace sky {

SKY_REGISTER(WeaponAlarm)

void WeaponAlarm::reflect(Reflector<WeaponAlarm>& r) {
    using W = WeaponAlarm;
    r.field("radarOwners", &W::radarOwners)
        .field("rocketOwners", &W::rocketOwners)
        .method("StartFollowPlayer", &W::StartFollowPlayer)
        .method("CancelFollowPlayer", &W::CancelFollowPlayer)
        .method("StartRocketFollowPlayer", &W::StartRocketFollowPlayer)
        .method("CancelRocketFollowPlayer", &W::CancelRocketFollowPlayer);
}

void WeaponAlarm::start(std::vector<Handle<Object>>& owners, Object* owner, Event<bool>& alarm) {
    // Duplicates are kept: an owner that starts twice has to cancel twice.
    owners.push_back(owner);
    alarm.raise(true);
}

void WeaponAlarm::cancel(std::vector<Handle<Object>>& owners, Object* owner, Event<bool>& alarm) {
    const Handle<Object> who(owner);
    auto it = std::find_if(owners.begin(), owners.end(),
                           [&](const Handle<Object>& h) { return h.ref() == who.ref(); });
    // Removes one entry at most. An unknown owner on an empty list still raises false, so
    // listeners may hear it repeatedly.
    if (it != owners.end()) owners.erase(it);
    if (owners.empty()) alarm.raise(false);
}

void WeaponAlarm::StartFollowPlayer(Object* owner) {
    start(radarOwners, owner, OnRadarAlarm);
}
void WeaponAlarm::CancelFollowPlayer(Object* owner) {
    cancel(radarOwners, owner, OnRadarAlarm);
}
void WeaponAlarm::StartRocketFollowPlayer(Object* owner) {
    start(rocketOwners, owner, OnRocketAlarm);
}
void WeaponAlarm::CancelRocketFollowPlayer(Object* owner) {
    cancel(rocketOwners, owner, OnRocketAlarm);
}

}  // namespace sky
