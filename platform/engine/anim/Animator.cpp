/*
 * Runs a controller's layered state machines for one object and poses its Rig from the result. The
 * controller is shared and read-only, so each Animator keeps its own parameter values and one Run
 * per layer with the current state, the state being blended in and their normalised times. In a
 * frame, advance moves the times, fires events and takes transitions, then pose writes the bones,
 * and runIK bends the limbs on top of that. Event handlers may call back into play, crossFade or
 * setController. These raise version_, which tells the step in progress to stop. Most public calls
 * load the controller on first use through ensureLoaded.
 */
#include "platform/engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/anim/AnimWorld.h"
#include "platform/engine/anim/LimbIK.h"
#include "platform/engine/anim/Rig.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Scene.h"

namespace sky {

namespace {
using PT = AnimController::ParamType;
using Mode = AnimController::Mode;

// Normalised times are sums of frame steps; an event or exit time exactly on a frame boundary must fire in
// that frame and only once.
constexpr double kSlack = 1e-6;
constexpr int kMaxLoopsPerFrame = 64;  // a tiny looping clip after a long frame fires its events this often

// One bit per type lets a lookup accept several types at once, as getBool does with bools and
// triggers.
constexpr unsigned bit(PT t) {
    return 1u << static_cast<unsigned>(t);
}

const char* typeName(PT t) {
    switch (t) {
        case PT::Bool:
            return "a bool";
        case PT::Float:
            return "a float";
        case PT::Int:
            return "an int";
        case PT::Trigger:
            return "a trigger";
    }
    return "?";
}

// Times are normalised, so the whole part counts loops. With exit time 0.75, a step from 0.7 to
// 0.8 takes the floor from -1 to 0 and passes, and the next chance is at 1.75. Without a loop, or
// with an exit time of 1 or more, it stays true once reached, so the transition can wait for its
// conditions.
bool exitReached(const AnimController::State& s, double t0, double t1, float exitTime) {
    // A looping state with an exit time below 1 offers the transition once per loop.
    if (s.loop && exitTime < 1)
        return std::floor(t1 + kSlack - exitTime) > std::floor(t0 + kSlack - exitTime);
    return t1 + kSlack >= exitTime;
}

// What an event hands a method that wants another kind of argument (or none was given).
bool fitArg(const TypeDesc& want, const Value& a, Value& tmp, const Value*& out) {
    using K = TypeDesc::Kind;
    using VK = Value::Kind;
    // On success out points at the original value or at tmp, so the caller must keep both alive
    // until the method has been called.
    out = &a;
    switch (want.kind) {
        case K::Int:
            if (a.kind() == VK::Int) return true;
            // No argument becomes 0 and a float is rounded to the nearest integer, so 2.6 arrives
            // as 3.
            if (a.isNone())
                tmp = Value(0);
            else if (a.kind() == VK::Float)
                tmp = Value(static_cast<int64_t>(std::lround(a.asFloat())));
            else
                return false;
            break;
        case K::Float:
            // An integer is passed on as it is: both number kinds count as fitting a float.
            if (a.isNumber()) return true;
            if (!a.isNone()) return false;
            tmp = Value(0.0);
            break;
        case K::Bool:
            if (a.kind() == VK::Bool) return true;
            if (a.isNone())
                tmp = Value(false);
            else if (a.kind() == VK::Int)
                tmp = Value(a.asInt() != 0);
            else
                return false;
            break;
        case K::String:
            if (a.kind() == VK::String) return true;
            if (!a.isNone()) return false;
            tmp = Value(std::string());
            break;
        case K::Object:
            // Nothing to convert: a missing object is handed on as an empty value.
            return a.isNone() || a.kind() == VK::Ref;
        default:
            return a.isNone();
    }
    out = &tmp;
    return true;
}
}  // namespace

void Animator::reflect(Reflector<Animator>& r) {
    r.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .field("ikPass", &Animator::ikPass)
        .field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .property("state", &Animator::baseState, &Animator::setBaseState);
}

// ---- lifecycle

void Animator::onEnable() {
    scene().system<AnimWorld>().add(*this);
    // The Rig may have been added or removed while disabled, so the next posesRig looks for it
    // again.
    rigLooked_ = false;
    // The first enable skips this, which keeps anything set up before it.
    if (wasDisabled_ && !keepStateOnDisable) resetState();
    wasDisabled_ = false;
}

void Animator::onStart() {
    ensureLoaded();
}

// Clearing inIK_ also ends an IK pass in progress when a component disables the animator from
// onIK.
void Animator::onDisable() {
    if (AnimWorld* w = scene().findSystem<AnimWorld>()) w->remove(*this);
    wasDisabled_ = true;
    inIK_ = false;
}

// ---- the controller

bool Animator::ensureLoaded() {
    // A failed load is remembered as well, so a bad controller is logged once and not every frame.
    // Changing the controller name is what causes another try.
    if (loadTried_ && loadedName_ == controller) return ctrl_ != nullptr;
    loadTried_ = true;
    loadedName_ = controller;
    error_.clear();
    // An empty name is not an error: the animator just plays nothing.
    if (controller.empty()) {
        install(nullptr);
        return false;
    }
    auto c = scene().system<AnimWorld>().controller(controller, error_);
    if (!c) Log::error(where() + " plays nothing: " + error_);
    install(std::move(c));
    return ctrl_ != nullptr;
}

// Takes a controller directly. Recording the present name as loaded stops ensureLoaded from
// replacing it until the `controller` field changes.
void Animator::setController(std::shared_ptr<const AnimController> c) {
    loadTried_ = true;
    loadedName_ = controller;
    error_.clear();
    install(std::move(c));
}

bool Animator::hasController() {
    return ensureLoaded();
}

// Resets everything that depends on the controller. values_ and runs_ are rebuilt here, so the
// version is raised to warn a stepLayer further up the call stack that its Run reference can no
// longer be used.
void Animator::install(std::shared_ptr<const AnimController> c) {
    ctrl_ = std::move(c);
    ++version_;
    values_.clear();
    runs_.clear();
    if (!ctrl_) return;
    // Copied because the controller is shared: values_[i] is this animator's value of params[i],
    // and indexes found in the controller are used on it directly.
    values_ = ctrl_->params;
    runs_.resize(ctrl_->layers.size());
    for (size_t i = 0; i < runs_.size(); ++i) {
        runs_[i].state = ctrl_->layers[i].defaultState;
        runs_[i].weight = ctrl_->layers[i].weight;
    }
}

// Restores parameters and layer weights to the controller's values as well as the states.
void Animator::resetState() {
    if (ctrl_) install(ctrl_);
}

std::string Animator::where() const {
    return "Animator on " + object().path();
}

// The key decides what counts as a repeat. Missing controllers all use the empty key, so they give
// one warning whatever call was made.
void Animator::warnOnce(std::string_view key, const std::string& line) {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.emplace_back(key);
    Log::warning(line);
}

// ---- parameters

AnimController::Param* Animator::check(int i, std::string_view name, unsigned types, const char* what) {
    // findParam gives a negative index for an unknown parameter.
    if (i < 0) {
        warnOnce(name, where() + ": " + what + ": no parameter '" + std::string(name) + "'");
        return nullptr;
    }
    AnimController::Param& p = values_[i];
    if (!(types & bit(p.type))) {
        warnOnce(name, where() + ": " + what + ": parameter '" + p.name + "' is " + typeName(p.type));
        return nullptr;
    }
    return &p;
}

AnimController::Param* Animator::find(std::string_view name, unsigned types, const char* what) {
    if (!ensureLoaded()) {
        warnOnce("", where() + ": " + what + "('" + std::string(name) + "'): no controller");
        return nullptr;
    }
    return check(ctrl_->findParam(name), name, types, what);
}

AnimController::Param* Animator::find(int id, unsigned types, const char* what) {
    if (!ensureLoaded()) {
        warnOnce("", where() + ": " + what + ": no controller");
        return nullptr;
    }
    const int i = ctrl_->findParam(id);
    // The name is only for the warning: a found parameter lends its own, nothing is copied.
    if (i >= 0) return check(i, ctrl_->params[static_cast<size_t>(i)].name, types, what);
    // An unknown id has no name to show, so the warning uses "#" and the number.
    return check(i, "#" + std::to_string(id), types, what);
}

bool Animator::hasParameter(std::string_view name) {
    return ensureLoaded() && ctrl_->findParam(name) >= 0;
}

bool Animator::hasParameter(int id) {
    return ensureLoaded() && ctrl_->findParam(id) >= 0;
}

void Animator::setBool(std::string_view n, bool v) {
    if (auto* p = find(n, bit(PT::Bool), "setBool")) p->b = v;
}
// Triggers can be read as bools, though setBool refuses them. A missing parameter reads as false.
bool Animator::getBool(std::string_view n) {
    auto* p = find(n, bit(PT::Bool) | bit(PT::Trigger), "getBool");
    return p && p->b;
}
void Animator::setFloat(std::string_view n, float v) {
    if (auto* p = find(n, bit(PT::Float), "setFloat")) p->f = v;
}
float Animator::getFloat(std::string_view n) {
    auto* p = find(n, bit(PT::Float), "getFloat");
    return p ? p->f : 0;
}
void Animator::setInteger(std::string_view n, int v) {
    if (auto* p = find(n, bit(PT::Int), "setInteger")) p->i = v;
}
int Animator::getInteger(std::string_view n) {
    auto* p = find(n, bit(PT::Int), "getInteger");
    return p ? p->i : 0;
}
// A trigger is a bool that stays up until a transition with a trigger condition on it fires, or
// resetTrigger lowers it. It does not expire at the end of the frame.
void Animator::setTrigger(std::string_view n) {
    if (auto* p = find(n, bit(PT::Trigger), "setTrigger")) p->b = true;
}
void Animator::resetTrigger(std::string_view n) {
    if (auto* p = find(n, bit(PT::Trigger), "resetTrigger")) p->b = false;
}

void Animator::setBool(int id, bool v) {
    if (auto* p = find(id, bit(PT::Bool), "setBool")) p->b = v;
}
bool Animator::getBool(int id) {
    auto* p = find(id, bit(PT::Bool) | bit(PT::Trigger), "getBool");
    return p && p->b;
}
void Animator::setFloat(int id, float v) {
    if (auto* p = find(id, bit(PT::Float), "setFloat")) p->f = v;
}
float Animator::getFloat(int id) {
    auto* p = find(id, bit(PT::Float), "getFloat");
    return p ? p->f : 0;
}
void Animator::setInteger(int id, int v) {
    if (auto* p = find(id, bit(PT::Int), "setInteger")) p->i = v;
}
int Animator::getInteger(int id) {
    auto* p = find(id, bit(PT::Int), "getInteger");
    return p ? p->i : 0;
}
void Animator::setTrigger(int id) {
    if (auto* p = find(id, bit(PT::Trigger), "setTrigger")) p->b = true;
}
void Animator::resetTrigger(int id) {
    if (auto* p = find(id, bit(PT::Trigger), "resetTrigger")) p->b = false;
}

// The console may ask before the first frame; loading is lazy but the machine is the same either way.
bool Animator::hasParam(std::string_view name) const {
    return const_cast<Animator*>(this)->hasParameter(name);
}

Value Animator::param(std::string_view name) const {
    auto* self = const_cast<Animator*>(this);
    // This may load the controller and fill values_, so it has to come before the lookup below.
    if (!self->hasParameter(name)) return Value();
    const AnimController::Param& p = values_[ctrl_->findParam(name)];
    switch (p.type) {
        case PT::Bool:
        case PT::Trigger:
            return Value(p.b);
        case PT::Float:
            return Value(p.f);
        case PT::Int:
            return Value(p.i);
    }
    return Value();
}

// Unlike the typed setters, this reports problems through `error` and logs no parameter warning.
// Types are strict: a Float takes either number kind, but an Int refuses a float.
bool Animator::setParam(std::string_view name, const Value& v, std::string& error) {
    if (!ensureLoaded()) {
        error = where() + " has no controller" + (error_.empty() ? "" : ": " + error_);
        return false;
    }
    const int i = ctrl_->findParam(name);
    if (i < 0) {
        error = "no parameter '" + std::string(name) + "' in " + ctrl_->source;
        return false;
    }
    AnimController::Param& p = values_[i];
    auto wrong = [&](const char* want) {
        error = "parameter '" + p.name + "' is " + typeName(p.type) + ": expected " + want + ", found " +
                Value::kindName(v.kind());
        return false;
    };
    switch (p.type) {
        case PT::Bool:
        case PT::Trigger:
            if (v.kind() != Value::Kind::Bool) return wrong("true or false");
            p.b = v.asBool();
            return true;
        case PT::Float:
            if (!v.isNumber()) return wrong("a number");
            p.f = static_cast<float>(v.asFloat());
            return true;
        case PT::Int:
            if (v.kind() != Value::Kind::Int) return wrong("an integer");
            // Checked while still 64 bits wide, since the cast below would otherwise change the
            // number: 3000000000 is refused.
            if (v.asInt() < INT32_MIN || v.asInt() > INT32_MAX) return wrong("a 32-bit integer");
            p.i = static_cast<int>(v.asInt());
            return true;
    }
    return false;
}

// ---- states

int Animator::layerOf(std::string_view state, int layer, const char* what) {
    // Turns a state name into the layer to play it in, or -1 after a warning. Layer -1 means
    // search them all.
    if (!ensureLoaded()) {
        warnOnce("", where() + ": " + what + "('" + std::string(state) + "'): no controller");
        return -1;
    }
    const int n = static_cast<int>(ctrl_->layers.size());
    if (layer >= n || layer < -1) {
        warnOnce(state, where() + ": " + what + ": no layer " + std::to_string(layer));
        return -1;
    }
    // With three layers, -1 searches 0 to 2 and the lowest one that has the state wins, while
    // layer 1 searches only itself.
    for (int i = layer < 0 ? 0 : layer; i < (layer < 0 ? n : layer + 1); ++i)
        if (ctrl_->layers[i].findState(state) >= 0) return i;
    warnOnce(state, where() + ": " + what + ": no state '" + std::string(state) + "'" +
                        (layer < 0 ? std::string() : " in layer " + std::to_string(layer)));
    return -1;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    const int li = layerOf(state, layer, "play");
    if (li < 0) return;
    Run& r = runs_[li];
    const int s = ctrl_->layers[li].findState(state);
    // Must be read before next is cleared, or a transition in progress would look like steady
    // play.
    const bool playing = r.state == s && r.next < 0;
    r.next = -1;
    if (normalizedTime >= 0 || !playing) {
        r.state = s;
        r.time = normalizedTime >= 0 ? normalizedTime : 0;
        // Makes the next step include events that lie exactly on the start time.
        r.fresh = true;
    }
    ++version_;
}

void Animator::crossFade(std::string_view state, float duration, int layer, float normalizedOffset) {
    const int li = layerOf(state, layer, "crossFade");
    if (li < 0) return;
    Run& r = runs_[li];
    const int s = ctrl_->layers[li].findState(state);
    const double at = std::clamp(normalizedOffset, 0.0f, 1.0f);
    if (duration <= 0) {
        r.next = -1;
        r.state = s;
        r.time = at;
        r.fresh = true;
    } else {
        // The current state keeps running underneath until the blend is complete. A transition
        // already in progress loses its target and the blend starts again from 0.
        r.next = s;
        r.nextTime = at;
        r.nextFresh = true;
        r.blend = 0;
        r.blendDuration = duration;
    }
    // Lets a step that is firing events see that its run was changed by the handler.
    ++version_;
}

// Normalised time per second: speed 1 with a speed parameter of 2 and a length of 4 s gives 0.5,
// so a pass takes 2 s. A state without length stands still.
float Animator::rate(const AnimController::State& s) const {
    const float k = s.speedParam >= 0 ? values_[s.speedParam].f : 1.0f;
    const float len = ctrl_->stateLength(s, values_);
    return len > 0 ? s.speed * k / len : 0.0f;
}

Animator::StateInfo Animator::currentState(int layer) {
    if (!ensureLoaded() || layer < 0 || layer >= static_cast<int>(runs_.size())) return {};
    const Run& r = runs_[layer];
    const AnimController::State& s = ctrl_->layers[layer].states[r.state];
    const float len = ctrl_->stateLength(s, values_);
    // rate times length gives back the effective speed, or 0 for a state without length. During a
    // transition this is still the state being left.
    return {s.name, r.time, len, rate(s) * len, s.loop};
}

Animator::StateInfo Animator::nextState(int layer) {
    if (!ensureLoaded() || layer < 0 || layer >= static_cast<int>(runs_.size())) return {};
    const Run& r = runs_[layer];
    // Outside a transition the result is a default StateInfo.
    if (r.next < 0) return {};
    const AnimController::State& s = ctrl_->layers[layer].states[r.next];
    const float len = ctrl_->stateLength(s, values_);
    return {s.name, r.nextTime, len, rate(s) * len, s.loop};
}

bool Animator::isInState(std::string_view name, int layer) {
    return currentState(layer).isName(name);
}

bool Animator::isInTransition(int layer) {
    return ensureLoaded() && layer >= 0 && layer < static_cast<int>(runs_.size()) && runs_[layer].next >= 0;
}

int Animator::layerCount() {
    return ensureLoaded() ? static_cast<int>(runs_.size()) : 0;
}

int Animator::layerIndex(std::string_view name) {
    if (!ensureLoaded()) return -1;
    for (size_t i = 0; i < ctrl_->layers.size(); ++i)
        if (ctrl_->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

float Animator::layerWeight(int layer) {
    if (!ensureLoaded() || layer < 0 || layer >= static_cast<int>(runs_.size())) return 0;
    return runs_[layer].weight;
}

// Layer 0 is ignored because stepping and posing treat the base layer as full weight whatever its
// Run says.
void Animator::setLayerWeight(int layer, float w) {
    if (!ensureLoaded() || layer <= 0 || layer >= static_cast<int>(runs_.size())) return;
    runs_[layer].weight = std::clamp(w, 0.0f, 1.0f);
}

// Does not load the controller, so it is empty until something else has.
std::string Animator::baseState() const {
    if (!ctrl_ || runs_.empty()) return {};
    return ctrl_->layers[0].states[runs_[0].state].name;
}

// For the console on a running machine only: copies and scene files must start from the default state.
void Animator::setBaseState(std::string s) {
    if (!s.empty() && isActiveAndEnabled()) play(s, 0);
}

// ---- playback

bool Animator::conditionsHold(const AnimController::Transition& t) const {
    // All conditions must hold, and a transition without conditions passes at once.
    for (const AnimController::Condition& c : t.conditions) {
        const AnimController::Param& p = values_[c.param];
        // Integers compare with the condition's integer, everything else with its float, so large
        // integers lose no precision.
        const bool isInt = p.type == PT::Int;
        bool ok = false;
        switch (c.mode) {
            // A trigger is only looked at here. fire clears it, so a transition that fails on
            // another condition does not use it up.
            case Mode::True:
            case Mode::Trigger:
                ok = p.b;
                break;
            case Mode::False:
                ok = !p.b;
                break;
            case Mode::Greater:
                ok = isInt ? p.i > c.i : p.f > c.f;
                break;
            case Mode::Less:
                ok = isInt ? p.i < c.i : p.f < c.f;
                break;
            case Mode::Equals:
                ok = isInt ? p.i == c.i : p.f == c.f;
                break;
            case Mode::NotEquals:
                ok = isInt ? p.i != c.i : p.f != c.f;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::fire(Run& r, const AnimController::Transition& t) {
    for (const AnimController::Condition& c : t.conditions)
        if (c.mode == Mode::Trigger)
            values_[c.param].b = false;  // a trigger is spent by the transition it fires
    // Without a duration the state changes at once. Otherwise the target runs beside the current
    // state, and stepLayer completes the switch.
    if (t.duration <= 0) {
        r.state = t.to;
        r.time = t.offset;
        r.fresh = true;
    } else {
        r.next = t.to;
        r.nextTime = t.offset;
        r.nextFresh = true;
        r.blend = 0;
        r.blendDuration = t.duration;
    }
}

void Animator::callEvent(const AnimController::Event& e) {
    Object& o = object();
    int receivers = 0;
    Value tmp;
    // Index loop: a receiver may add components.
    for (size_t i = 0; i < o.components().size(); ++i) {
        // Every component with a method of that name is called, not just the first.
        Component* c = o.components()[i].get();
        const MethodInfo* m = c->classInfo().method(e.method);
        if (!m) continue;
        // Counted before the argument check, so a method with the wrong argument type does not
        // also bring the "no receiver" warning.
        ++receivers;
        const Value* arg = &e.arg;
        if (m->arg && !fitArg(*m->arg, e.arg, tmp, arg)) {
            warnOnce(e.method, where() + ": event " + e.method + "(" + e.arg.str() + ") on state of " +
                                   ctrl_->source + ": " + c->classInfo().name + "." + e.method + " takes " +
                                   m->arg->name());
            continue;
        }
        m->call(c, *arg);
    }
    if (receivers == 0)
        warnOnce(e.method, where() + ": event " + e.method + " of " + ctrl_->source + " has no receiver");
}

void Animator::fireEvents(const AnimController::State& s, double t0, double t1, bool fresh) {
    // Time that stands still or runs backwards fires nothing.
    if (s.events.empty() || !(t1 > t0)) return;
    // With an event at 0.5, a step from 0.4 to 0.5 fires it, and the next step starts just above
    // 0.5 and skips it. A fresh state starts just below t0 instead, so an event at 0 is not lost.
    const double lo = fresh ? t0 - kSlack : t0 + kSlack;  // fires in (lo, hi]
    const double hi = t1 + kSlack;
    const uint64_t v = version_;
    // k is the loop number. A step from 0.9 to 2.1 covers loops 0 to 2, and an event at 0.25 fires
    // once, at 1.25.
    int first = static_cast<int>(std::max(0.0, std::floor(lo)));
    int last = static_cast<int>(std::floor(hi));
    // A state that does not loop has only pass 0, however far its time runs on.
    if (!s.loop) last = std::min(last, 0);
    last = std::min(last, first + kMaxLoopsPerFrame - 1);
    for (int k = first; k <= last; ++k) {
        for (const AnimController::Event& e : s.events) {
            const double at = k + e.time;
            if (at <= lo || at > hi) continue;
            callEvent(e);
            // The handler changed the machine or disabled the animator, so the remaining events
            // belong to a state that may no longer be playing.
            if (version_ != v || !isActiveAndEnabled()) return;
        }
    }
}

// Moves one layer by d seconds, already scaled by speed. The order matters: times, then events,
// then the end of a blend, then new transitions.
void Animator::stepLayer(size_t li, float d) {
    const AnimController::Layer& L = ctrl_->layers[li];
    const uint64_t v = version_;
    Run& r = runs_[li];
    const int cur = r.state, nxt = r.next;
    double c0 = r.time;
    double c1 = c0 + d * rate(L.states[cur]);
    const bool cFresh = r.fresh;
    // Times are stored before any event fires, so a handler reads this frame's time, and a play or
    // crossFade it makes is not overwritten afterwards.
    r.time = c1;
    r.fresh = false;
    double n0 = 0, n1 = 0;
    bool nFresh = false;
    if (nxt >= 0) {
        n0 = r.nextTime;
        n1 = n0 + d * rate(L.states[nxt]);
        nFresh = r.nextFresh;
        r.nextTime = n1;
        r.nextFresh = false;
    }

    // A layer at weight 0 still keeps time and takes transitions, but its events stay silent.
    if (li == 0 || r.weight > 0) {
        fireEvents(L.states[cur], c0, c1, cFresh);
        // After a version change r may refer to a Run that was replaced, so leave without touching
        // it.
        if (version_ != v || !isActiveAndEnabled()) return;
        if (nxt >= 0) {
            fireEvents(L.states[nxt], n0, n1, nFresh);
            if (version_ != v || !isActiveAndEnabled()) return;
        }
    }

    if (r.next >= 0) {
        // Counts in scaled seconds, with abs so that a blend also completes at negative speed. For
        // a duration of 0.25 and steps of 0.1 it completes on the third step.
        r.blend += std::abs(d);
        // No new transition is considered while a blend is running.
        if (r.blend + kSlack < r.blendDuration) return;
        r.state = r.next;
        r.time = r.nextTime;
        r.next = -1;
        // The exit time tests below must measure the state just entered, so they get its step and
        // not that of the state left.
        c0 = n0;
        c1 = n1;
    }

    const AnimController::State& s = L.states[r.state];
    auto tryList = [&](const std::vector<int>& list, bool any) {
        for (int ti : list) {
            const AnimController::Transition& t = L.transitions[ti];
            // Without this a lasting condition on an any-state transition would restart its target
            // again and again.
            if (any && !t.canTransitionToSelf && t.to == r.state) continue;
            if (t.hasExitTime && !exitReached(s, c0, c1, t.exitTime)) continue;
            if (!conditionsHold(t)) continue;
            // The first transition that passes wins, so the order of the list is the priority, and
            // only its triggers are spent.
            fire(r, t);
            return true;
        }
        return false;
    };
    // Transitions from any state come before those of the current state.
    if (!tryList(L.fromAny, true)) tryList(L.fromState[r.state], false);
}

void Animator::advance(float dt) {
    if (!ensureLoaded()) return;
    const float d = dt * speed;
    // Speed 0 freezes blends and transitions along with the times, so a trigger set meanwhile
    // waits.
    if (d == 0 || !std::isfinite(d)) return;
    const std::shared_ptr<const AnimController> keep = ctrl_;  // an event may swap the controller
    for (size_t li = 0; li < keep->layers.size(); ++li) {
        stepLayer(li, d);
        // The remaining layer indexes belong to the old controller, so a swap ends this frame's
        // advance.
        if (ctrl_ != keep || !isActiveAndEnabled()) return;
    }
}

// ---- posing

bool Animator::posesRig() {
    if (!ctrl_ || ctrl_->motions.empty()) return false;
    // Looked up once per enable, and finding no Rig is remembered too.
    if (!rigLooked_) {
        rig_ = getComponent<Rig>();
        rigLooked_ = true;
    }
    const Rig* r = rig_.get();
    return r && r->bound();
}

void Animator::pose() {
    if (!posesRig()) return;
    Rig& rig = *rig_;
    // Built up from rest each frame, so nothing accumulates from the last one.
    pose_.rest();
    for (size_t li = 0; li < runs_.size(); ++li) {
        const AnimController::Layer& L = ctrl_->layers[li];
        const Run& r = runs_[li];
        const float lw = li == 0 ? 1.0f : r.weight;
        if (!(lw > 0)) continue;
        // Share of the incoming state: 0.1 s into a 0.25 s blend gives 0.4, leaving 0.6 for the
        // state being left.
        const float into =
            r.next >= 0 && r.blendDuration > 0 ? std::clamp(r.blend / r.blendDuration, 0.0f, 1.0f) : 0.0f;
        layerPose_.clear();
        layerPose_.add(*ctrl_, L.states[r.state], values_, r.time, 1 - into);
        if (r.next >= 0) layerPose_.add(*ctrl_, L.states[r.next], values_, r.nextTime, into);
        const float covered = layerPose_.weight;  // states without clips leave the rest to what is below
        if (!(covered > 0)) continue;
        layerPose_.normalize();
        // A layer at weight 0.5 whose clips cover 0.4 is mixed in at 0.2, over the layers before
        // it.
        pose_.mix(layerPose_, lw * covered, L.mask);
    }
    const float k = rig.scale();
    for (int b = 0; b < Rig::kBones; ++b) {
        Object* o = rig.bone(b);
        if (!o) continue;
        // The pose is relative to rest and replaces the bone's local transform, so changes made to
        // it since the last pose, such as by IK, do not build up. Offsets are scaled to the rig's
        // size.
        o->setLocalRotation(rig.restRotation(b) * pose_.rot[b]);
        o->setLocalPosition(rig.restPosition(b) + pose_.off[b] * k);
    }
}

// ---- inverse kinematics

void Animator::runIK() {
    if (!ensureLoaded()) return;
    // Goals hold for one pass: whatever onIK does not set this frame falls back to the body's own pose.
    const Vec3 p = object().position();
    const Quat q = object().rotation();
    for (Goal& g : goals_) g = Goal{p, q, 0, 0};
    lookAt_ = p;
    lookAtWeight_[0] = 0;
    const std::shared_ptr<const AnimController> keep = ctrl_;
    Object& o = object();
    // Opens the goal setters, which acceptIK refuses at other times.
    inIK_ = true;
    for (size_t li = 0; li < keep->layers.size() && inIK_; ++li) {
        if (!keep->layers[li].ikPass) continue;
        // By index, since onIK may add components and move the list.
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            if (!(c->classInfo().hooks & kHookIK) || !c->started() || !c->isActiveAndEnabled()) continue;
            c->onIK(static_cast<int>(li));
            if (!inIK_ || !isActiveAndEnabled()) break;
        }
    }
    // Has to be read before the flag is cleared: a disable during onIK lowers it and must prevent
    // the solve.
    const bool solve = inIK_ && isActiveAndEnabled();
    inIK_ = false;
    // Limbs are solved once, after all layers, so for the same goal a later onIK call overrides an
    // earlier one.
    if (solve && posesRig()) solveLimbs(*rig_);
}

void Animator::solveLimbs(Rig& rig) {
    struct Limb {
        IKGoal goal;
        int upper, middle, end;
        Vec3 hint;  // where the middle joint points, in the character's space
    };
    // Elbows point towards -z, downwards and away from the body's middle, knees towards +z.
    static constexpr Limb kLimbs[] = {
        {IKGoal::LeftHand, Rig::LeftUpperArm, Rig::LeftForearm, Rig::LeftHand, {-0.3f, -0.4f, -1}},
        {IKGoal::RightHand, Rig::RightUpperArm, Rig::RightForearm, Rig::RightHand, {0.3f, -0.4f, -1}},
        {IKGoal::LeftFoot, Rig::LeftThigh, Rig::LeftShin, Rig::LeftFoot, {0, 0, 1}},
        {IKGoal::RightFoot, Rig::RightThigh, Rig::RightShin, Rig::RightFoot, {0, 0, 1}},
    };
    const Quat body = object().rotation();
    for (const Limb& l : kLimbs) {
        const Goal& g = goals_[idx(l.goal)];
        // A limb nobody gave a weight this frame keeps its animated pose.
        if (!(g.posWeight > 0) && !(g.rotWeight > 0)) continue;
        Object* u = rig.bone(l.upper);
        Object* m = rig.bone(l.middle);
        Object* e = rig.bone(l.end);
        if (!u || !m || !e) continue;
        // The hint is turned by the body's rotation, so elbows and knees follow the way the
        // character faces.
        LimbIK::solve(*u, *m, *e, g.pos, g.posWeight, body * l.hint, g.rot, g.rotWeight);
    }
}

// One warning per animator covers all the setters, whichever was called first.
bool Animator::acceptIK(const char* what) {
    if (inIK_) return true;
    if (!warnedIK_) {
        warnedIK_ = true;
        Log::warning(where() + ": " + what + " outside the IK pass is ignored (set goals in onIK)");
    }
    return false;
}

// A position alone moves nothing: weights start each pass at 0, so setIKPositionWeight must be
// called in the same pass.
void Animator::setIKPosition(IKGoal g, Vec3 p) {
    if (acceptIK("setIKPosition")) goals_[idx(g)].pos = p;
}
void Animator::setIKPositionWeight(IKGoal g, float w) {
    if (acceptIK("setIKPositionWeight")) goals_[idx(g)].posWeight = std::clamp(w, 0.0f, 1.0f);
}
void Animator::setIKRotation(IKGoal g, Quat q) {
    if (acceptIK("setIKRotation")) goals_[idx(g)].rot = q;
}
void Animator::setIKRotationWeight(IKGoal g, float w) {
    if (acceptIK("setIKRotationWeight")) goals_[idx(g)].rotWeight = std::clamp(w, 0.0f, 1.0f);
}
void Animator::setLookAtPosition(Vec3 p) {
    if (acceptIK("setLookAtPosition")) lookAt_ = p;
}
void Animator::setLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
    if (!acceptIK("setLookAtWeight")) return;
    const float w[5] = {weight, body, head, eyes, clamp};
    // Each weight is limited to 0 to 1 on its own, in the order of the parameters.
    for (int i = 0; i < 5; ++i) lookAtWeight_[i] = std::clamp(w[i], 0.0f, 1.0f);
}

SKY_REGISTER(Animator)

}  // namespace sky
