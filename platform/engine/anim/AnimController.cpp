/*
 * Builds an animation controller from JSON and works out blend weights and state lengths for it.
 * load reads the text and parse runs AnimControllerParser over it; an error at any depth comes
 * back as null with a message. Parameters are read first, then each layer's states, then its
 * transitions, because later parts name earlier ones and store them as indexes. Clips are fetched
 * while states are read, so one missing clip fails the whole controller. Afterwards
 * Motion::weights picks the clips to blend for a parameter value, and stateLength builds on it.
 */
#include "platform/engine/anim/AnimController.h"

#include "platform/engine/anim/Rig.h"
#include "platform/engine/core/JsonText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sky {

namespace {
using json = nlohmann::json;
std::string jsonType(const json& j) {
    return jsontext::typeName(j);
}

// Thrown by fail with the full text and caught in AnimController::parse, so the nested readers
// need no error returns.
struct ParseError {
    std::string message;
};

// The article is included so the words fit messages such as: parameter 'speed' is an int, not a
// float.
const char* typeName(AnimController::ParamType t) {
    switch (t) {
        case AnimController::ParamType::Bool:
            return "a bool";
        case AnimController::ParamType::Float:
            return "a float";
        case AnimController::ParamType::Int:
            return "an int";
        case AnimController::ParamType::Trigger:
            return "a trigger";
    }
    return "?";
}

}  // namespace

// Fills one controller in a single pass over the JSON. The controller, file name and clip source
// are held by reference and must outlive the parser.
class AnimControllerParser {
  public:
    AnimControllerParser(AnimController& c, const std::string& file, const AnimController::ClipSource& clips)
        : c_(c), file_(file), clips_(clips) {}

    void parse(const json& root) {
        if (!root.is_object()) fail("", "the file must hold a JSON object");
        keys(root, "", {"parameters", "layers"});
        if (root.contains("parameters")) {
            const json& ps = root["parameters"];
            if (!ps.is_array()) fail("/parameters", "expected an array, found " + jsonType(ps));
            for (size_t i = 0; i < ps.size(); ++i) param(ps[i], "/parameters/" + std::to_string(i));
        }
        if (!root.contains("layers")) fail("/layers", "a controller needs at least one layer");
        const json& ls = root["layers"];
        if (!ls.is_array()) fail("/layers", "expected an array, found " + jsonType(ls));
        if (ls.empty()) fail("/layers", "a controller needs at least one layer");
        for (size_t i = 0; i < ls.size(); ++i) layer(ls[i], "/layers/" + std::to_string(i), i);
    }

    [[noreturn]] void fail(const std::string& where, const std::string& why) const {
        throw ParseError{file_ + ": " + (where.empty() ? "/" : where) + ": " + why};
    }

