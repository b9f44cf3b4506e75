#pragma once
// AnimController: an animator's state machine as data, read from scenes/anim/NAME.json and shared by every
// animator that names it. Immutable once parsed.
//
//   { "parameters": [ { "name": "fly", "type": "bool", "default": false },      // bool float int trigger
//                     { "name": "isHit", "type": "trigger" } ],
//     "layers": [ {
//       "name": "Base", "weight": 1, "ikPass": true, "defaultState": "Idle",    // default: the first state
//       "states": [ { "name": "Idle", "length": 2, "speed": 1, "loop": true,     // length in seconds
//                     "speedParameter": "runSpeed",                              // a float, multiplies speed
//                     "events": [ { "time": 0.5, "method": "footstep", "arg": 1 } ] } ],
//       "transitions": [ { "from": "Idle", "to": "Hit",                          // "from": "any" too
//                          "conditions": [ { "param": "isHit" },                 // bool true / trigger
//                                          { "param": "speed", "mode": "greater", "value": 0.1 } ],
//                          "exitTime": 0.9,      // normalised time of the source; implies hasExitTime
//                          "duration": 0.25,     // blend in seconds
//                          "offset": 0,          // normalised start time of the target
//                          "canTransitionToSelf": false } ] } ] }               // "any" only
//
// Condition modes: "true" / "false" (bool), "trigger", "greater" / "less" / "equals" / "notEquals" (float,
// int). Unknown keys are refused so that a typo does not silently change the machine.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    struct State {
        std::string name;
        int hash = 0;
        float length = 1;  // seconds
        float speed = 1;
        bool loop = false;
        int speedParam = -1;  // index of a float parameter, or -1
        std::vector<Event> events;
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

    int findParam(std::string_view name) const;
    int findParam(int hash) const;

    // A bad description gives null and `error` as "FILE: /json/path: reason".
    static std::shared_ptr<const AnimController> parse(std::string_view text, const std::string& file,
                                                       std::string& error);
    static std::shared_ptr<const AnimController> load(const std::string& path, std::string& error);

    // The id animators accept in place of a parameter name (stable across runs).
    static int hash(std::string_view name);

  private:
    NameMap<int> paramIndex_;
    friend class AnimControllerParser;
};

}  // namespace sky
