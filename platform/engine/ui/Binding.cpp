/*
 * Turns a bound operation, written as text or made in code, into a call of a reflected method.
 * BindingList::run() parses the texts when they differ from the last ones, then runs the parsed
 * bindings and the added ones in order. Binding::run() resolves the target to a handle, finds the
 * method, fits the argument and calls it. A step that fails goes through fail(), and parse()
 * stores its error for run() to report. Once resolved, kind_ is Component or Object and says which
 * handle to read.
 */
#include "platform/engine/ui/Binding.h"

#include <charconv>
#include <cmath>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"

namespace sky {

namespace {

// Strips spaces and tabs but not line breaks. The result is a view into the caller's text and must
// not outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Compares ASCII ranges directly, so the locale has no say: "setVolume2" passes, "2x" and an empty
// name do not.
bool isIdentifier(std::string_view s) {
    if (s.empty() || (s.front() >= '0' && s.front() <= '9')) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Tries the forms from strictest to loosest, and the order decides the type: "1" becomes an
// integer, while "1.0" stops the integer parse at the dot and becomes a float. Empty text is a
// none value, not an error. On failure `why` is set and `out` is left alone.
bool parseArg(std::string_view a, Value& out, std::string& why) {
    a = trim(a);
    if (a.empty()) {
        out = Value();
        return true;
    }
    if (a == "true" || a == "false") {
        out = Value(a == "true");
        return true;
    }
    if (a.front() == '"') {
        std::string s;
        for (size_t i = 1; i < a.size(); ++i) {
            char c = a[i];
            // A backslash takes the next character as it stands, so \" gives a quote and \n gives
            // the letter n.
            if (c == '\\' && i + 1 < a.size()) {
                s += a[++i];
            } else if (c == '"') {
                // The closing quote must be the last character: "a" followed by more text falls
                // out to the error below.
                if (i + 1 != a.size()) break;
                out = Value(std::move(s));
                return true;
            } else {
                s += c;
            }
        }
        why = "bad string argument " + std::string(a) + " (one \"string\", with \\\" and \\\\)";
        return false;
    }
    const char* end = a.data() + a.size();
    int64_t i = 0;
    // Both checks matter: r.ptr == end refuses trailing text such as "12px", and an integer too
    // big for 64 bits reports an error here and is then tried as a float.
    if (auto r = std::from_chars(a.data(), end, i); r.ec == std::errc() && r.ptr == end) {
        out = Value(i);
        return true;
    }
    double d = 0;
    // from_chars also reads "inf" and "nan"; isfinite keeps them out.
    if (auto r = std::from_chars(a.data(), end, d); r.ec == std::errc() && r.ptr == end && std::isfinite(d)) {
        out = Value(d);
        return true;
    }
    why =
        "bad argument '" + std::string(a) + "' (expected an integer, a number, true, false or a \"string\")";
    return false;
}

// The argument a method takes, from what the binding or the widget gives. A widget's own value (`dynamic`)
// is dropped for a method without argument and rounded for one that takes an integer.
bool fitArg(const TypeDesc* want, const Value& given, bool dynamic, Value& out, std::string& why) {
    using K = TypeDesc::Kind;
    // A method without argument still accepts written empty parentheses, since those give a none
    // value.
    if (!want) {
        if (!dynamic && !given.isNone()) {
            why = "takes no argument, given " + given.str();
            return false;
        }
        out = Value();
        return true;
    }
    auto wrong = [&](const char* kind) {
        why = std::string("takes ") + kind + ", given " + (given.isNone() ? "none" : given.str());
        return false;
    };
    switch (want->kind) {
        case K::Int:
            if (given.kind() == Value::Kind::Int) {
                out = given;
                return true;
            }
            // A slider at 2.5 passes 3, as llround rounds halves away from zero. A written (2.5)
            // is refused, because there the author's number would be silently changed.
            if (dynamic && given.kind() == Value::Kind::Float) {
                out = Value(static_cast<int64_t>(std::llround(given.asFloat())));
                return true;
            }
            return wrong("an integer");
        case K::Float:
            if (!given.isNumber()) return wrong("a number");
            // Integers are accepted too and widened, so (1) works for a method that takes a float.
            out = Value(given.asFloat());
            return true;
        case K::Bool:
            if (given.kind() != Value::Kind::Bool) return wrong("true or false");
            out = given;
            return true;
        case K::String:
            if (given.kind() != Value::Kind::String) return wrong("a string");
            out = given;
            return true;
        default:
            why = "takes " + want->name() + ", which a binding cannot pass";
            return false;
    }
}

}  // namespace

Binding::Binding(Handle<Component> target, std::string method, Value arg)
    : kind_(Target::Component),
      method_(std::move(method)),
      arg_(std::move(arg)),
      resolved_(true),
      comp_(target) {
    // A none argument counts as no argument list, so the widget's own value is passed instead. In
    // the text form, by contrast, "()" sets hasArgs_ and keeps that value out.
    hasArgs_ = !arg_.isNone();
    // The description is made now, while the target can still be named; messages use it after the
    // target is gone.
    Component* c = comp_.get();
    text_ = (c ? c->classInfo().name + " on " + c->object().path() : std::string("(none)")) + "." + method_;
    if (hasArgs_) text_ += "(" + arg_.str() + ")";
}

Binding::Binding(Handle<Object> target, std::string method, Value arg)
    : kind_(Target::Object), method_(std::move(method)), arg_(std::move(arg)), resolved_(true), obj_(target) {
    hasArgs_ = !arg_.isNone();
    Object* o = obj_.get();
    text_ = (o ? o->path() : std::string("(none)")) + "." + method_;
    if (hasArgs_) text_ += "(" + arg_.str() + ")";
}

Binding Binding::parse(std::string_view text) {
    Binding b;
    b.text_ = std::string(text);
    std::string_view s = trim(text);
    std::string_view head = s;
    // The first '(' ends the head, so dots and parentheses inside a string argument do not disturb
    // the search for the method.
    if (size_t open = s.find('('); open != std::string_view::npos) {
        if (s.back() != ')') {
            b.error_ = "expected ')' at the end";
            return b;
        }
        head = s.substr(0, open);
        b.hasArgs_ = true;
        if (!parseArg(s.substr(open + 1, s.size() - open - 2), b.arg_, b.error_)) return b;
    }
    // The last dot separates the method, which lets a path hold dots: "~/...SetActive" splits into
    // "~/.." and "SetActive".
    size_t dot = head.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        b.error_ = "expected TARGET.method, e.g. \"#id.method\"";
        return b;
    }
    std::string_view target = trim(head.substr(0, dot));
    std::string_view method = trim(head.substr(dot + 1));
    if (!isIdentifier(method)) {
        b.error_ = "bad method name '" + std::string(method) + "'";
        return b;
    }
    // A lone "#" or "/" names nothing and ends up as a bad target. The prefix stays in target_,
    // and resolve() strips it where needed.
    if (target.size() > 1 && target[0] == '#') {
        b.kind_ = Target::Id;
    } else if (target.size() > 1 && target[0] == '/') {
        b.kind_ = Target::Path;
    } else if (target == "~" || target.substr(0, 2) == "~/") {
        b.kind_ = Target::Relative;
    } else {
        b.error_ =
            "bad target '" + std::string(target) + "' (expected \"#id\", \"/Path\", \"~\" or \"~/Child\")";
        return b;
    }
    b.target_ = std::string(target);
    b.method_ = std::string(method);
    return b;
}

// Replaces a written target by a handle and changes kind_ to match. On failure neither changes and
// resolved_ stays false, so the next run looks again.
bool Binding::resolve(const Component& widget, std::string& why) {
    switch (kind_) {
        case Target::Component:
        case Target::Object:
            return true;
        case Target::Id: {
            Base* b = widget.scene().findId(std::string_view(target_).substr(1));
            // An id may name a component or an object. dynamic_cast of null gives null, so an
            // unknown id reaches the last branch.
            if (auto* c = dynamic_cast<Component*>(b)) {
                comp_ = c;
                kind_ = Target::Component;
            } else if (auto* o = dynamic_cast<Object*>(b)) {
                obj_ = o;
                kind_ = Target::Object;
            } else {
                why = "no object or component with id '" + target_.substr(1) + "' in the scene";
                return false;
            }
            break;
        }
        case Target::Path: {
            Object* o = widget.scene().find(target_, true);
            if (!o) {
                why = "no object at '" + target_ + "'";
                return false;
            }
            obj_ = o;
            kind_ = Target::Object;
            break;
        }
        case Target::Relative: {
            Object* o = &widget.object();
            std::string_view rest = std::string_view(target_).substr(1);
            // Each turn starts with `rest` at a '/' and takes one step. "~/Panel/.." goes to the
            // child Panel, then to its parent, back at the widget's object; plain "~" takes no
            // step. A missing child or parent ends the walk with null.
            while (o && !rest.empty()) {
                rest.remove_prefix(1);  // the '/'
                size_t slash = rest.find('/');
                std::string_view part = rest.substr(0, slash);
                o = part == ".." ? o->parent() : o->findChild(part);
                rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
            }
            if (!o) {
                why = "no object at '" + target_ + "' from " + widget.object().path();
                return false;
            }
            obj_ = o;
            kind_ = Target::Object;
            break;
        }
    }
    resolved_ = true;
    return true;
}

bool Binding::fail(const Component& widget, const char* event, size_t index, const std::string& why) {
    // Just the message is limited to once. run() still tries each time, so a target that appears
    // later is found.
    if (reported_) return false;
    reported_ = true;
    Log::error(widget.classInfo().name + " on " + widget.object().path() + ": " + event + "[" +
               std::to_string(index) + "] \"" + text_ + "\": " + why);
    return false;
}

bool Binding::run(const Component& widget, const char* event, size_t index, const Value& value) {
    if (!error_.empty()) return fail(widget, event, index, error_);
    std::string why;
    if (!resolved_ && !resolve(widget, why)) return fail(widget, event, index, why);

    Component* comp = nullptr;
    Object* obj = nullptr;
    if (kind_ == Target::Component) {
        comp = comp_.get();
        if (comp) obj = &comp->object();
    } else {
        obj = obj_.get();
    }
    // A component handle that has gone null leaves obj null as well, so this one test covers both
    // kinds of target.
    if (!obj || obj->destroyed()) return fail(widget, event, index, "its target was destroyed");

    const Value& given = hasArgs_ ? arg_ : value;
    const MethodInfo* m = nullptr;
    Component* on = comp;
    if (comp) {
        m = comp->classInfo().method(method_);
    } else {
        // For an object target the first component with a method of that name gets the call, and
        // later ones are not asked.
        for (const auto& c : obj->components())
            if ((m = c->classInfo().method(method_))) {
                on = c.get();
                break;
            }
    }
    if (m) {
        Value arg;
        // Without an argument list the value comes from the widget, and fitArg() may then drop or
        // round it.
        if (!fitArg(m->arg, given, !hasArgs_, arg, why))
            return fail(widget, event, index, method_ + " " + why);
        m->call(on, arg);
        return true;
    }
    // What every object offers beside its components' methods.
    if (method_ == "SetActive") {
        // Reached when no method of that name was found, so a component's own SetActive goes
        // first. Numbers are not converted: SetActive(1) is refused.
        if (given.kind() != Value::Kind::Bool)
            return fail(widget, event, index, "SetActive takes true or false, given " + given.str());
        obj->setActive(given.asBool());
        return true;
    }
    return fail(widget, event, index,
                comp ? comp->classInfo().name + " has no method '" + method_ + "'"
                     : "no component of " + obj->path() + " has a method '" + method_ + "'");
}

// While run() walks added_, a push could reallocate it under the binding being called, so new ones
// wait in the other list.
void BindingList::add(Binding b) {
    (running_ ? addedWhileRunning_ : added_).push_back(std::move(b));
}

void BindingList::clearAdded() {
    if (running_) {
        Log::error("bindings cleared while they run; ignored");
        return;
    }
    added_.clear();
}

int BindingList::run(const Component& widget, const char* event, const std::vector<std::string>& texts,
                     const Value& value) {
    if (running_) {
        // A binding that fires its own widget again would loop for ever.
        Log::error(widget.classInfo().name + " on " + widget.object().path() + ": " + event +
                   " ran again from one of its own bindings; ignored");
        return 0;
    }
    if (parsedFrom_ != texts) {
        // Parsing makes new bindings, so after a change of text the targets are looked up afresh
        // and errors can be reported once more.
        parsedFrom_ = texts;
        parsed_.clear();
        for (const std::string& t : texts) parsed_.push_back(Binding::parse(t));
    }
    running_ = true;
    int ran = 0;
    for (size_t i = 0; i < parsed_.size(); ++i) ran += parsed_[i].run(widget, event, i, value);
    // Numbering goes on from the texts: with two of them, the first added binding is reported as
    // index 2.
    for (size_t i = 0; i < added_.size(); ++i) ran += added_[i].run(widget, event, parsed_.size() + i, value);
    running_ = false;
    // The waiting bindings join only now, so they first run at the next event.
    for (Binding& b : addedWhileRunning_) added_.push_back(std::move(b));
    addedWhileRunning_.clear();
    return ran;
}

}  // namespace sky