  private:
    // Refuses a key outside the list, so a misspelt optional key is an error and not a default
    // used in silence. j must already be known to be an object, because items() on an array would
    // yield its indexes as keys.
    void keys(const json& j, const std::string& where, std::initializer_list<const char*> allowed) const {
        for (const auto& item : j.items()) {
            // A named key, not a structured binding: lambdas below capture it.
            const std::string& k = item.key();
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; }))
                fail(where + "/" + k, "unknown key '" + k + "'");
        }
    }
    void object(const json& j, const std::string& where) const {
        if (!j.is_object()) fail(where, "expected an object, found " + jsonType(j));
    }
    // For a required string: missing, of another type or empty all fail. Callers with an optional
    // key test contains first.
    std::string name(const json& j, const std::string& where, const char* key) const {
        if (!j.contains(key)) fail(where + "/" + key, "missing");
        const json& n = j[key];
        if (!n.is_string() || n.get<std::string>().empty())
            fail(where + "/" + key, "expected a non-empty string, found " + jsonType(n));
        return n.get<std::string>();
    }
    // An absent key gives def with no range check and no error, so callers that require the key
    // test contains themselves. A value that is present must be finite and from lo to hi, both
    // included, and is checked as a double before it is narrowed.
    float number(const json& j, const std::string& where, const char* key, float def, float lo,
                 float hi) const {
        if (!j.contains(key)) return def;
        const json& n = j[key];
        if (!n.is_number()) fail(where + "/" + key, "expected a number, found " + jsonType(n));
        double v = n.get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) {
            std::ostringstream os;
            os << "expected a number from " << lo << " to " << hi << ", found " << v;
            fail(where + "/" + key, os.str());
        }
        return static_cast<float>(v);
    }
    bool flag(const json& j, const std::string& where, const char* key, bool def) const {
        if (!j.contains(key)) return def;
        if (!j[key].is_boolean())
            fail(where + "/" + key, "expected true or false, found " + jsonType(j[key]));
        return j[key].get<bool>();
    }
    // Read as 64 bits first, so that a value such as 3000000000 fails instead of wrapping into an
    // int. A number written as 1.0 counts as a float and is refused.
    int integer(const json& n, const std::string& where) const {
        if (!n.is_number_integer()) fail(where, "expected an integer, found " + jsonType(n));
        auto v = n.get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) fail(where, "integer out of range");
        return static_cast<int>(v);
    }

    void param(const json& j, const std::string& where) {
        using T = AnimController::ParamType;
        object(j, where);
        keys(j, where, {"name", "type", "default"});
        AnimController::Param p;
        p.name = name(j, where, "name");
        if (c_.findParam(p.name) >= 0) fail(where + "/name", "parameter '" + p.name + "' is declared twice");
        p.hash = AnimController::hash(p.name);
        // Two different names can share a hash, and findParam by hash would then reach only the
        // first, so such a pair is refused at load.
        if (c_.findParam(p.hash) >= 0)
            fail(where + "/name", "parameter '" + p.name + "' has the id of another");
        if (!j.contains("type")) fail(where + "/type", "missing (bool, float, int or trigger)");
        const json& t = j["type"];
        std::string ts = t.is_string() ? t.get<std::string>() : "";
        if (ts == "bool")
            p.type = T::Bool;
        else if (ts == "float")
            p.type = T::Float;
        else if (ts == "int")
            p.type = T::Int;
        else if (ts == "trigger")
            p.type = T::Trigger;
        else
            fail(where + "/type", "expected bool, float, int or trigger, found " +
                                      (t.is_string() ? "'" + ts + "'" : jsonType(t)));
        if (j.contains("default")) {
            const json& d = j["default"];
            const std::string w = where + "/default";
            // The default goes into the one field the type uses. Bool and trigger share b, so they
            // share a case.
            switch (p.type) {
                case T::Bool:
                case T::Trigger:
                    if (!d.is_boolean()) fail(w, "expected true or false, found " + jsonType(d));
                    p.b = d.get<bool>();
                    break;
                case T::Float:
                    p.f = number(j, where, "default", 0, -1e30f, 1e30f);
                    break;
                case T::Int:
                    p.i = integer(d, w);
                    break;
            }
        }
        // Taken before the push, so the size is the index the parameter is about to get.
        c_.paramIndex_[p.name] = static_cast<int>(c_.params.size());
        c_.params.push_back(std::move(p));
    }

    // Reads one layer, with states before defaultState and transitions, which look them up by
    // name. L is a local until the last line, so the helpers receive it as an argument; it is not
    // yet in c_.layers while they run.
    void layer(const json& j, const std::string& where, size_t index) {
        object(j, where);
        keys(j, where, {"name", "weight", "ikPass", "defaultState", "mask", "states", "transitions"});
        AnimController::Layer L;
        // An unnamed layer is Base when it comes first, otherwise Layer 1, Layer 2 and so on by
        // position.
        L.name = j.contains("name") ? name(j, where, "name")
                                    : (index == 0 ? "Base" : "Layer " + std::to_string(index));
        // Read even for the first layer, so a bad value there still fails although a good one is
        // replaced by 1.
        const float w = number(j, where, "weight", 1, 0, 1);
        L.weight = index == 0 ? 1 : w;  // the base layer always plays in full
        L.ikPass = flag(j, where, "ikPass", true);
        if (j.contains("mask")) {
            const json& m = j["mask"];
            if (!m.is_array() || m.empty())
                fail(where + "/mask", "expected a non-empty array of bone names, found " + jsonType(m));
            for (size_t i = 0; i < m.size(); ++i) {
                const std::string w = where + "/mask/" + std::to_string(i);
                if (!m[i].is_string()) fail(w, "expected a bone name, found " + jsonType(m[i]));
                const int b = Rig::boneIndex(m[i].get<std::string>());
                if (b < 0) fail(w, "no bone '" + m[i].get<std::string>() + "' in the rig");
                // One bit for each rig bone index: bones 0 and 3 add 1 and 8, together 9. Naming a
                // bone twice changes nothing.
                L.mask |= 1u << b;
            }
        }
        if (!j.contains("states")) fail(where + "/states", "a layer needs at least one state");
        const json& ss = j["states"];
        if (!ss.is_array()) fail(where + "/states", "expected an array, found " + jsonType(ss));
        if (ss.empty()) fail(where + "/states", "a layer needs at least one state");
        for (size_t i = 0; i < ss.size(); ++i) state(L, ss[i], where + "/states/" + std::to_string(i));
        if (j.contains("defaultState")) {
            std::string d = name(j, where, "defaultState");
            L.defaultState = L.findState(d);
            if (L.defaultState < 0) fail(where + "/defaultState", "no state '" + d + "' in this layer");
        }
        // One list of transitions per state. It must have its full size before transitions are
        // read, because transition() indexes it by the state it leaves.
        L.fromState.resize(L.states.size());
        if (j.contains("transitions")) {
            const json& ts = j["transitions"];
            if (!ts.is_array()) fail(where + "/transitions", "expected an array, found " + jsonType(ts));
            for (size_t i = 0; i < ts.size(); ++i)
                transition(L, ts[i], where + "/transitions/" + std::to_string(i));
        }
        c_.layers.push_back(std::move(L));
    }

    // Reads one state into L. Its motion is read before length and loop because the first clip
    // supplies their defaults; what the state itself writes wins over the clip.
    void state(AnimController::Layer& L, const json& j, const std::string& where) {
        object(j, where);
        keys(j, where, {"name", "length", "speed", "loop", "speedParameter", "events", "clip", "blend"});
        AnimController::State s;
        s.name = name(j, where, "name");
        if (L.findState(s.name) >= 0) fail(where + "/name", "state '" + s.name + "' is declared twice");
        s.hash = AnimController::hash(s.name);
        const AnimClip* first = motion(s, j, where);
        // True only when there is a clip and no written length. stateLength then follows the
        // motion, and s.length merely holds the first clip's length.
        s.lengthFromMotion = first && !j.contains("length");
        s.length = number(j, where, "length", first ? first->length : 1, 0, 1e6f);
        // number() includes its lower bound, so 0 gets through and is refused here.
        if (s.length <= 0) fail(where + "/length", "a state's length must be more than 0 seconds");
        s.speed = number(j, where, "speed", 1, -1e6f, 1e6f);
        s.loop = flag(j, where, "loop", first && first->loop);
        if (j.contains("speedParameter")) {
            std::string p = name(j, where, "speedParameter");
            s.speedParam = c_.findParam(p);
            if (s.speedParam < 0) fail(where + "/speedParameter", "no parameter '" + p + "'");
            if (c_.params[s.speedParam].type != AnimController::ParamType::Float)
                fail(where + "/speedParameter",
                     "parameter '" + p + "' is " + typeName(c_.params[s.speedParam].type) + ", not a float");
        }
        if (j.contains("events")) {
            const json& es = j["events"];
            if (!es.is_array()) fail(where + "/events", "expected an array, found " + jsonType(es));
            for (size_t i = 0; i < es.size(); ++i)
                s.events.push_back(event(es[i], where + "/events/" + std::to_string(i)));
        }
        // Only a state with a single clip takes over clip events; for a blend the motion's clip is
        // null and its children's events are not added.
        if (s.motion >= 0 && c_.motions[s.motion].clip) {
            const AnimClip& clip = *c_.motions[s.motion].clip;
            // Clip events are in seconds, state events in fractions of the clip: 0.5 seconds into
            // a clip of 2 seconds becomes 0.25. The clamp absorbs the small slack the clip parser
            // allows past the end.
            for (const AnimClip::Event& e : clip.events)
                s.events.push_back({std::clamp(e.time / clip.length, 0.0f, 1.0f), e.method, e.arg});
        }
        {
            // Merges both sources into one time order. Being stable, it keeps the state's own
            // events, pushed first, ahead of clip events at the same time.
            std::stable_sort(s.events.begin(), s.events.end(),
                             [](const AnimController::Event& a, const AnimController::Event& b) {
                                 return a.time < b.time;
                             });
        }
        L.stateIndex[s.name] = static_cast<int>(L.states.size());
        L.states.push_back(std::move(s));
    }

    // Resolves a clip name through the clip source. Failure throws, so the result is not null and
    // callers use it unchecked.
    std::shared_ptr<const AnimClip> clip(const json& j, const std::string& where, const char* key) const {
        const std::string n = name(j, where, key);
        // The name becomes part of a file path in clipsBeside, so a leading slash, two dots in a
        // row or a backslash is refused. A subfolder such as run/fast passes.
        if (n.front() == '/' || n.find("..") != std::string::npos || n.find('\\') != std::string::npos)
            fail(where + "/" + key, "bad clip name '" + n + "'");
        std::string error;
        // No source at all, or one that returns null without a message, is reported as not found.
        auto c = clips_ ? clips_(n, error) : nullptr;
        if (!c) fail(where + "/" + key, "clip '" + n + "': " + (error.empty() ? "not found" : error));
        return c;
    }

    // The state's "clip" or "blend"; the first clip it plays, or null for none.
    const AnimClip* motion(AnimController::State& s, const json& j, const std::string& where) {
        if (j.contains("clip") && j.contains("blend"))
            fail(where + "/blend", "a state plays a clip or a blend, not both");
        AnimController::Motion m;
        if (j.contains("clip")) {
            m.clip = clip(j, where, "clip");
        } else if (j.contains("blend")) {
            const std::string w = where + "/blend";
            const json& b = j["blend"];
            object(b, w);
            keys(b, w, {"param", "clips"});
            const std::string p = name(b, w, "param");
            m.param = c_.findParam(p);
            if (m.param < 0) fail(w + "/param", "no parameter '" + p + "'");
            // Motion::length reads the parameter's f field, and the default of an int or bool
            // parameter is stored elsewhere.
            if (c_.params[m.param].type != AnimController::ParamType::Float)
                fail(w + "/param",
                     "parameter '" + p + "' is " + typeName(c_.params[m.param].type) + ", not a float");
            if (!b.contains("clips") || !b["clips"].is_array() || b["clips"].empty())
                fail(w + "/clips", "a blend needs a non-empty array of clips");
            const json& cs = b["clips"];
            for (size_t i = 0; i < cs.size(); ++i) {
                const std::string cw = w + "/clips/" + std::to_string(i);
                object(cs[i], cw);
                keys(cs[i], cw, {"clip", "threshold"});
                AnimController::Motion::Child c;
                c.clip = clip(cs[i], cw, "clip");
                if (!cs[i].contains("threshold")) fail(cw + "/threshold", "missing");
                c.threshold = number(cs[i], cw, "threshold", 0, -1e6f, 1e6f);
                // A strict rise lets Motion::weights walk the children in order and keeps its
                // divisor above zero. Both sides are floats already, so thresholds that round to
                // the same value are refused too.
                if (!m.children.empty() && c.threshold <= m.children.back().threshold)
                    fail(cw + "/threshold", "thresholds must rise");
                m.children.push_back(std::move(c));
            }
        } else {
            return nullptr;
        }
        // The state keeps an index because c_.motions may move its elements as later states add to
        // it.
        s.motion = static_cast<int>(c_.motions.size());
        c_.motions.push_back(std::move(m));
        const AnimController::Motion& back = c_.motions.back();
        // A blend has at least one child by the check above, so front() is valid. The raw pointer
        // survives growth of the vector, since the clip itself is held by a shared_ptr in the
        // motion.
        return back.clip ? back.clip.get() : back.children.front().clip.get();
    }

    // Times are fractions from 0 to 1 here, unlike the seconds in clip files. A missing time is
    // tested apart because number() would quietly return 0 for it.
    AnimController::Event event(const json& j, const std::string& where) const {
        object(j, where);
        keys(j, where, {"time", "method", "arg"});
        AnimController::Event e;
        if (!j.contains("time")) fail(where + "/time", "missing (a normalised time from 0 to 1)");
        e.time = number(j, where, "time", 0, 0, 1);
        e.method = name(j, where, "method");
        if (j.contains("arg")) {
            const json& a = j["arg"];
            // Integers are tested before numbers in general, which include them. They go through
            // integer(), so an argument beyond 32 bits fails, while events in clip files keep 64
            // bits.
            if (a.is_boolean())
                e.arg = Value(a.get<bool>());
            else if (a.is_number_integer())
                e.arg = Value(integer(a, where + "/arg"));
            else if (a.is_number())
                e.arg = Value(a.get<double>());
            else if (a.is_string())
                e.arg = Value(a.get<std::string>());
            else
                fail(where + "/arg", "expected a bool, number or string, found " + jsonType(a));
        }
        return e;
    }

    // Gives a state's index in L, or -1 for "any" where that is allowed. The word is tested before
    // the lookup, so in "from" it means any state even if a state bears that name.
    int stateRef(const AnimController::Layer& L, const json& j, const std::string& where, const char* key,
                 bool anyAllowed) const {
        std::string n = name(j, where, key);
        if (anyAllowed && n == "any") return -1;
        int s = L.findState(n);
        if (s < 0) fail(where + "/" + key, "no state '" + n + "' in this layer");
        return s;
    }

    // Reads one transition and files its index under the state it leaves, or in fromAny. The
    // layer's states are all known by now, so "to" may name one listed after "from". Within each
    // list the indexes keep the order of the file.
    void transition(AnimController::Layer& L, const json& j, const std::string& where) const {
        object(j, where);
        keys(j, where,
             {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "offset",
              "canTransitionToSelf"});
        AnimController::Transition t;
        t.from = stateRef(L, j, where, "from", true);
        t.to = stateRef(L, j, where, "to", false);
        // Writing exitTime is enough to turn the wait on, and hasExitTime false beside it turns it
        // off again. hasExitTime true alone waits for the default exit time of 1.
        t.hasExitTime = flag(j, where, "hasExitTime", j.contains("exitTime"));
        t.exitTime = number(j, where, "exitTime", 1, 0, 1e6f);
        t.duration = number(j, where, "duration", 0, 0, 1e6f);
        t.offset = number(j, where, "offset", 0, 0, 1);
        t.canTransitionToSelf = flag(j, where, "canTransitionToSelf", false);
        if (t.from < 0 && t.hasExitTime)
            fail(where + "/exitTime", "a transition from any state cannot wait for an exit time");
        if (j.contains("conditions")) {
            const json& cs = j["conditions"];
            if (!cs.is_array()) fail(where + "/conditions", "expected an array, found " + jsonType(cs));
            for (size_t i = 0; i < cs.size(); ++i)
                t.conditions.push_back(condition(cs[i], where + "/conditions/" + std::to_string(i)));
        }
        if (t.conditions.empty() && !t.hasExitTime)
            fail(where, "a transition needs a condition or an exit time, or it would fire every frame");
        const int idx = static_cast<int>(L.transitions.size());
        if (t.from < 0)
            L.fromAny.push_back(idx);
        else
            L.fromState[t.from].push_back(idx);
        L.transitions.push_back(std::move(t));
    }

    // Reads one condition and checks that its mode and value suit the parameter's type, so the
    // stored condition has its operand in the field that type uses.
    AnimController::Condition condition(const json& j, const std::string& where) const {
        using T = AnimController::ParamType;
        using M = AnimController::Mode;
        object(j, where);
        keys(j, where, {"param", "mode", "value"});
        AnimController::Condition c;
        std::string p = name(j, where, "param");
        c.param = c_.findParam(p);
        if (c.param < 0) fail(where + "/param", "no parameter '" + p + "'");
        const T type = c_.params[c.param].type;
        // Without a written mode a bool is tested for true and a trigger for being set. A number
        // has no such natural test, so its mode is required.
        std::string m;
        if (j.contains("mode"))
            m = name(j, where, "mode");
        else if (type == T::Bool)
            m = "true";
        else if (type == T::Trigger)
            m = "trigger";
        else
            fail(where + "/mode",
                 "missing (greater, less, equals or notEquals for " + std::string(typeName(type)) + ")");
        // Set along with the four comparison modes: those need a value, and the others refuse one.
        bool numeric = false;
        if (m == "true")
            c.mode = M::True;
        else if (m == "false")
            c.mode = M::False;
        else if (m == "trigger")
            c.mode = M::Trigger;
        else if (m == "greater")
            c.mode = M::Greater, numeric = true;
        else if (m == "less")
            c.mode = M::Less, numeric = true;
        else if (m == "equals")
            c.mode = M::Equals, numeric = true;
        else if (m == "notEquals")
            c.mode = M::NotEquals, numeric = true;
        else
            fail(where + "/mode", "unknown mode '" + m + "'");
        // A bool takes true or false, a trigger takes trigger or true, and a float or int takes
        // the comparisons. So "greater" on a bool fails here, before its value is looked at.
        const bool fits = (type == T::Bool && (c.mode == M::True || c.mode == M::False)) ||
                          (type == T::Trigger && (c.mode == M::Trigger || c.mode == M::True)) ||
                          ((type == T::Float || type == T::Int) && numeric);
        if (!fits) fail(where + "/mode", "mode '" + m + "' does not fit '" + p + "', " + typeName(type));
        // A trigger written with mode true is stored like one written with trigger, which leaves a
        // single form for it.
        if (type == T::Trigger) c.mode = M::Trigger;
        if (numeric) {
            if (!j.contains("value")) fail(where + "/value", "missing");
            // An int is compared with an int, so a value of 2.5 for an int parameter is refused
            // and not rounded.
            if (type == T::Int)
                c.i = integer(j["value"], where + "/value");
            else
                c.f = number(j, where, "value", 0, -1e30f, 1e30f);
        } else if (j.contains("value")) {
            fail(where + "/value", "mode '" + m + "' takes no value");
        }
        return c;
    }

    AnimController& c_;
    const std::string& file_;
    const AnimController::ClipSource& clips_;
};

