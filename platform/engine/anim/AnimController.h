#pragma once
// AnimController: an animator's state machine as data, read from scenes/anim/NAME.json and shared by every
// animator that names it. Immutable once parsed.
//
//   { "parameters": [ { "name": "fly", "type": "bool", "default": false },      // bool float int trigger
//                     { "name": "isHit", "type": "trigger" } ],
//     "layers": [ {
//       "name": "Base", "weight": 1, "ikPass": true, "defaultState": "Idle",    // default: the first state
//       "mask": [ "Spine", "Chest" ],                  // bones the layer poses (Rig's names); default: all
//       "states": [ { "name": "Idle", "length": 2, "speed": 1, "loop": true,     // length in seconds
//                     "speedParameter": "runSpeed",                              // a float, multiplies speed
//                     "events": [ { "time": 0.5, "method": "footstep", "arg": 1 } ] },
//                   { "name": "Wave", "clip": "Wave" },               // poses a Rig; length and loop: the
//                   clip's { "name": "Move", "blend": { "param": "speed",     // a float; clips by rising
//                   threshold
//                       "clips": [ { "clip": "Idle", "threshold": 0 }, { "clip": "Run", "threshold": 1 } ] }
//                       } ],
//       "transitions": [ { "from": "Idle", "to": "Hit",                          // "from": "any" too
//                          "conditions": [ { "param": "isHit" },                 // bool true / trigger
//                                          { "param": "speed", "mode": "greater", "value": 0.1 } ],
//                          "exitTime": 0.9,      // normalised time of the source; implies hasExitTime
//                          "duration": 0.25,     // blend in seconds
//                          "offset": 0,          // normalised start time of the target
//                          "canTransitionToSelf": false } ] } ] }               // "any" only
//
// Clips are scenes/anim/clips/NAME.json beside the controller's folder (AnimClip). A clip state fires the
// clip's events with its own; a blend tree plays its clips in step (one normalised time), its length is
// the blend of theirs, and fires no clip events.
//
// Condition modes: "true" / "false" (bool), "trigger", "greater" / "less" / "equals" / "notEquals" (float,
// int). Unknown keys are refused so that a typo does not silently change the machine.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/AnimClip.h"
#include "platform/engine/core/NameMap.h"
#include "platform/engine/core/Value.h"

namespace sky {

class AnimController {
  public:
    enum class ParamType { Bool, Float, Int, Trigger };
    enum class Mode { True, False, Trigger, Greater, Less, Equals, NotEquals };

    struct Param {
        std::string name;
        int hash = 0;
        ParamType type = ParamType::Bool;
        bool b = false;  // bool and trigger
        float f = 0;
        int i = 0;
    };
    struct Event {
        float time = 0;  // normalised, 0..1
        std::string method;
        Value arg;  // none, bool, int, float or string
    };
    // What a state plays on a rig: one clip, or clips blended on a float parameter.
    struct Motion {
        struct Child {
            std::shared_ptr<const AnimClip> clip;
            float threshold = 0;
        };
        std::shared_ptr<const AnimClip> clip;  // a single clip
        int param = -1;                        // a blend: the float parameter's index
        std::vector<Child> children;           // a blend: by rising threshold
        // The blend at `v`: children a and b (a == b at the ends) and b's share.
        void weights(float v, int& a, int& b, float& t) const;
        float length(const std::vector<Param>& values) const;  // seconds
    };
    struct State {
        std::string name;
        int hash = 0;
        float length = 1;  // seconds
        float speed = 1;
        bool loop = false;
        int speedParam = -1;  // index of a float parameter, or -1
        std::vector<Event> events;
        int motion = -1;                // index into motions, or -1 (nothing to pose)
        bool lengthFromMotion = false;  // no "length" given: the motion's
    };
    struct Condition {
        int param = 0;
        Mode mode = Mode::True;
        float f = 0;
        int i = 0;
    };
    struct Transition {
        int from = -1;  // -1: from any state
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;
        float duration = 0;
        float offset = 0;
        bool canTransitionToSelf = false;
    };
    struct Layer {
        std::string name;
        float weight = 1;
        bool ikPass = true;
        int defaultState = 0;
        uint32_t mask = 0;  // bit per Rig bone the layer poses; 0: every bone
        std::vector<State> states;
        std::vector<Transition> transitions;
        std::vector<std::vector<int>> fromState;  // per state: its transitions, in file order
        std::vector<int> fromAny;
        NameMap<int> stateIndex;
        int findState(std::string_view name) const;
    };

    std::string source;  // the file, for messages
    std::vector<Param> params;
    std::vector<Layer> layers;
    std::vector<Motion> motions;

    // A state's length in seconds with these parameter values (a blend tree's follows its parameter).
    float stateLength(const State& s, const std::vector<Param>& values) const;

    int findParam(std::string_view name) const;
    int findParam(int hash) const;

    // Where a controller's clips come from: by name, null with `error` when missing or bad. The default
    // reads clips/NAME.json beside the controller's file.
    using ClipSource =
        std::function<std::shared_ptr<const AnimClip>(const std::string& name, std::string& error)>;
    static ClipSource clipsBeside(const std::string& file);

    // A bad description gives null and `error` as "FILE: /json/path: reason".
    static std::shared_ptr<const AnimController> parse(std::string_view text, const std::string& file,
                                                       std::string& error, const ClipSource& clips = {});
    static std::shared_ptr<const AnimController> load(const std::string& path, std::string& error,
                                                      const ClipSource& clips);
    static std::shared_ptr<const AnimController> load(const std::string& path, std::string& error);

    // The id animators accept in place of a parameter name (stable across runs).
    static int hash(std::string_view name);

  private:
    NameMap<int> paramIndex_;
    friend class AnimControllerParser;
};

}  // namespace sky
