/*
 * Runs boarding and leaving a vehicle as a four-state machine stepped once per frame. getIn picks
 * the vehicle and freezes the hero's body, walk brings him to the door and starts the timer, and
 * seat hands controls, camera and screens over to the car. getOut undoes this from whichever state
 * he is in, and the later states fall back on it when the vehicle's VehicleControl can't be found.
 * The steps share the vehicle handle, so it is set before them and cleared last.
 */
#include "game/vehicles/DriveVehicle.h"

#include <algorithm>
#include <limits>

#include "game/ai/AIVehicle.h"
#include "game/ai/DestroyGameObject.h"
#include "game/flow/GamePlayManager.h"
#include "game/hero/GrapplingHook.h"
#include "game/state/GameConstants.h"
#include "game/vehicles/VehicleControl.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/kits/character/Character.h"
#include "platform/kits/traffic/CarController.h"
#include "platform/kits/vehicles/BikeController.h"
#include "platform/kits/vehicles/SpeedMeter.h"
#include "platform/kits/vehicles/VehicleCamera.h"

namespace sky {

namespace {

// The camera framing of each vehicle type: distance, height, angle. Types past the table keep the camera.
struct Framing {
    float distance, height, angle;
};
// Indexed by vehicle type, so the order of the rows matters: type 1 gets distance 14, height 5,
// angle 12. The seven rows cover types 0 to 6.
constexpr Framing kFramings[] = {{8.5f, 2.5f, 4}, {14, 5, 12},     {11, 4, 10},    {14, 5, 12},
                                 {8.5f, 2.5f, 4}, {8.5f, 2.5f, 4}, {8.5f, 2.5f, 4}};
constexpr int kJobTypes = GamePlayManager::kJobKinds;  // types 0 to 4 offer a job
constexpr int kNoSpeedMeterType = 5;
constexpr Framing kBikeFraming{8, 3, 8};
constexpr float kDoorFromOrigin = 10;  // no vehicle's door handle is further than this from its origin

// Drops the height, so distances and facing are measured on the ground plane and a door handle
// above the hero's origin doesn't count as farther away.
Vec3 level(Vec3 v) {
    return Vec3(v.x, 0, v.z);
}

}  // namespace

void DriveVehicle::reflect(Reflector<DriveVehicle>& r) {
    r.field("isMission", &DriveVehicle::isMission)
        .field("state", &DriveVehicle::state)
        .field("vehicle", &DriveVehicle::vehicle)
        .field("reach", &DriveVehicle::reach)
        .field("walkSpeed", &DriveVehicle::walkSpeed)
        .field("enterTime", &DriveVehicle::enterTime)
        .field("getInButton", &DriveVehicle::getInButton)
        .field("vehicleScreen", &DriveVehicle::vehicleScreen)
        .field("speedMeter", &DriveVehicle::speedMeter)
        .method("getIn", &DriveVehicle::getIn)
        .method("getOut", &DriveVehicle::getOut);
}

void DriveVehicle::onStart() {
    getInId_ = Input::buttonId("GetIn");
    getOutId_ = Input::buttonId("GetOut");
    gpm_ = scene().findOne<GamePlayManager>();
    setActive(getInButton, false);
    setActive(vehicleScreen, false);
}

// The button is read once, before the switch. A press while Walking or Entering has no effect, so
// the press that boards can't also put him out on the way.
void DriveVehicle::onFrame() {
    const State s = static_cast<State>(state);
    const bool pressed = Input::getButtonDown(getInId_);
    switch (s) {
        case State::OnFoot:
            if (pressed) getIn();
            // The state is read again because getIn may just have changed it; without that the
            // button getIn has hidden could be shown again in the same frame.
            if (static_cast<State>(state) == State::OnFoot) setActive(getInButton, mayBoard() && nearest());
            break;
        case State::Walking:
            walk(Time::deltaTime());
            break;
        case State::Entering: {
            timer_ -= Time::deltaTime();
            const VehicleControl* vc =
                vehicle.get() ? vehicle.get()->getComponent<VehicleControl>() : nullptr;
            if (!vc) {
                getOut();
                break;
            }
            // From the handle into the seat, sitting down on the way.
            const float t = enterTime > 0 ? std::clamp(1 - timer_ / enterTime, 0.f, 1.f) : 1;
            // The start point stays fixed while the seat is asked for anew, so he ends up in the
            // seat even if the car still rolls. With enterTime 0.8 and 0.2 left on the timer, t is
            // 0.75; an enterTime of 0 puts him there at once.
            object().setPosition(glm::mix(enterFrom_, vc->seatPosition(), t));
            if (timer_ <= 0) seat();
            break;
        }
        case State::Driving: {
            const VehicleControl* vc =
                vehicle.get() ? vehicle.get()->getComponent<VehicleControl>() : nullptr;
            if (!vc) {  // the car is gone (blown up, cleared): the hero lands where he sat
                getOut();
                break;
            }
            // Nothing parents the hero to the car: he is put back on the seat each frame, which
            // works because his own body, capsule and controller are off while he rides.
            object().setPositionAndRotation(vc->seatPosition(), vehicle.get()->rotation());
            if (pressed || Input::getButtonDown(getOutId_)) {
                getOut();
                break;
            }
            // Set again every frame, so a change of hideSpeedMeter during the drive shows without
            // a new boarding.
            setActive(speedMeter, !GameConstants::hideSpeedMeter);
            break;
        }
    }
}

VehicleControl* DriveVehicle::nearest() const {
    VehicleControl* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    const Vec3 at = object().position();
    // With reach 3 the first test lets through vehicles whose origin is within 13 units, compared
    // as squares (169) to spare a root. A door farther from its origin than kDoorFromOrigin could
    // be missed here although the hero stands at it.
    const float around = reach + kDoorFromOrigin;
    auto consider = [&](VehicleControl* vc) {
        if (!vc || !vc->isActiveAndEnabled()) return;
        // The vehicle's own place first: most of the city's cars are far, and the door is dearer to find.
        const Vec3 off = level(vc->object().position() - at);
        if (glm::dot(off, off) > around * around) return;
        const float d = glm::length(level(vc->doorPosition() - at));
        // Exactly at reach still counts, and of two doors equally far the one earlier in the list
        // wins.
        if (d <= reach && d < bestD) {
            best = vc;
            bestD = d;
        }
    };
    // The list of enabled vehicles rather than a look around him: this runs every frame on foot.
    for (const Handle<VehicleControl>& h : VehicleControl::enabledList().items())
        if (VehicleControl* vc = h.get(); vc && &vc->scene() == &scene()) consider(vc);
    return best;
}

// Also decides whether the on-screen button shows, so the button and the input follow the same
// rule. A hero without a RigidBody or a HeroController passes the check that needs it.
bool DriveVehicle::mayBoard() const {
    if (static_cast<State>(state) != State::OnFoot) return false;
    const RigidBody* body = getComponent<RigidBody>();
    if (body && body->isKinematic()) return false;  // on the rope: the rope has the body
    const HeroController* hero = getComponent<HeroController>();
    return !(hero && hero->dead());
}

bool DriveVehicle::getIn() {
    if (!mayBoard()) return false;
    VehicleControl* vc = nearest();
    if (!vc) return false;
    // Set before the state changes, since walk finds the vehicle through this handle from the next
    // frame on. The checks above return before anything is altered, so a refused boarding leaves
    // no trace.
    vehicle = &vc->object();
    setActive(getInButton, false);
    leaveTraffic(vc->object());
    // The input is taken: the rope is put away; then the walk to the handle begins.
    if (GrapplingHook* rope = getComponent<GrapplingHook>()) rope->setEnabled(false);
    // The rope and this flag stay off for the whole ride; each way through getOut turns both on
    // again.
    GameConstants::isStafing = false;
    heroBody(false);
    state = static_cast<int>(State::Walking);
    return true;
}

void DriveVehicle::walk(float dt) {
    const VehicleControl* vc = vehicle.get() ? vehicle.get()->getComponent<VehicleControl>() : nullptr;
    if (!vc) {  // the car went away before he reached it
        getOut();
        return;
    }
    const Vec3 at = object().position();
    // The door is asked for every frame, so he follows a car that is still braking to a stop.
    const Vec3 to = level(vc->doorPosition() - at);
    const float d = glm::length(to);
    Animator* anim = getComponent<Animator>();
    // Arrived: he turns to the car, and the timer and start point for Entering are filled before
    // the state changes, because onFrame reads both in the next frame.
    if (d <= kAtHandle) {
        object().lookAt(at + level(vehicle.get()->position() - at));
        if (anim) anim->setFloat("InputMagnitude", 0);
        timer_ = enterTime;
        enterFrom_ = object().position();
        if (anim) anim->setBool("drive", true);
        state = static_cast<int>(State::Entering);
        return;
    }
    // Capped at the distance left so that he can't overshoot the handle and turn back and forth.
    // At 2.5 units per second and a frame of 0.02 s the step is 0.05. The division by d below is
    // never by zero, as d is above kAtHandle here.
    const float step = std::min(d, walkSpeed * dt);
    object().lookAt(at + to);
    object().setPosition(at + to / d * step);
    if (anim) anim->setFloat("InputMagnitude", 0.5f);
}

void DriveVehicle::seat() {
    Object* car = vehicle.get();
    VehicleControl* vc = car ? car->getComponent<VehicleControl>() : nullptr;
    if (!vc) {
        getOut();
        return;
    }
    object().setPositionAndRotation(vc->seatPosition(), car->rotation());
    state = static_cast<int>(State::Driving);
    // The type and the two bike flags are kept by value: getOut needs them to pick and feed the
    // exit hooks when the car itself no longer exists.
    seatedType_ = vc->type;
    const BikeController* bike = car->getComponent<BikeController>();
    seatedBike_ = bike != nullptr;
    seatedCycle_ = bike && bike->isCycle;
    driveCar(true);
    cameraOnCar(true);
    if (seatedBike_)
        bikeSeatedHooks(seatedCycle_);
    else
        seatedHooks(*vc);
    // Comes after the hooks, which may set hideSpeedMeter, and after the change of state, which
    // decides which screen is shown.
    showScreens();
}

// Works from state alone, so callers must set it first. The meter's target is emptied when he
// isn't driving, leaving it no hold on a car he has left.
void DriveVehicle::showScreens() {
    const bool driving = static_cast<State>(state) == State::Driving;
    if (GamePlayManager* g = gpm_.get()) setActive(g->playerCanvas, !driving);
    setActive(vehicleScreen, driving);
    Object* meter = speedMeter.get();
    if (SpeedMeter* m = meter ? meter->getComponent<SpeedMeter>() : nullptr)
        m->target = driving ? vehicle : Handle<Object>();
    setActive(speedMeter, driving && !GameConstants::hideSpeedMeter);
}

// The flag is raised for a bicycle only, and bikeExitHooks lowers it on the same condition, so a
// motor bike leaves it as it was.
void DriveVehicle::bikeSeatedHooks(bool cycle) {
    GamePlayManager* g = gpm_.get();
    if (g) setActive(g->crosshair, false);
    if (cycle) GameConstants::hideSpeedMeter = true;
    if (g) g->setCarCameraProperties(kBikeFraming.distance, kBikeFraming.height, kBikeFraming.angle);
}

void DriveVehicle::bikeExitHooks(bool cycle) {
    if (GamePlayManager* g = gpm_.get()) setActive(g->crosshair, true);
    if (cycle) GameConstants::hideSpeedMeter = false;
    if (GrapplingHook* rope = getComponent<GrapplingHook>()) rope->setEnabled(true);
    GameConstants::isStafing = true;
}

void DriveVehicle::seatedHooks(VehicleControl& vc) {
    GamePlayManager* g = gpm_.get();
    const int t = vc.type;
    // isMission keeps a job already running from being started a second time. A type from 0 to 4
    // boarded while activeMode isn't 1 is just driven.
    if (t >= 0 && t < kJobTypes && GameConstants::activeMode == 1 && !isMission) {
        if (g) g->startJob(t);
        isMission = true;
    }
    if (t == kNoSpeedMeterType) GameConstants::hideSpeedMeter = true;
    if (t >= 0 && t < static_cast<int>(std::size(kFramings)) && g) {
        const Framing& f = kFramings[t];
        g->setCarCameraProperties(f.distance, f.height, f.angle);
    }
    if (g) setActive(g->crosshair, false);
    tagVehicle("Player");
}

// Serves both a normal exit and a boarding that broke off. Without a VehicleControl he stays where
// he is instead of being placed at a door.
void DriveVehicle::getOut() {
    Object* car = vehicle.get();
    VehicleControl* vc = car ? car->getComponent<VehicleControl>() : nullptr;
    // Must be read before state is overwritten below: only a seated hero has controls, camera and
    // hooks to give back.
    const bool wasSeated = static_cast<State>(state) == State::Driving;
    if (vc) {
        const Vec3 door = vc->doorPosition();
        // Standing beside the car on the ground it stands on: the capsule's half height above it.
        const CapsuleCollider* capsule = getComponent<CapsuleCollider>();
        // A capsule 1.8 high gives 0.95; the extra 0.05 keeps its lower end just clear of the
        // car's base height. Without a capsule he is set 1 above it.
        const float stand = capsule ? capsule->height() * 0.5f + 0.05f : 1;
        object().setPositionAndRotation(Vec3(door.x, car->position().y + stand, door.z), car->rotation());
    }
    if (wasSeated) {
        driveCar(false);
        cameraOnCar(false);
    }
    // Follows the move to the door, so his capsule isn't switched on while he is still inside the
    // car.
    heroBody(true);
    state = static_cast<int>(State::OnFoot);
    showScreens();
    if (wasSeated && seatedBike_) {
        bikeExitHooks(seatedCycle_);
    } else if (wasSeated) {
        // A car gone from under him (blown up, cleared) ends his job all the same.
        exitHooks(vc ? vc->type : seatedType_);
    } else {  // the boarding broke off
        // Seating never happened, so no job, crosshair or speed meter needs restoring; only what
        // getIn took away is returned. If the car is gone the tag call does nothing.
        tagVehicle("Vehicle");
        if (GrapplingHook* rope = getComponent<GrapplingHook>()) rope->setEnabled(true);
        GameConstants::isStafing = true;
    }
    // Last, because driveCar, cameraOnCar and tagVehicle above all find the car through this
    // handle.
    vehicle = nullptr;
}

// Takes the type as a number rather than the vehicle, so it also works for a car that is gone. Its
// type tests match those in seatedHooks, so that what boarding switched on for a type is switched
// back.
void DriveVehicle::exitHooks(int t) {
    GamePlayManager* g = gpm_.get();
    if (t >= 0 && t < kJobTypes && GameConstants::activeMode == 1) {
        if (g) g->endMission();
        isMission = false;
    }
    if (t == kNoSpeedMeterType) GameConstants::hideSpeedMeter = false;
    if (g) setActive(g->crosshair, true);
    tagVehicle("Vehicle");
    if (GrapplingHook* rope = getComponent<GrapplingHook>()) rope->setEnabled(true);
    GameConstants::isStafing = true;
}

void DriveVehicle::tagVehicle(const char* tag) {
    Object* car = vehicle.get();
    if (!car) return;
    // The box may sit on a child, even an inactive one, and its object then carries a tag of its
    // own; both are set so that a contact with either reads the same.
    if (BoxCollider* box = car->getComponentInChildren<BoxCollider>(true)) box->object().setTag(tag);
    car->setTag(tag);
}

void DriveVehicle::leaveTraffic(Object& car) {
    AIVehicle* brain = car.getComponent<AIVehicle>();
    // A car whose brain is already off, such as one he parked earlier, is left untouched, so it
    // isn't taken out of the traffic twice.
    if (!brain || !brain->AIActive) return;
    // The brain lets go and the car brakes where it is for the hero to get in.
    brain->AIActive = false;
    brain->vehicleStatus = VehicleStatus::EmptyOff;
    brain->AIAccel = brain->AISteer = 0;
    brain->AIBrake = true;
    if (DestroyGameObject* d = car.getComponent<DestroyGameObject>()) d->leaveTraffic();
}

void DriveVehicle::driveCar(bool on) {
    Object* car = vehicle.get();
    if (!car) return;
    // One number serves the brain, the car and the bike controller, so CarStatus and VehicleStatus
    // have to agree on the values of Player and EmptyOff. Whichever of the three components the
    // vehicle lacks is skipped.
    const int status = static_cast<int>(on ? CarStatus::Player : CarStatus::EmptyOff);
    if (AIVehicle* brain = car->getComponent<AIVehicle>())
        brain->vehicleStatus = static_cast<VehicleStatus>(status);
    if (CarController* cc = car->getComponent<CarController>()) {
        cc->status = status;
        cc->playerControl = on;
    }
    if (BikeController* bc = car->getComponent<BikeController>()) {
        bc->status = status;
        bc->playerControl = on;
    }
}

void DriveVehicle::cameraOnCar(bool on) {
    GamePlayManager* g = gpm_.get();
    Object* cam = g ? g->mainCam.get() : nullptr;
    if (!cam) return;
    VehicleCamera* vcam = cam->getComponent<VehicleCamera>();
    if (!vcam) return;  // a scene without one keeps the hero's camera on the car
    FollowCamera* follow = cam->getComponent<FollowCamera>();
    if (on) {
        // The target is set before the camera is enabled, so its first update already has the car.
        vcam->target = vehicle;
        vcam->setEnabled(true);
        if (follow) follow->setEnabled(false);
    } else {
        vcam->setEnabled(false);
        if (follow) {
            follow->setEnabled(true);
            // getOut has moved the hero to the door by now, so the camera snaps to his new place
            // rather than to the seat.
            follow->snapBehind();
        }
    }
}

// While he is not free the body is kinematic and the capsule off, so physics neither drops him nor
// pushes him against the car, and walk and onFrame alone place him. On release his speed is zeroed
// so that he starts at rest.
void DriveVehicle::heroBody(bool free) {
    if (RigidBody* body = getComponent<RigidBody>()) {
        body->setIsKinematic(!free);
        if (free) body->setVelocity(Vec3(0));
    }
    if (CapsuleCollider* capsule = getComponent<CapsuleCollider>()) capsule->setEnabled(free);
    if (HeroController* hero = getComponent<HeroController>()) hero->setEnabled(free);
    // Only the release resets the animation; during boarding walk sets these two parameters
    // itself.
    if (Animator* anim = getComponent<Animator>(); anim && free) {
        anim->setFloat("InputMagnitude", 0);
        anim->setBool("drive", false);
    }
}

SKY_REGISTER(DriveVehicle)

}  // namespace sky