// Finds the children a and b on either side of v and the share t of b. With thresholds 0, 2 and 6,
// a v of 3 gives a = 1, b = 2 and t = (3 - 2) / (6 - 2) = 0.25. At or beyond either end a and b
// are the same child and t is 0, so callers can blend without a special case.
void AnimController::Motion::weights(float v, int& a, int& b, float& t) const {
    const int n = static_cast<int>(children.size());
    a = b = 0;
    t = 0;
    if (n == 0 || !(v > children[0].threshold)) return;  // NaN reads as the first
    // This also settles a blend with a single child, so the walk below has at least two.
    if (v >= children[n - 1].threshold) {
        a = b = n - 1;
        return;
    }
    int i = 0;
    while (i + 2 < n && v >= children[i + 1].threshold) ++i;
    // Here v lies from child i up to, but not including, child i + 1. The walk stops at n - 2, so
    // i + 1 exists.
    a = i;
    b = i + 1;
    t = (v - children[i].threshold) / (children[i + 1].threshold - children[i].threshold);
}

// The length of a blend is mixed with the same weights as its clips: 1 second and 0.6 seconds at t
// = 0.5 give 0.8. values must be in the order of the controller's params, because param is an
// index into it. A motion with neither clip nor children counts as 1 second.
float AnimController::Motion::length(const std::vector<Param>& values) const {
    if (clip) return clip->length;
    if (children.empty()) return 1;
    int a, b;
    float t;
    // An index outside values reads as 0 and does not reach past the end.
    weights(param >= 0 && param < static_cast<int>(values.size()) ? values[param].f : 0, a, b, t);
    return children[a].clip->length + (children[b].clip->length - children[a].clip->length) * t;
}

