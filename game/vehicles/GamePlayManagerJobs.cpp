// The gameplay controller's city jobs: boarding a job vehicle in free mode offers a job 3 s later; its
// first leg puts a passenger (or a garbage pile) at a random pick-up spot under a 150 s clock. The figure
// (Civilian) and the drop-off marker (MissionDestination) run the rest; leaving the vehicle ends it.
#include "game/flow/GamePlayManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Timer.h"
#include "game/state/GameConstants.h"
#include "game/vehicles/Civilian.h"
#include "game/vehicles/DriveVehicle.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Text.h"

namespace sky {

namespace {

using G = GamePlayManager;

void reflectJobs(Reflector<G>& r) {
    r.method("startTaxiMission", &G::startTaxiMission)
        .method("startBusMission", &G::startBusMission)
        .method("startAmbulanceMission", &G::startAmbulanceMission)
        .method("startGarbageMission", &G::startGarbageMission)
        .method("startPoliceMission", &G::startPoliceMission)
        .method("taxiMission", &G::taxiMission)
        .method("busMission", &G::busMission)
        .method("ambulanceMission", &G::ambulanceMission)
        .method("garbageMission", &G::garbageMission)
        .method("policeMission", &G::policeMission)
        .method("endMission", &G::endMission)
        .method("hideTaxiUI", &G::hideTaxiUI);
}

constexpr float kFirstLegTime = 150;
constexpr float kFailTextTime = 2;
constexpr const char* kFailText = "MISSION FAILED!";

// What each kind of job puts out: its line, the level loader's template, whether it goes to the hospital.
struct Job {
    const char* text;
    Handle<Object> LevelManager::*figure;
    bool toHospital;
};
constexpr Job kJobs[G::kJobKinds] = {
    {"Job: Pick Up Waiting Passenger for a Taxi!", &LevelManager::taxiPassengers, false},
    {"Job: Pick Up School Children from their School!", &LevelManager::busPassengers, false},
    {"Job: Pick Up Injured Civilian & drop to Hospital!", &LevelManager::ambulancePassengers, true},
    {"Job: Pick Up Garbage From Around the City!", &LevelManager::garbage, false},
    {"Job: Pick Up Waiting Police Officer!", &LevelManager::policePassengers, false},
};

// The first leg of a job of kind k.
void firstLeg(G& g, int k) {
    const Job& job = kJobs[k];
    if (Text* t = g.jobTxt.get()) {
        t->text = job.text;
        t->object().setActive(true);
    }
    const LevelManager* lm = g.lm.get();
    const size_t spots = lm ? lm->taxiPassengerSP.size() : 0;
    if (spots == 0) {
        Log::warning(g.object().path() +
                     ": city job: the level loader has no pick-up spots (taxiPassengerSP)");
        return;
    }
    g.tmpRand = Random::range(0, static_cast<int>(spots));
    if (Timer* clock = g.jobTime.get()) clock->startTimer(kFirstLegTime);
    const size_t i = static_cast<size_t>(g.tmpRand);
    const Object* spot = lm->taxiPassengerSP[i].get();
    Object* figure = (lm->*job.figure).get();
    const Handle<Object> dest = job.toHospital                     ? lm->ambulanceDest
                                : i < lm->taxiPassengerDest.size() ? lm->taxiPassengerDest[i]
                                                                   : nullptr;
    if (!spot || !figure || !dest) {
        Log::warning(g.object().path() + ": city job: pick-up spot " + std::to_string(i) +
                     (!spot     ? " is missing"
                      : !figure ? ": no figure template"
                                : ": no destination") +
                     "; nobody waits");
        return;
    }
    if (Civilian* c = figure->getComponent<Civilian>()) c->passengerDest = dest;
    // One job figure at a time: one still waiting from an earlier offer leaves, so it cannot be delivered
    // (and paid) a second time.
    if (Object* old = GameConstants::activePassenger.get(); old && old->getComponent<Civilian>())
        old->destroy();
    Object* copy = g.scene().instantiate(*figure, spot->position(), spot->rotation());
    if (!copy) return;
    copy->setActive(true);
    GameConstants::activePassenger = Handle<Object>(*copy);
}

}  // namespace

SKY_REFLECT_MORE(GamePlayManager, reflectJobs)

void G::startTaxiMission() {
    invoke(&G::taxiMission, kJobStartDelay);
}
void G::startBusMission() {
    invoke(&G::busMission, kJobStartDelay);
}
void G::startAmbulanceMission() {
    invoke(&G::ambulanceMission, kJobStartDelay);
}
void G::startGarbageMission() {
    invoke(&G::garbageMission, kJobStartDelay);
}
void G::startPoliceMission() {
    invoke(&G::policeMission, kJobStartDelay);
}

void G::startJob(int type) {
    switch (type) {
        case 0:
            startTaxiMission();
            break;
        case 1:
            startBusMission();
            break;
        case 2:
            startAmbulanceMission();
            break;
        case 3:
            startGarbageMission();
            break;
        case 4:
            startPoliceMission();
            break;
        default:
            break;
    }
}

void G::taxiMission() {
    firstLeg(*this, 0);
}
void G::busMission() {
    firstLeg(*this, 1);
}
void G::ambulanceMission() {
    firstLeg(*this, 2);
}
void G::garbageMission() {
    firstLeg(*this, 3);
}
void G::policeMission() {
    firstLeg(*this, 4);
}

void G::endMission() {
    if (Text* t = jobTxt.get()) {
        t->text = kFailText;
        t->object().setActive(true);  // the failure is shown for 2 s even when no job was running
    }
    if (Timer* clock = jobTime.get()) {
        clock->stop = true;
        if (Text* t = clock->text.get()) t->text = "00:00";
    }
    invoke(&G::hideTaxiUI, kFailTextTime);
    if (Object* hero = player.get())
        if (DriveVehicle* drive = hero->getComponent<DriveVehicle>()) drive->isMission = false;
    setActive(arrow, false);
    if (Object* live = GameConstants::activePassenger.get()) live->destroy();
}

void G::hideTaxiUI() {
    if (Text* t = jobTxt.get()) t->object().setActive(false);
    if (Object* p = taxiPassenger.get()) p->destroy();
}

}  // namespace sky
