#pragma once
// Animator: an animation state machine played from data (AnimController, scenes/anim/NAME.json, named by
// `controller`). Parameters by name (or by AnimController::hash id), layers of states with clip lengths,
// transitions on conditions and exit times, events that call reflected methods by name on this object's
// components, and inverse-kinematics goals set by this object's onIK hooks.
//
// With a Rig on the same object, states that play clips ("clip", or a "blend" tree on a float parameter)
// pose its bones every frame: the current state blended into the next over a transition, layers mixed over
// the base by their weights. After the onIK hooks, hand and foot goals with a weight bend their limbs
// (LimbIK) and turn the hand or foot. Without a rig, playback is the states' times and blends, and the IK
// goals are only stored for the game, the tests and the window to read.
//
// Times: normalizedTime counts loops (1.5 is halfway through the second pass); a state that does not loop
// holds its last pose past 1. Transitions and crossFade blend over seconds of the animator's own time, so
// speed 0 (or a paused game) freezes everything: time, blends, events and transitions.
// Like engines do, the machine starts over from its default state with default parameters each time it is
// enabled again, unless keepStateOnDisable is set.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/AnimController.h"
#include "platform/engine/anim/AnimPose.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/ParamHost.h"

namespace sky {

class Rig;

class Animator : public Component, public ParamHost {
    SKY_COMPONENT(Animator, Component)
  public:
    enum class IKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
    static constexpr int kGoals = 4;

    struct StateInfo {
        std::string_view name;  // empty when there is none; valid while the controller stays
        double normalizedTime = 0;
        float length = 0;  // seconds
        float speed = 0;   // the state's own, with its speed parameter
        bool loop = false;
        bool valid() const { return !name.empty(); }
        bool isName(std::string_view n) const { return name == n; }
    };

    // ---- reflected
    std::string controller;  // scenes/anim/NAME.json
    float speed = 1;         // playback speed of the whole machine
    bool applyRootMotion = false;
    bool ikPass = false;  // call onIK on this object's components every frame
    bool keepStateOnDisable = false;
    // also `state`: the base layer's state by name (set: play it, on a running machine)
    static void reflect(Reflector<Animator>& r);

    void onEnable() override;
    void onStart() override;
    void onDisable() override;

    // ---- the machine
    // A controller built in code (tests, tools); `controller` is then left as it is.
    void setController(std::shared_ptr<const AnimController> c);
    bool hasController();
    const std::string& controllerError() const { return error_; }
    void resetState();  // default states, default parameters

    // ---- parameters (a wrong name or type is ignored with a warning, once per name)
    bool hasParameter(std::string_view name);
    void setBool(std::string_view name, bool v);
    bool getBool(std::string_view name);  // triggers read as set or not
    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name);
    void setInteger(std::string_view name, int v);
    int getInteger(std::string_view name);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    // By id (AnimController::hash of the name).
    bool hasParameter(int id);
    void setBool(int id, bool v);
    bool getBool(int id);
    void setFloat(int id, float v);
    float getFloat(int id);
    void setInteger(int id, int v);
    int getInteger(int id);
    void setTrigger(int id);
    void resetTrigger(int id);
    static int stringToHash(std::string_view name) { return AnimController::hash(name); }

    // ParamHost: the console's `.params.NAME`.
    bool hasParam(std::string_view name) const override;
    Value param(std::string_view name) const override;
    bool setParam(std::string_view name, const Value& v, std::string& error) override;

    // ---- states
    // Jump to a state now. layer -1: the first layer that has it. normalizedTime < 0: from the start, or
    // where it is when the state is already playing.
    void play(std::string_view state, int layer = -1, float normalizedTime = -1);
    // Blend to a state over `duration` seconds, starting it at `normalizedOffset`.
    void crossFade(std::string_view state, float duration, int layer = -1, float normalizedOffset = 0);
    StateInfo currentState(int layer = 0);
    StateInfo nextState(int layer = 0);  // the target of a running transition, else invalid
    bool isInState(std::string_view name, int layer = 0);
    bool isInTransition(int layer = 0);
    int layerCount();
    int layerIndex(std::string_view name);
    float layerWeight(int layer);
    void setLayerWeight(int layer, float w);  // the base layer stays at 1