// A length written in the file is fixed. One taken from a blend is worked out from the current
// values on each call, so it changes with the blend's parameter and should not be kept across
// changes.
float AnimController::stateLength(const State& s, const std::vector<Param>& values) const {
    if (!s.lengthFromMotion || s.motion < 0) return s.length;
    return motions[s.motion].length(values);
}

// Makes a clip source for the folder of a controller file. For scenes/anim/Hero.json the clip Walk
// is read from scenes/anim/clips/Walk.json; a file name without a slash means the current folder.
// The function holds its own copy of dir, so it may outlive the argument.
AnimController::ClipSource AnimController::clipsBeside(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : file.substr(0, slash);
    return [dir](const std::string& name, std::string& error) {
        return AnimClip::load(dir + "/clips/" + name + ".json", error);
    };
}

// Returns -1 for an unknown name, which callers must test before using the result as an index.
int AnimController::Layer::findState(std::string_view n) const {
    auto it = stateIndex.find(n);
    return it == stateIndex.end() ? -1 : it->second;
}

int AnimController::findParam(std::string_view n) const {
    auto it = paramIndex_.find(n);
    return it == paramIndex_.end() ? -1 : it->second;
}

// Walks the parameters by hash. The parser refuses equal hashes, so the first match is the only
// one.
int AnimController::findParam(int h) const {
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].hash == h) return static_cast<int>(i);
    return -1;
}

