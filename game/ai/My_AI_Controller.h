#pragma once
// My_AI_Controller: a pedestrian who wanders the whole walkable navigation mesh (area 0, the sidewalks and
// squares): whenever its agent has (nearly) stopped, it sends it to a random point of the mesh, drawn in
// the mesh's bounding box (measured once, on the first draw) and snapped onto the mesh.
//
// Struck by a "Vehicle" faster than kHitSpeed (its speed as it came, before the blow), the pedestrian is
// done for: the traffic kit's PedestrianAI goes, its capsule turns kinematic trigger, the animator stops,
// the agent goes, PedestrianMove stops, the ragdoll under `playerRoot` falls under physics, the cry plays
// and the whole pedestrian is removed 10 s later.
#include "platform/engine/core/Component.h"

namespace sky {

class NavAgent;

class My_AI_Controller : public Component {
    SKY_COMPONENT(My_AI_Controller, Component)
  public:
    static constexpr float kHitSpeed = 10;     // units a second; a blow at exactly this does nothing
    static constexpr float kRemoveDelay = 10;  // seconds from the blow to the removal
    static constexpr float kArrived = 0.1f;    // desired speed under which the agent counts as stopped
    static constexpr int kWalkableMask = 1;    // area 0

    Handle<Object> playerRoot;  // the ragdoll's root bone (the Ragdoll's hips when not set)
    Vec3 minBoundsPoint{0};
    Vec3 maxBoundsPoint{0};
    float boundsSize;  // negative infinity until the box has been measured (copies read the lowest float)
    bool findTarget = false;

    My_AI_Controller();
    static void reflect(Reflector<My_AI_Controller>& r);

    // `agent` and `character` (the character kit's AiCharacter, if the pedestrian has one) are properties:
    // the scene may set them, the first frame fills them in.
    Handle<NavAgent> agent() const { return agent_; }
    void setAgent(Handle<NavAgent> a) { agent_ = a; }
    Handle<Component> character() const { return character_; }
    void setCharacter(Handle<Component> c) { character_ = c; }
    // Scene files and copies carry finite numbers only, so "not measured" travels as the lowest float.
    float boundsSizeValue() const;
    void setBoundsSizeValue(float v) { boundsSize = v; }

    virtual void MuckAbout();
    Vec3 GetRandomTargetPoint();
    void DisableRagdoll(bool active);

    void onStart() override;
    void onFrame() override;
    void onCollisionEnter(const Collision& c) override;

  private:
    void struck();
    Handle<NavAgent> agent_;
    Handle<Component> character_;
    bool struck_ = false;
};

}  // namespace sky
