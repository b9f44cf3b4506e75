#pragma once
// GrapplingHook: the hero's rope, on the hero's body object (beside its rigid body, animator and character
// controller). One "grab" press fires the rope along the camera's line of sight at a grappable surface
// (layers `whatToGrapple`) and pulls a tagged object ("pullable", "Enemy", "Enemy2", "robot", "Weapon")
// towards `bringPosition`. An anchored rope holds the hero still for half a second, then flies him in a
// straight line to the anchor at `speed`; on arrival he sticks to the surface and crawls on it with the
// crawl stick ("Mouse X1" / "Mouse Y1") until a probe below his feet finds nothing, where he stands up on
// top. Space held, or GameConstants::resetGrapling, drops him out of the rope (and off a wall he clings to:
// he is on his feet again with the movement stick, wherever he lands).
//
// The rope takes the rigid body from the character controller by making it kinematic (anchored, flying,
// crawling) and gives it back when he stands up or is reset.
//
// States: on foot -> anchored (0.5 s, startFlying pending) -> flying (isFlying) -> crawling (flyCheck)
// -> on foot. A grab while flying re-targets; a grab while crawling anchors anew. Pulling runs beside any
// of them until the object is within 2 units of bringPosition.
#include "platform/engine/core/Component.h"
#include "platform/engine/physics/Physics.h"

namespace sky {

class Animator;
class AudioSource;
class GamePlayManager;
class LineRenderer;
class ParticleSystem;
class RigidBody;

class GrapplingHook : public Component {
    SKY_COMPONENT(GrapplingHook, Component)
  public:
    static constexpr float kAnchorWait = 0.5f;     // hanging before the flight starts
    static constexpr float kArrival = 0.8f;        // closer than this to the anchor ends the flight
    static constexpr float kPullRange = 1000.f;    // the pull ray's fixed length
    static constexpr float kPullDone = 2.f;        // a pulled object this near bringPosition is there
    static constexpr float kProbeLength = 5.f;     // the crawl-surface probe below the feet
    static constexpr float kClimbOverPush = 15.f;  // the push over the edge, in crawl units

    Handle<Object> cam;    // aiming camera: both rays start at it and run along its forward
    RaycastHit hit;        // the last grapple hit
    RaycastHit playerHit;  // the last crawl-surface probe
    int whatToGrapple = 0;
    float maxDistance = 100;
    bool isFlying = false;
    Vec3 loc{0};  // the anchor
    float speed = 5;
    Handle<Object> hand;
    Handle<Object> player;
    Handle<LineRenderer> LR;
    Handle<Object> leftHandIK;
    Handle<Animator> anim;
    Handle<RigidBody> rb;
    Vec3 moveDir{0};
    float playerRayDistance = 1;
    Handle<Object> moveJoyStick;
    Handle<Object> crawlJoyStick;
    Handle<Object> bringPosition;
    Handle<Object> pulledChar;
    bool pulling = false;
    Handle<ParticleSystem> ps;
    Handle<AudioSource> graplingSound;
    bool flyCheck = false;  // arrived; crawling while no flight runs
    Handle<GamePlayManager> gpm;
    bool isSwinging = false;  // only during the wait between anchoring and the flight

    static void reflect(Reflector<GrapplingHook>& r);

    void findSpot();
    void flying();
    void startFlying();
    void changeAnimBool(bool val);
    void startCrawling() {}

    // Whether the grapple ray would anchor now, for the crosshair.
    bool wouldReach() const;

    void onCreate() override;
    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onIK(int layer) override;

  private:
    void BringIt();
    void resetRope();
    void endCrawl();  // flyCheck off, the movement stick back, isStafing set
    void crawlMove(float dt);
    void probeSurface(float dt);
    void pullStep(float dt);
    void setAnimBool(int id, bool v);  // by the animator's parameter id, set only where there is one
    void showEffect(bool on);
    void setKinematic(bool on);
    bool grabPressed();
    float feetBelow() const;  // from the object's origin down to the capsule's lowest point
    Object& hero();           // `player`, or this object without one

    int64_t grabFrame_ = -1;  // the frame whose "grab" press has fired
};

}  // namespace sky
