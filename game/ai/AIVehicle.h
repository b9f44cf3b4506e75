#pragma once
// AIVehicle: the driving brain of a traffic car. Every physics step it senses with six rays from
// `raycastPoint`, picks a target speed, brake, reverse and steering, follows the road nodes, draws a way at
// each junction, stops at red lights and behind cars stopped at them, honks once when blocked, and brakes
// while the hero stands close to its front. The CarController on the same object drives from its three
// outputs (AIAccel, AISteer, AIBrake) and writes vehicleSpeed and the gearbox fields back.
//
// Blockage: something within 0.5 of a side ray or 5 of the straight-ahead one sets RearGear; the car waits
// (waitingTime, honking once), brakes up to 3 s while anything is still in a ray (stopTimer), then backs up
// until 1 s passes with no ray hit (hittingTimer), which clears RearGear.
//
// The rear ray is cast with a negative length, and our physics answers a ray of negative length with no
// hit: the rear ray never brakes the car.
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/physics/RayGroup.h"
#include "platform/kits/traffic/CarDriver.h"

namespace sky {

class AudioSource;
class Junction;
class RoadNode;

enum class VehicleStatus { EmptyOff = 0, EmptyOn = 1, AI = 2, Player = 3 };
enum class WayMove { Center = 1, Right = 2, Left = 3 };

class AIVehicle : public Component, public CarDriver {
    SKY_COMPONENT(AIVehicle, Component)
  public:
    static constexpr int kRays = 6;
    static constexpr float kHeroBrakeDistance = 5;
    static constexpr float kSideBlock = 0.5f;  // a side ray hit this close starts a blockage
    static constexpr float kAheadBlock = 5;    // half the straight-ahead ray's length factor
    static constexpr float kFastSpeed = 10;    // above it every hitting ray slows the car by 1
    static constexpr float kBrakeTime = 3;     // braking before backing up
    static constexpr float kFreeTime = 1;      // free road that ends a blockage
    static constexpr int kMaxDraws = 32;       // junction draws before a car keeps its node

    VehicleStatus vehicleStatus = VehicleStatus::Player;
    float forwardSpeed = 1;
    float steerSpeed = 1;
    float nextNodeDistance = 10;
    float rayCastLentgh = 1;
    float rayCastBackLentgh = 1;
    float rayCastAngle = 1;
    bool drawGozmos = true;
    Handle<Object> raycastPoint;
    int layerMask = -5;  // every layer but "Ignore Raycast"
    bool trafficStop = false;
    bool AIActive = true;
    Handle<Object> currentNode;
    Handle<Object> lastNode;
    Handle<Object> nextNode;
    WayMove wayMove = WayMove::Center;
    std::string myStatue;
    float AIAccel = 0;
    float AISteer = 0;
    bool AIBrake = false;
    bool oneWay = false;
    float widthDistance = 0;
    float minWidthDistance = 0;
    float maxWidthDistance = 0;
    float vehicleSpeed = 0;
    Handle<AudioSource> horn;
    bool automaticGear = false, neutralGear = false;
    int currentGear = 0;
    float motorRPM = 0, powerShift = 0;
    float waitingTime = 0;
    float raycastSteer = 0;
    float currentFwdSpeed = 0;
    float stopTimer = 0;
    float targetAngle = 0;
    int randomWays = 0;
    bool wayActive = false;
    bool waysActive = false;
    bool RearGear = false;
    Handle<Object> player;
    Handle<RoadNode> nodeComponenet;
    bool isMM = false;
    float hittingTimer = 0;

    static void reflect(Reflector<AIVehicle>& r);

    void AIControl();
    void widthDistanceRefrash(RoadNode* node);
    Object* RandomWay(Object* node, int maxWays);

    // One ray as the brain casts it: origin and direction in world space, and its length.
    struct Ray {
        Vec3 origin, direction;
        float length;
    };
    Ray sensorRay(int i) const;
    Ray sensorRay(int i, const glm::mat4& sensorToWorld) const;

    void carControls(CarControls& c) override;
    void carGauges(const CarGauges& g) override;

    void onStart() override;
    void onPhysicsStep() override;

  private:
    void blocked(float waitMin, float waitMax);
    RayGroup rays_;
    Object& sensor() const;
    Ref lookedAt_;  // the current node whose parts are kept below
    Handle<Junction> junction_;
    Handle<RoadNode> road_;
};

}  // namespace sky
