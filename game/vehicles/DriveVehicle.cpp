#include "game/vehicles/DriveVehicle.h"

#include <limits>

#include "game/ai/AIVehicle.h"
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
#include "platform/kits/vehicles/VehicleCamera.h"

namespace sky {

namespace {

// The camera framing of each vehicle type: distance, height, angle. Types past the table keep the camera.
struct Framing {
    float distance, height, angle;
};
constexpr Framing kFramings[] = {{8.5f, 2.5f, 4}, {14, 5, 12},     {11, 4, 10},    {14, 5, 12},
                                 {8.5f, 2.5f, 4}, {8.5f, 2.5f, 4}, {8.5f, 2.5f, 4}};
constexpr int kJobTypes = GamePlayManager::kJobKinds;  // types 0 to 4 offer a job
constexpr int kNoSpeedMeterType = 5;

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
        .method("getIn", &DriveVehicle::getIn)
        .method("getOut", &DriveVehicle::getOut);
}

void DriveVehicle::onStart() {
    gpm_ = scene().findOne<GamePlayManager>();
}

void DriveVehicle::onFrame() {
    const State s = static_cast<State>(state);
    const bool pressed = Input::getButtonDown("GetIn");
    switch (s) {
        case State::OnFoot:
            if (pressed) getIn();
            break;
        case State::Walking:
            walk(Time::deltaTime());
            break;
        case State::Entering:
            timer_ -= Time::deltaTime();
            if (timer_ <= 0) seat();
            break;
        case State::Driving: {
            const VehicleControl* vc =
                vehicle.get() ? vehicle.get()->getComponent<VehicleControl>() : nullptr;
            if (!vc) {  // the car is gone (blown up, cleared): the hero lands where he sat
                getOut();
                break;
            }
            object().setPositionAndRotation(vc->seatPosition(), vehicle.get()->rotation());
            if (pressed || Input::getButtonDown("GetOut")) getOut();
            break;
        }
    }
}

VehicleControl* DriveVehicle::nearest() const {
    VehicleControl* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    const Vec3 at = object().position();
    for (VehicleControl* vc : scene().findAllOf<VehicleControl>()) {
        const float d = glm::length(level(vc->doorPosition() - at));
        if (d <= reach && d < bestD) {
            best = vc;
            bestD = d;
        }
    }
    return best;
}

bool DriveVehicle::getIn() {
    if (static_cast<State>(state) != State::OnFoot) return false;
    const RigidBody* body = getComponent<RigidBody>();
    if (body && body->isKinematic()) return false;  // on the rope: the rope has the body
    const HeroController* hero = getComponent<HeroController>();
    if (hero && hero->dead()) return false;
    VehicleControl* vc = nearest();
    if (!vc) return false;
    vehicle = &vc->object();
    // The input is taken: the rope is put away; then the walk to the handle begins.
    if (GrapplingHook* rope = getComponent<GrapplingHook>()) rope->setEnabled(false);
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
    const Vec3 to = level(vc->doorPosition() - at);
    const float d = glm::length(to);
    Animator* anim = getComponent<Animator>();
    if (d <= kAtHandle) {
        object().lookAt(at + level(vehicle.get()->position() - at));
        if (anim) anim->setFloat("InputMagnitude", 0);
        timer_ = enterTime;
        state = static_cast<int>(State::Entering);
        return;
    }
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
    seatedType_ = vc->type;
    driveCar(true);
    cameraOnCar(true);
    seatedHooks(*vc);
}

void DriveVehicle::seatedHooks(VehicleControl& vc) {
    GamePlayManager* g = gpm_.get();
    const int t = vc.type;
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

void DriveVehicle::getOut() {
    Object* car = vehicle.get();
    VehicleControl* vc = car ? car->getComponent<VehicleControl>() : nullptr;
    const bool wasSeated = static_cast<State>(state) == State::Driving;
    if (vc) {
        const Vec3 door = vc->doorPosition();
        // Standing beside the car on the ground it stands on: the capsule's half height above it.
        const CapsuleCollider* capsule = getComponent<CapsuleCollider>();
        const float stand = capsule ? capsule->height() * 0.5f + 0.05f : 1;
        object().setPositionAndRotation(Vec3(door.x, car->position().y + stand, door.z), car->rotation());
    }
    if (wasSeated) {
        driveCar(false);
        cameraOnCar(false);
    }
    heroBody(true);
    state = static_cast<int>(State::OnFoot);
    if (wasSeated) {
        // A car gone from under him (blown up, cleared) ends his job all the same.
        exitHooks(vc ? vc->type : seatedType_);
    } else {  // the boarding broke off
        tagVehicle("Vehicle");
        if (GrapplingHook* rope = getComponent<GrapplingHook>()) rope->setEnabled(true);
        GameConstants::isStafing = true;
    }
    vehicle = nullptr;
}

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
    if (BoxCollider* box = car->getComponentInChildren<BoxCollider>(true)) box->object().setTag(tag);
    car->setTag(tag);
}

void DriveVehicle::driveCar(bool on) {
    Object* car = vehicle.get();
    if (!car) return;
    const int status = static_cast<int>(on ? CarStatus::Player : CarStatus::EmptyOff);
    if (AIVehicle* brain = car->getComponent<AIVehicle>())
        brain->vehicleStatus = static_cast<VehicleStatus>(status);
    if (CarController* cc = car->getComponent<CarController>()) {
        cc->status = status;
        cc->playerControl = on;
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
        vcam->target = vehicle;
        vcam->setEnabled(true);
        if (follow) follow->setEnabled(false);
    } else {
        vcam->setEnabled(false);
        if (follow) {
            follow->setEnabled(true);
            follow->snapBehind();
        }
    }
}

void DriveVehicle::heroBody(bool free) {
    if (RigidBody* body = getComponent<RigidBody>()) {
        body->setIsKinematic(!free);
        if (free) body->setVelocity(Vec3(0));
    }
    if (CapsuleCollider* capsule = getComponent<CapsuleCollider>()) capsule->setEnabled(free);
    if (HeroController* hero = getComponent<HeroController>()) hero->setEnabled(free);
    if (Animator* anim = getComponent<Animator>(); anim && free) anim->setFloat("InputMagnitude", 0);
}

SKY_REGISTER(DriveVehicle)

}  // namespace sky