    // ---- inverse kinematics: accepted only inside this animator's onIK pass
    void setIKPosition(IKGoal g, Vec3 p);
    void setIKPositionWeight(IKGoal g, float w);
    void setIKRotation(IKGoal g, Quat q);
    void setIKRotationWeight(IKGoal g, float w);
    void setLookAtPosition(Vec3 p);
    void setLookAtWeight(float weight, float body = 0, float head = 1, float eyes = 0, float clamp = 0.5f);
    Vec3 ikPosition(IKGoal g) const { return goals_[idx(g)].pos; }
    float ikPositionWeight(IKGoal g) const { return goals_[idx(g)].posWeight; }
    Quat ikRotation(IKGoal g) const { return goals_[idx(g)].rot; }
    float ikRotationWeight(IKGoal g) const { return goals_[idx(g)].rotWeight; }
    Vec3 lookAtPosition() const { return lookAt_; }
    float lookAtWeight() const { return lookAtWeight_[0]; }
    bool inIKPass() const { return inIK_; }

    // ---- driven by AnimWorld
    void advance(float dt);
    void pose();  // the rig's bones from the states' clips
    void runIK();
    bool posesRig();  // a bound Rig on this object and clips in the controller

  private:
    struct Goal {
        Vec3 pos{0, 0, 0};
        Quat rot{1, 0, 0, 0};
        float posWeight = 0, rotWeight = 0;
    };
    struct Run {  // a layer's playback
        int state = 0;
        double time = 0;    // normalised
        bool fresh = true;  // not advanced since it was entered: events at its start time still fire
        int next = -1;
        double nextTime = 0;
        bool nextFresh = true;
        float blend = 0, blendDuration = 0;  // seconds
        float weight = 1;
    };
    static int idx(IKGoal g) { return static_cast<int>(g) & 3; }
    bool ensureLoaded();
    void install(std::shared_ptr<const AnimController> c);
    // `types`: a mask of 1 << ParamType the call accepts.
    AnimController::Param* find(std::string_view name, unsigned types, const char* what);
    AnimController::Param* find(int id, unsigned types, const char* what);
    AnimController::Param* check(int i, std::string_view name, unsigned types, const char* what);
    void warnOnce(std::string_view key, const std::string& line);
    bool acceptIK(const char* what);
    int layerOf(std::string_view state, int layer, const char* what);
    float rate(const AnimController::State& s) const;
    bool conditionsHold(const AnimController::Transition& t) const;
    void fire(Run& r, const AnimController::Transition& t);
    void fireEvents(const AnimController::State& s, double t0, double t1, bool fresh);
    void callEvent(const AnimController::Event& e);
    void stepLayer(size_t li, float d);
    std::string where() const;
    std::string baseState() const;
    void setBaseState(std::string s);

    void solveLimbs(Rig& rig);

    std::shared_ptr<const AnimController> ctrl_;
    Handle<Rig> rig_;
    bool rigLooked_ = false;
    AnimPose pose_, layerPose_;
    std::string loadedName_;
    bool loadTried_ = false;
    std::string error_;
    std::vector<AnimController::Param> values_;  // the controller's parameters with this animator's values
    std::vector<Run> runs_;
    uint64_t version_ = 0;  // moves on whenever playback is replaced, so a pass can tell
    bool wasDisabled_ = false;
    bool inIK_ = false;
    bool warnedIK_ = false;
    std::vector<std::string> warned_;
    Goal goals_[kGoals];
    Vec3 lookAt_{0, 0, 0};
    float lookAtWeight_[5] = {0, 0, 1, 0, 0.5f};
};

}  // namespace sky