// The product wraps as unsigned arithmetic, which is well defined, and the cast at the end can
// make the id negative. A negative hash is therefore normal and, unlike the -1 of the find
// methods, no sign of failure.
int AnimController::hash(std::string_view name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (char ch : name) {
        // Without the cast, bytes above 127 would be sign-extended where char is signed, and the
        // same name would hash differently between platforms.
        h ^= static_cast<uint8_t>(ch);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

std::shared_ptr<const AnimController> AnimController::parse(std::string_view text, const std::string& file,
                                                            std::string& error, const ClipSource& clips) {
    auto c = std::make_shared<AnimController>();
    c->source = file;
    // An empty source means the clips folder beside the file. The fallback has a name of its own
    // because the parser keeps only a reference to its source, which must live until parsing ends.
    const ClipSource beside = clips ? ClipSource() : clipsBeside(file);
    AnimControllerParser p(*c, file, clips ? clips : beside);
    try {
        json root;
        std::string why;
        // A syntax error is thrown as well, so it leaves through the same handler as the parser's
        // own errors.
        if (!jsontext::parse(text, root, why)) throw ParseError{file + ": " + why};
        p.parse(root);
    } catch (const ParseError& e) {
        error = e.message;
        return nullptr;
    } catch (const json::exception& e) {
        error = file + ": " + e.what();
        return nullptr;
    }
    return c;
}

// The empty source makes parse fall back to clipsBeside(path).
std::shared_ptr<const AnimController> AnimController::load(const std::string& path, std::string& error) {
    return load(path, error, {});
}

// path serves both to open the file and, passed on to parse, as the prefix of messages and the
// base folder for clips.
std::shared_ptr<const AnimController> AnimController::load(const std::string& path, std::string& error,
                                                           const ClipSource& clips) {
    std::string text;
    if (!jsontext::readFile(path, text, error)) return nullptr;
    return parse(text, path, error, clips);
}

}  // namespace sky
