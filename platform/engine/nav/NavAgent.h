#pragma once
// NavAgent: walks its object over the scene's navigation mesh, one member of the scene's crowd (NavWorld).
// Enabled and active, it is in the crowd; disabled, deactivated or destroyed, it is out. The crowd moves
// it after every component's onFrame: the object follows (updatePosition) and turns toward where it goes
// at angularSpeed (updateRotation). Moving the object by hand moves the agent with it.
//
// Setting a destination asks for a path (pathPending until it is found, usually the next frame). The agent
// stops once the rest of its path is within stoppingDistance: velocity falls to zero, remainingDistance
// stays at most stoppingDistance, and the destination and path are kept until changed or reset.
// A destination set while the agent is out of the crowd is asked for when it joins.
#include <cmath>
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class NavWorld;

class NavAgent : public Component {
    SKY_COMPONENT(NavAgent, Component)
  public:
    static void reflect(Reflector<NavAgent>& r);

    // ---- settings
    float speed() const { return speed_; }
    void setSpeed(float v);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float v);
    float angularSpeed() const { return angularSpeed_; }  // degrees per second
    void setAngularSpeed(float v);
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float v);
    float radius() const { return radius_; }
    void setRadius(float v);
    float height() const { return height_; }
    void setHeight(float v);
    // How far above its point on the mesh the object's origin stands (a character whose origin is its
    // centre stands at half its height); the object keeps this height over the mesh as it walks.
    float baseOffset() const { return baseOffset_; }
    void setBaseOffset(float v);
    bool updatePosition() const { return updatePosition_; }
    void setUpdatePosition(bool on) { updatePosition_ = on; }
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool on) { updateRotation_ = on; }
    // What a metre of each area (0 to 15, by place in the list) costs this agent's paths; missing
    // entries cost 1. A pedestrian whose roads cost more keeps to the sidewalks and crosses where the road
    // is short. Costs below 1 or not numbers read as 1 (a path search needs every metre to cost at least
    // one); at most 16 entries.
    const std::vector<float>& areaCosts() const { return areaCosts_; }
    void setAreaCosts(const std::vector<float>& costs);

    // ---- moving
    Vec3 destination() const { return destination_; }  // NaN in each coordinate while there is none
    // False when p is not finite or no point of the mesh lies near it (the old destination stays).
    bool setDestination(Vec3 p);
    bool isStopped() const { return stopped_; }
    void setStopped(bool on);
    void resetPath();   // forget the destination and stop
    bool warp(Vec3 p);  // jump to the mesh point nearest p; forgets the path. False off the mesh.

    // ---- state, as of the last crowd update
    Vec3 velocity() const { return velocity_; }
    Vec3 desiredVelocity() const { return desiredVelocity_; }
    bool pathPending() const { return path_ == Path::Pending && !stopped_; }
    bool hasPath() const { return path_ == Path::Moving || path_ == Path::Arrived; }
    float remainingDistance() const { return remaining_; }  // along the path; infinite while pending
    Vec3 nextPosition() const { return position_; }  // where the crowd has the agent (the object follows it)
    bool inCrowd() const { return crowdIndex_ >= 0; }
    Vec3 rise() const { return {0, baseOffset_, 0}; }           // from the mesh point up to the origin
    Vec3 feet() const { return object().position() - rise(); }  // the object's point on the mesh

    void onEnable() override;
    void onDisable() override;

  private:
    friend class NavWorld;
    enum class Path : unsigned char { None, Pending, Moving, Arrived, Failed };

    // Reflection's view: a template's "no destination" copies as no destination; read-only values refuse.
    void setDestinationValue(Vec3 p);
    void refuseVelocity(Vec3 v);
    void refuseDesiredVelocity(Vec3 v);
    void refuseRemainingDistance(float v);
    void refusePathPending(bool v);
    void refuseHasPath(bool v);

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float baseOffset_ = 0.0f;
    bool updatePosition_ = true;
    bool updateRotation_ = true;
    bool stopped_ = false;
    std::vector<float> areaCosts_;

    Vec3 destination_{NAN, NAN, NAN};
    bool hasDestination_ = false;
    bool requestDue_ = false;  // the destination still has to be handed to the crowd
    Path path_ = Path::None;
    Vec3 pathEnd_{0, 0, 0};  // where the path ends (arrived: where the agent stopped short of)
    Vec3 velocity_{0, 0, 0};
    Vec3 desiredVelocity_{0, 0, 0};
    float remaining_ = 0.0f;

    int crowdIndex_ = -1;
    int filter_ = 0;  // the crowd's filter for areaCosts_
    bool paramsDirty_ = false;
    Vec3 position_{0, 0, 0};     // the crowd's position for the agent
    Vec3 lastWritten_{0, 0, 0};  // the position the crowd last gave the object
};

}  // namespace sky
