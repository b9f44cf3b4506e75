/*
 * Offers a mission while the player stands in a trigger and starts it on acceptance. Entering
 * opens the box, leaving closes it, and acceptMission switches the mission's objects on, then
 * records the start in GameConstants, which all starters share.
 */
#include "game/hero/MissionStarter.h"

#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Text.h"

namespace sky {

SKY_REGISTER(MissionStarter)

void MissionStarter::reflect(Reflector<MissionStarter>& r) {
    r.field("gpm", &MissionStarter::gpm)
        .field("missionToShow", &MissionStarter::missionToShow)
        .field("missionBoxPanel", &MissionStarter::missionBoxPanel)
        .field("dialogTxt", &MissionStarter::dialogTxt)
        .field("txtToShow", &MissionStarter::txtToShow)
        .field("missionNumber", &MissionStarter::missionNumber)
        .method("showMissionBox", &MissionStarter::showMissionBox)
        .method("acceptMission", &MissionStarter::acceptMission);
}

void MissionStarter::onStart() {
    gpm = scene().findOne<GamePlayManager>();
}

void MissionStarter::onTriggerEnter(Collider& other) {
    // Once a mission is started the box stays shut, which also covers this object's own last
    // moments before its delayed removal.
    if (other.object().compareTag("Player") && !GameConstants::isMissionStarted) showMissionBox();
}

void MissionStarter::onTriggerExit(Collider&) {
    setActive(missionBoxPanel, false);
}

void MissionStarter::showMissionBox() {
    if (Text* t = dialogTxt.get()) t->text = txtToShow;
    setActive(missionBoxPanel, true);
}

// The arrow, objective text and showNextMission need the controller; without it the mission object
// is still activated and the start recorded.
void MissionStarter::acceptMission() {
    GamePlayManager* g = gpm.get();
    if (g) {
        setActive(g->arrow, true);
        if (Text* t = g->objectiveTxt.get()) {
            t->text = txtToShow;
            t->object().setActive(true);
        }
    }
    setActive(missionBoxPanel, false);
    setActive(missionToShow, true);
    // Runs before the two GameConstants writes below, so showNextMission still sees the previous
    // activeLevel and isMissionStarted.
    if (g) g->showNextMission();
    GameConstants::activeLevel = missionNumber;
    GameConstants::isMissionStarted = true;
    object().destroy(kDestroyDelay);
}

}  // namespace sky
