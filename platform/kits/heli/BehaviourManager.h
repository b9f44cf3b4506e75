#pragma once
// BehaviourManager: the third-person behaviour manager. Behaviours on the same object subscribe to it;
// one at a time is current (the default one unless another has registered over it) and gets the
// physics steps, unless a temporary lock hands them to the behaviour that holds it. Every frame it reads
// the player's stick ("Horizontal", "Vertical") and sprint button; it keeps the turn smoothing and the
// last direction moved in, and levels the body again on request (repositioning).
//
//   turnSmoothing         share of the way a turn goes each step
//   playerCamera          the camera directions are taken from
//   horizontalAxis, verticalAxis, sprintButton   input names
//   h, v                  this frame's stick
//   currentBehaviour, defaultBehaviour, behaviourLocked   codes (0: none)
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Input.h"

namespace sky {

class BehaviourBase;
class RigidBody;

class BehaviourManager : public Component {
    SKY_COMPONENT(BehaviourManager, Component)
  public:
    float turnSmoothing = 0.06f;
    Handle<Object> playerCamera;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string sprintButton = "Sprint";
    float h = 0, v = 0;
    bool sprint = false;
    int currentBehaviour = 0;
    int defaultBehaviour = 0;
    int behaviourLocked = 0;
    Vec3 lastDirection{0};

    static void reflect(Reflector<BehaviourManager>& r);

    void subscribeBehaviour(BehaviourBase& b);
    void registerDefaultBehaviour(int code);
    void registerBehaviour(int code);    // current, unless another than the default is
    void unregisterBehaviour(int code);  // back to the default, if it was current
    void lockTempBehaviour(int code);    // nobody else's steps until unlocked
    void unlockTempBehaviour(int code);
    bool isCurrentBehaviour(int code) const { return currentBehaviour == code; }
    bool isMoving() const;
    bool isSprinting() const { return sprint && isMoving(); }
    void setLastDirection(Vec3 d) { lastDirection = d; }
    // Turns the body upright towards its last level direction, by the turn smoothing.
    void repositioning();
    RigidBody* rigidBody() const;

    void onFrame() override;
    void onPhysicsStep() override;

  private:
    void readInput();
    std::vector<Handle<BehaviourBase>> behaviours_;
    AxisId hId_{}, vId_{};
    ButtonId sprintId_{};
    std::string idNames_[3];  // the names the ids were made from
};

}  // namespace sky
