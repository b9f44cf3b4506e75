/*
 * Runs one line of text as a command against the live engine and answers with a reply that is done
 * or failed. `execute` cuts off the first word and hands the trimmed rest to a handler, which
 * splits or evaluates its own arguments through the parser and path helpers and then acts on the
 * engine, input, preferences or UI. Handlers that need time to pass go through `runFrames`, which
 * steps the engine by the console's own frame time. Added commands, log sources and fresh-run
 * hooks live in one static registry that all consoles share.
 */
#include "platform/console/Console.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>

#include "platform/console/ConsoleHelp.h"
#include "platform/console/ConsoleParser.h"
#include "platform/console/ConsolePath.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/UiSystem.h"

namespace sky {

namespace {

namespace fs = std::filesystem;
using Reply = Console::Reply;
using Words = std::vector<ConsoleParser::Word>;

// A runaway `frames` or `wait` would look like a hang; nothing a script needs comes near this.
constexpr int64_t kMaxFrames = 10'000'000;

// `clear` may be empty: such a source can still be read by `expect`, but it gets no `.clear`
// command and `freshRun` passes over it.
struct LogSource {
    Console::LogLines lines;
    std::function<void()> clear;
};

// `std::less<>` lets both maps be searched with a `string_view` directly, without building a
// string for each lookup.
struct Extensions {
    std::map<std::string, Console::Command, std::less<>> commands;
    std::map<std::string, LogSource, std::less<>> logs;
    std::vector<std::function<void()>> freshRunHooks;
};
// Built on first use, so code in another source file can register a command during its own static
// initialisation without depending on the order in which files are initialised.
Extensions& registry() {
    static Extensions r;
    return r;
}

// ---- argument helpers

bool words(std::string_view args, Words& out, std::string& error) {
    return ConsoleParser::splitWords(args, out, error);
}

// Uses the same evaluation as the values of `set` and `expect`, then insists on a number. On
// failure `out` keeps its old value and `error` says why.
bool number(std::string_view text, double& out, std::string& error) {
    Value v;
    if (!ConsolePath::evaluate(text, v, error)) return false;
    if (!v.isNumber()) {
        error = "expected a number, found " + ConsoleParser::format(v);
        return false;
    }
    out = v.asFloat();
    return true;
}

// Stricter than `number`: the kind itself must be Int, so another kind of number is refused even
// when its value is whole, rather than being rounded.
bool integer(std::string_view text, int64_t& out, std::string& error) {
    Value v;
    if (!ConsolePath::evaluate(text, v, error)) return false;
    if (v.kind() != Value::Kind::Int) {
        error = "expected an integer, found " + ConsoleParser::format(v);
        return false;
    }
    out = v.asInt();
    return true;
}

Reply usage(const char* u) {
    return Reply::fail(std::string("usage: ") + u);
}

// ---- comparisons of `expect`

bool isVector(const Value& v) {
    return v.kind() == Value::Kind::Vec2 || v.kind() == Value::Kind::Vec3 || v.kind() == Value::Kind::Vec4;
}

// Pads with zeros to four components and reports in `n` how many are real, so `near` loops over
// just those. Every kind other than Vec2 and Vec3 lands in the default case, so callers check
// `isVector` first.
Vec4 asVec4(const Value& v, int& n) {
    switch (v.kind()) {
        case Value::Kind::Vec2:
            n = 2;
            return Vec4(v.asVec2(), 0, 0);
        case Value::Kind::Vec3:
            n = 3;
            return Vec4(v.asVec3(), 0);
        default:
            n = 4;
            return v.asVec4();
    }
}

// As a script means it: numbers by value (a float field against a literal at float precision), a component
// the same as its object, lists element by element, a reference to something gone the same as none.
bool same(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        // Two integers are compared exactly; as doubles, 9007199254740993 and 9007199254740992
        // would come out equal.
        if (a.kind() == Value::Kind::Int && b.kind() == Value::Kind::Int) return a.asInt() == b.asInt();
        // A float field set to 0.1 reads back as about 0.1000000015, which is not the double 0.1.
        // Narrowing both sides to float makes them equal again.
        return a.asFloat() == b.asFloat() ||
               static_cast<float>(a.asFloat()) == static_cast<float>(b.asFloat());
    }
    // Only references with a live target on both sides are handled here; the others fall to the
    // plain comparison at the end.
    if (a.kind() == Value::Kind::Ref && b.kind() == Value::Kind::Ref && a.target() && b.target()) {
        Base* x = a.target();
        Base* y = b.target();
        if (x == y) return true;
        // Two different components of one object stay different: the object stands in for a
        // component only when exactly one side is a component.
        auto objectOf = [](Base* t) -> Base* {
            auto* c = dynamic_cast<Component*>(t);
            return c ? &c->object() : t;
        };
        // One side a component, the other its object.
        return (dynamic_cast<Component*>(x) == nullptr) != (dynamic_cast<Component*>(y) == nullptr) &&
               objectOf(x) == objectOf(y);
    }
    if (a.kind() == Value::Kind::List && b.kind() == Value::Kind::List) {
        // Lengths go first, since the loop below indexes both lists with one counter.
        if (a.asList().size() != b.asList().size()) return false;
        for (size_t i = 0; i < a.asList().size(); ++i)
            if (!same(a.asList()[i], b.asList()[i])) return false;
        return true;
    }
    return a == b;
}

// Returns false both for values too far apart and for values it cannot compare, but fills `error`
// only for the second. `expect` tells the two apart by that, so `error` has to be empty on entry.
bool near(const Value& a, const Value& b, double tol, std::string& error) {
    if (a.isNumber() && b.isNumber()) return std::fabs(a.asFloat() - b.asFloat()) <= tol;
    if (isVector(a) && isVector(b) && a.kind() == b.kind()) {
        int n = 0;
        Vec4 x = asVec4(a, n), y = asVec4(b, n);
        // Each component is checked on its own: a tolerance of 0.5 accepts (0.4, 0.4) against (0,
        // 0), although the points are about 0.57 apart.
        for (int i = 0; i < n; ++i)
            if (std::fabs(double(x[i]) - double(y[i])) > tol) return false;
        return true;
    }
    error = std::string("~= compares numbers or vectors of one size, found ") + Value::kindName(a.kind()) +
            " and " + Value::kindName(b.kind());
    return false;
}

const char* const kOps = "==, !=, <, <=, >, >=, ~=, contains, !contains";

// Searches the log line by line, so the text has to fit within a single line to be found. A failed
// `contains` quotes the end of the log, a failed `!contains` the first line that matched.
Reply expectLog(std::string_view source, std::string_view op, std::string_view rhs) {
    const Extensions& reg = registry();
    std::vector<std::string> lines;
    if (source == "log") {
        lines = Log::lines();
    } else if (auto it = reg.logs.find(source); it != reg.logs.end()) {
        lines = it->second.lines();
    } else {
        return Reply::fail(std::string(source == "ads" ? "the ad service's" : "the analytics") +
                           " log is not available yet");
    }
    Value text;
    std::string err;
    if (!ConsolePath::evaluate(rhs, text, err)) return Reply::fail(err);
    if (text.kind() != Value::Kind::String) return Reply::fail("expected \"TEXT\" after " + std::string(op));
    const std::string& t = text.asString();
    const std::string what = source == "log" ? "the log" : "the " + std::string(source) + " log";
    const std::string* hit = nullptr;
    for (const std::string& l : lines)
        if (l.find(t) != std::string::npos) {
            hit = &l;
            break;
        }
    if (op == "contains" && !hit) {
        std::string tail;
        size_t from = lines.size() > 5 ? lines.size() - 5 : 0;
        for (size_t i = from; i < lines.size(); ++i) tail += "\n    " + lines[i];
        return Reply::fail("no line of " + what + " holds " + text.str() + " (" +
                           std::to_string(lines.size()) + " lines" +
                           (lines.empty() ? ")" : "; the last:" + tail + ")"));
    }
    if (op == "!contains" && hit) return Reply::fail(what + " holds " + text.str() + ": " + *hit);
    return Reply::done();
}

// `ads` and `analytics` count even while nothing has registered them, so `expectLog` can answer
// that the log is not available yet instead of the name being read as a path.
bool isLogSource(std::string_view name) {
    return name == "log" || name == "ads" || name == "analytics" || registry().logs.count(name);
}

Reply expect(Console&, std::string_view args) {
    Words w;
    std::string err;
    if (!words(args, w, err)) return Reply::fail(err);
    if (w.size() < 3) return usage("expect PATH OP VALUE");
    std::string_view lhsText = w[0].text, op = w[1].text;
    // The value is the raw rest of the line, not just the third word, so an expression written
    // with spaces stays whole.
    std::string_view rhs = args.substr(w[2].begin);
    if ((op == "contains" || op == "!contains") && isLogSource(lhsText)) return expectLog(lhsText, op, rhs);

    // Used when `~=` comes without `+-`: 1.00005 then matches 1, and 1.001 does not.
    double tol = 1e-4;
    if (op == "~=") {
        // Starts at word 3 because the value takes at least word 2. In `expect a.b ~= 1 +- 0.5`
        // the `+-` is word 3, the tolerance is read from word 4 on, and `rhs` is cut back to `1`.
        for (size_t i = 3; i < w.size(); ++i)
            if (w[i].text == "+-") {
                if (i + 1 >= w.size()) return usage("expect PATH ~= VALUE +- TOLERANCE");
                if (!number(args.substr(w[i + 1].begin), tol, err)) return Reply::fail("tolerance: " + err);
                if (tol < 0) return Reply::fail("the tolerance is 0 or more");
                rhs = ConsoleParser::trim(args.substr(w[2].begin, w[i].begin - w[2].begin));
                break;
            }
    }
    ConsoleParser::Path path;
    Value a, b;
    if (!ConsoleParser::parsePath(lhsText, path, err) || !ConsolePath::get(path, a, err))
        return Reply::fail(err);
    if (!ConsolePath::evaluate(rhs, b, err)) return Reply::fail(err);

    const std::string found = ", found " + ConsoleParser::format(a);
    const std::string want = ConsoleParser::format(b);
    if (op == "==") return same(a, b) ? Reply::done() : Reply::fail("expected " + want + found);
    if (op == "!=") return !same(a, b) ? Reply::done() : Reply::fail("expected != " + want + found);
    if (op == "<" || op == "<=" || op == ">" || op == ">=") {
        if (!a.isNumber() || !b.isNumber())
            return Reply::fail(std::string(op) + " compares numbers, found " + Value::kindName(a.kind()) +
                               " and " + Value::kindName(b.kind()));
        bool ints = a.kind() == Value::Kind::Int && b.kind() == Value::Kind::Int;
        // A three-way result of -1, 0 or 1, so that one value serves all four operators. For 2
        // against 5 it is -1, and `<` and `<=` pass.
        int c = ints ? (a.asInt() < b.asInt() ? -1 : a.asInt() > b.asInt())
                     : (a.asFloat() < b.asFloat() ? -1 : a.asFloat() > b.asFloat());
        bool ok = op == "<" ? c < 0 : op == "<=" ? c <= 0 : op == ">" ? c > 0 : c >= 0;
        return ok ? Reply::done() : Reply::fail("expected " + std::string(op) + " " + want + found);
    }
    if (op == "~=") {
        if (near(a, b, tol, err)) return Reply::done();
        if (!err.empty()) return Reply::fail(err);
        return Reply::fail("expected " + want + " +- " + ConsoleParser::format(Value(tol)) + found);
    }
    if (op == "contains" || op == "!contains") {
        bool has = false;
        if (a.kind() == Value::Kind::String && b.kind() == Value::Kind::String) {
            has = a.asString().find(b.asString()) != std::string::npos;
        } else if (a.kind() == Value::Kind::List) {
            // Elements are matched with `same`, so a list of components also contains the object
            // that one of them sits on.
            for (const Value& e : a.asList()) has = has || same(e, b);
        } else {
            return Reply::fail(std::string(op) + " looks in strings, lists and logs, found " +
                               Value::kindName(a.kind()));
        }
        // One test serves both operators: `contains` needs `has` to be true, `!contains` needs it
        // to be false.
        if (has == (op == "contains")) return Reply::done();
        return Reply::fail(
            std::string(op == "contains" ? "expected to contain " : "expected not to contain ") + want +
            found);
    }
    return Reply::fail("unknown comparison '" + std::string(op) + "' (" + kOps + ")");
}

// ---- the built-in commands

Reply load(Console& c, std::string_view args) {
    Words w;
    std::string err, name;
    if (!words(args, w, err)) return Reply::fail(err);
    if (w.size() != 1) return usage("load SCENE");
    if (!ConsoleParser::unquote(w[0].text, name, err)) return Reply::fail(err);
    if (!Engine::loadSceneNow(name, &err)) return Reply::fail("scene not loaded: " + err);
    // Runs a frame before replying, so the next line of a script meets a scene that has already
    // been stepped once.
    c.runFrames(1);
    return Reply::done();
}

Reply frames(Console& c, std::string_view args) {
    // A bare `frames` runs one frame; an explicit 0 is accepted and runs none.
    int64_t n = 1;
    std::string err;
    if (!args.empty() && !integer(args, n, err)) return Reply::fail(err);
    if (n < 0 || n > kMaxFrames) return Reply::fail("frames: 0 to " + std::to_string(kMaxFrames));
    c.runFrames(n);
    return Reply::done();
}

Reply wait(Console& c, std::string_view args) {
    double s = 0;
    std::string err;
    if (args.empty()) return usage("wait SECONDS");
    if (!number(args, s, err)) return Reply::fail(err);
    if (s < 0) return Reply::fail("wait: the time is 0 or more");
    // Checked before the loop begins. At a frame time of 0.02 the limit of ten million frames is
    // 200000 seconds, and a longer wait is refused at once.
    if (s / c.frameTime() > double(kMaxFrames))
        return Reply::fail("wait: that is more than 10 million frames");
    // Follows the engine's unscaled clock instead of counting frames, and stops at the first frame
    // that reaches the target. If each frame adds 0.02, a wait of 0.05 takes three. The small
    // margin in the loop keeps rounding error from costing an extra frame.
    const double end = Time::unscaledTimeExact() + s;
    while (Time::unscaledTimeExact() < end - 1e-9) c.runFrames(1);
    return Reply::done();
}

Reply frametime(Console& c, std::string_view args) {
    double s = 0;
    std::string err;
    if (args.empty()) return usage("frametime SECONDS");
    if (!number(args, s, err)) return Reply::fail(err);
    // Written as `!(s > 0)` so that NaN, which fails every ordered comparison, is refused together
    // with zero and negative times.
    if (!(s > 0) || s > 10) return Reply::fail("frametime: more than 0 and at most 10 seconds");
    c.setFrameTime(s);
    return Reply::done();
}

Reply set(Console&, std::string_view args) {
    // The first = outside quotes and brackets splits the path from the value.
    size_t eq = std::string_view::npos;
    // Counts open brackets: in `f(a=1).x = 2` the first `=` sits at depth 1 and is passed over,
    // and the one before `2` splits the line.
    int depth = 0;
    for (size_t i = 0; i < args.size() && eq == std::string_view::npos; ++i) {
        char ch = args[i];
        if (ch == '"') {
            // Skips to the closing quote. A backslash also steps over the character behind it, so
            // an escaped quote does not end the string early.
            for (++i; i < args.size() && args[i] != '"'; ++i)
                if (args[i] == '\\') ++i;
        } else if (ch == '(' || ch == '[') {
            ++depth;
        } else if (ch == ')' || ch == ']') {
            --depth;
        } else if (ch == '=' && depth == 0) {
            eq = i;
        }
    }
    if (eq == std::string_view::npos || ConsoleParser::trim(args.substr(eq + 1)).empty())
        return usage("set PATH = VALUE");
    ConsoleParser::Path path;
    Value v;
    std::string err;
    // The path is parsed and the value evaluated before anything is written, so a mistake in
    // either half leaves the target unchanged.
    if (!ConsoleParser::parsePath(args.substr(0, eq), path, err)) return Reply::fail(err);
    if (!ConsolePath::evaluate(args.substr(eq + 1), v, err)) return Reply::fail(err);
    if (!ConsolePath::set(path, v, err)) return Reply::fail(err);
    return Reply::done();
}

Reply call(Console&, std::string_view args) {
    ConsoleParser::Path path;
    Value result;
    std::string err;
    if (args.empty()) return usage("call PATH.METHOD(ARGS)");
    if (!ConsoleParser::parsePath(args, path, err)) return Reply::fail(err);
    if (!ConsolePath::call(path, result, err)) return Reply::fail(err);
    // A method that returns nothing gives an empty reply rather than the printed form of none.
    return Reply::done(result.isNone() ? "" : ConsoleParser::format(result));
}

Reply get(Console&, std::string_view args) {
    ConsoleParser::Path path;
    Value v;
    std::string err;
    if (args.empty()) return usage("get PATH");
    if (!ConsoleParser::parsePath(args, path, err) || !ConsolePath::get(path, v, err))
        return Reply::fail(err);
    return Reply::done(ConsoleParser::format(v));
}

Reply logClear(Console&, std::string_view args) {
    if (!args.empty()) return usage("log.clear");
    Log::clear();
    return Reply::done();
}

// NAME [down|up]: a button, key or pointer switch.
bool upDown(std::string_view word, bool& down) {
    // Any other word returns false and leaves `down` as it was; the handlers then answer with
    // their usage text.
    if (word == "down")
        down = true;
    else if (word == "up")
        down = false;
    else
        return false;
    return true;
}

bool inputName(std::string_view word, std::string& out, std::string& err) {
    return ConsoleParser::unquote(word, out, err);
}

Reply button(Console&, std::string_view args) {
    Words w;
    std::string err, name;
    bool down = false;
    if (!words(args, w, err)) return Reply::fail(err);
    if (w.size() != 2 || !upDown(w[1].text, down)) return usage("button NAME down|up");
    if (!inputName(w[0].text, name, err)) return Reply::fail(err);
    Input::setButton(name, down);
    return Reply::done();
}

Reply tap(Console&, std::string_view args) {
    Words w;
    std::string err, name;
    if (!words(args, w, err)) return Reply::fail(err);
    if (w.size() != 1) return usage("tap NAME");
    if (!inputName(w[0].text, name, err)) return Reply::fail(err);
    Input::tapButton(name);
    return Reply::done();
}

Reply axis(Console&, std::string_view args) {
    Words w;
    std::string err, name;
    double v = 0;
    if (!words(args, w, err)) return Reply::fail(err);
    // Unlike in `set`, the value has to be a single word, because exactly two words are accepted.
    if (w.size() != 2) return usage("axis NAME VALUE");
    if (!inputName(w[0].text, name, err) || !number(w[1].text, v, err)) return Reply::fail(err);
    Input::setAxis(name, static_cast<float>(v));
    return Reply::done();
}

bool keyOf(std::string_view word, Key& k, std::string& err) {
    // `Key::None` is the answer for an unknown name, so it cannot be used as a key by a script.
    k = Input::keyFromName(word);
    if (k != Key::None) return true;
    err = "unknown key '" + std::string(word) +
          "' (Space, Escape, Return, Shift, Tab, Left, Right, Up, Down, A to Z, 0 to 9)";
    return false;
}

Reply key(Console&, std::string_view args) {
    Words w;
    std::string err;
    bool down = false;
    Key k = Key::None;
    if (!words(args, w, err)) return Reply::fail(err);
    if (w.size() != 2 || !upDown(w[1].text, down)) return usage("key KEY down|up");
    if (!keyOf(w[0].text, k, err)) return Reply::fail(err);
    Input::setKey(k, down);
    return Reply::done();
}

Reply keytap(Console&, std::string_view args) {
    Words w;
    std::string err;
    Key k = Key::None;
    if (!words(args, w, err)) return Reply::fail(err);
    if (w.size() != 1) return usage("keytap KEY");
    if (!keyOf(w[0].text, k, err)) return Reply::fail(err);
    Input::tapKey(k);
    return Reply::done();
}

Reply pointer(Console&, std::string_view args) {
    Words w;
    std::string err;
    bool down = false;
    if (!words(args, w, err)) return Reply::fail(err);
    if (w.size() == 1 && upDown(w[0].text, down)) {
        Input::setPointer(down);
        return Reply::done();
    }
    if (w.size() == 3 && w[0].text == "move") {
        double dx = 0, dy = 0;
        if (!number(w[1].text, dx, err) || !number(w[2].text, dy, err)) return Reply::fail(err);
        Input::movePointer(Vec2(dx, dy));
        return Reply::done();
    }
    return usage("pointer down | pointer up | pointer move DX DY");
}

Reply click(Console&, std::string_view args) {
    std::string err;
    if (args.empty()) return usage("click PATH");
    Object* o = ConsolePath::object(args, err);
    if (!o) return Reply::fail(err);
    if (!o->activeInHierarchy()) return Reply::fail("not clickable: " + o->path() + " is inactive");
    // Calls the first component method reflected as `click` that takes no argument, and stops
    // there. This goes straight to the component without hit-testing, so something covering the
    // button does not matter; `touch PATH` presses through the UI instead.
    for (const auto& c : o->components())
        if (const MethodInfo* m = c->classInfo().method("click"); m && !m->arg) {
            m->call(c.get(), Value());
            return Reply::done();
        }
    return Reply::fail("not clickable: " + o->path() + " has no button");
}

// A finger at canvas coordinates of the 1920 x 1080 reference screen (origin top left), through the same
// hit-testing and routing as the window's pointers.
Reply touch(Console& c, std::string_view args) {
    constexpr const char* kUse =
        "touch down X Y [F] | touch move X Y [F] | touch up [F] | touch X Y | touch PATH";
    Scene* scene = Engine::scene();
    if (!scene) return Reply::fail("touch: no scene loaded");
    UiSystem& ui = scene->system<UiSystem>();
    const Vec2 screen = Canvas::kReference;
    Words w;
    std::string err;
    if (!words(args, w, err)) return Reply::fail(err);
    if (w.empty()) return usage(kUse);
    // Reads the words at `at` and `at + 1` without a bounds check, so callers test the word count
    // first.
    auto point = [&](size_t at, Vec2& p) {
        double x = 0, y = 0;
        if (!number(w[at].text, x, err) || !number(w[at + 1].text, y, err)) return false;
        if (!std::isfinite(x) || !std::isfinite(y)) {
            err = "touch: X and Y must be finite numbers";
            return false;
        }
        p = Vec2(static_cast<float>(x), static_cast<float>(y));
        return true;
    };
    // A missing word means finger 0 rather than an error, so a plain `touch up` lifts the finger
    // that a plain `touch down X Y` pressed.
    auto finger = [&](size_t at, int64_t& f) {
        f = 0;
        if (at >= w.size()) return true;
        if (!integer(w[at].text, f, err)) return false;
        if (f < 0 || f >= UiSystem::kMaxPointers) {
            err = "touch: finger 0 to " + std::to_string(UiSystem::kMaxPointers - 1);
            return false;
        }
        return true;
    };
    const std::string_view verb = w[0].text;
    Vec2 p{0, 0};
    int64_t f = 0;
    if (verb == "down" || verb == "move") {
        if (w.size() < 3 || w.size() > 4) return usage(kUse);
        if (!point(1, p) || !finger(3, f)) return Reply::fail(err);
        if (verb == "down") {
            // Presses and lifts of one finger have to alternate. A second press, or a move or lift
            // without a press, is refused here and does not reach the UI.
            if (ui.pointerHeld(f))
                return Reply::fail("touch: finger " + std::to_string(f) + " is already down");
            ui.pointerDown(f, p, screen);
        } else {
            if (!ui.pointerHeld(f)) return Reply::fail("touch: finger " + std::to_string(f) + " is not down");
            ui.pointerMove(f, p, screen);
        }
        return Reply::done();
    }
    if (verb == "up") {
        if (w.size() > 2) return usage(kUse);
        if (!finger(1, f)) return Reply::fail(err);
        if (!ui.pointerHeld(f)) return Reply::fail("touch: finger " + std::to_string(f) + " is not down");
        // Where it lifts: where it last was.
        ui.pointerUp(f, ui.pointerPosition(f), screen);
        return Reply::done();
    }
    // Two forms of tap: two words are a point, one word is an object that is pressed at the centre
    // of its rectangle. Corners (100, 200) and (300, 260) give (200, 230).
    if (w.size() == 2) {
        if (!point(0, p)) return Reply::fail(err);
    } else if (w.size() == 1) {
        Object* o = ConsolePath::object(args, err);
        if (!o) return Reply::fail(err);
        Vec2 tl, br;
        if (!UiSystem::screenRect(*o, screen, tl, br))
            return Reply::fail("touch: " + o->path() + " has no rectangle on a canvas");
        p = (tl + br) * 0.5f;
    } else {
        return usage(kUse);
    }
    // A tap borrows finger 0, so it cannot run while a script is holding that finger down.
    if (ui.pointerHeld(0)) return Reply::fail("touch: finger 0 is already down");
    ui.pointerDown(0, p, screen);
    // The frame between press and lift lets per-frame code see the finger held. `ui` belongs to
    // the scene from before this frame and must not be used after it, which is why the system is
    // fetched again below.
    c.runFrames(1);
    // The frame may have changed the scene; the finger lifts from whatever screen is there now.
    if (Scene* now = Engine::scene())
        if (UiSystem& after = now->system<UiSystem>(); after.pointerHeld(0)) after.pointerUp(0, p, screen);
    return Reply::done();
}

// PATH POINT: the point is a vector, or anything with a position.
Reply moveObject(std::string_view args, const char* use, bool look) {
    Words w;
    std::string err;
    if (!words(args, w, err)) return Reply::fail(err);
    if (w.size() < 2) return usage(use);
    Object* o = ConsolePath::object(w[0].text, err);
    if (!o) return Reply::fail(err);
    Value v;
    // Everything from the second word on is the target, so a vector written with spaces stays in
    // one piece.
    if (!ConsolePath::evaluate(args.substr(w[1].begin), v, err)) return Reply::fail(err);
    Vec3 p{0, 0, 0};
    // Anything that is not a Vec3 is tried again as an object path. If that fails too, the reply
    // shows the value that was found, not the path error.
    if (v.kind() == Value::Kind::Vec3) {
        p = v.asVec3();
    } else if (Object* t = ConsolePath::object(args.substr(w[1].begin), err)) {
        p = t->position();
    } else {
        return Reply::fail("expected a point (x, y, z) or an object, found " + ConsoleParser::format(v));
    }
    if (look)
        o->lookAt(p);
    else
        o->setPosition(p);
    return Reply::done();
}

Reply lookat(Console&, std::string_view args) {
    return moveObject(args, "lookat PATH (X, Y, Z)", true);
}
Reply teleport(Console&, std::string_view args) {
    return moveObject(args, "teleport PATH (X, Y, Z)", false);
}

// A change the store could not write is not acknowledged: the line fails, the change stays pending.
Reply saved() {
    if (Prefs::save()) return Reply::done();
    return Reply::fail("not saved (" + Prefs::lastError() + "); kept in memory and saved at the next save");
}

Reply prefsClear(Console&, std::string_view args) {
    if (!args.empty()) return usage("prefs.clear");
    Prefs::deleteAll();
    return saved();
}

Reply prefsSet(Console&, std::string_view args) {
    Words w;
    std::string err, k;
    if (!words(args, w, err)) return Reply::fail(err);
    if (w.size() < 2) return usage("prefs.set KEY VALUE");
    if (!ConsoleParser::unquote(w[0].text, k, err)) return Reply::fail(err);
    Value v;
    if (!ConsolePath::evaluate(args.substr(w[1].begin), v, err)) return Reply::fail(err);
    if (v.kind() == Value::Kind::Int) {
        // Tested on the 64-bit value, before the cast to int: 2147483648 is refused here, where
        // the cast could turn it into -2147483648.
        if (v.asInt() < INT32_MIN || v.asInt() > INT32_MAX)
            return Reply::fail("a stored integer fits 32 bits, found " + std::to_string(v.asInt()));
        Prefs::setInt(k, static_cast<int>(v.asInt()));
    } else if (v.kind() == Value::Kind::String) {
        Prefs::setString(k, v.asString());
    } else {
        return Reply::fail(std::string("a preference is an integer or a string, found ") +
                           Value::kindName(v.kind()));
    }
    return saved();
}

Reply prefsDelete(Console&, std::string_view args) {
    Words w;
    std::string err, k;
    if (!words(args, w, err)) return Reply::fail(err);
    if (w.size() != 1) return usage("prefs.delete KEY");
    if (!ConsoleParser::unquote(w[0].text, k, err)) return Reply::fail(err);
    Prefs::deleteKey(k);
    return saved();
}

Reply randomSeed(Console&, std::string_view args) {
    int64_t n = 0;
    std::string err;
    if (args.empty()) return usage("random.seed N");
    if (!integer(args, n, err)) return Reply::fail(err);
    // Covers the whole unsigned 32-bit range. Without the check the cast would quietly change the
    // seed: 4294967296 would become 0 and -1 would become 4294967295.
    if (n < 0 || n > int64_t{UINT32_MAX}) return Reply::fail("random.seed: 0 to 4294967295");
    Random::seed(static_cast<uint32_t>(n));
    return Reply::done();
}

Reply restart(Console& c, std::string_view args) {
    if (!args.empty()) return usage("restart");
    c.stop(true);
    c.start();
    return Reply::done();
}

Reply kill(Console& c, std::string_view args) {
    if (!args.empty()) return usage("kill");
    // Passing false for `orderly` is what sets this apart from `restart`; both leave a started
    // engine behind for the next line.
    c.stop(false);
    c.start();
    return Reply::done();
}

Reply quit(Console& c, std::string_view args) {
    if (!args.empty()) return usage("quit");
    c.stop(true);  // the scene's quit hooks, then its destruction
    // The session goes on after `quit`: the engine is started again at once, so later lines still
    // have something to run against.
    c.start();
    return Reply::done();
}

Reply echo(Console&, std::string_view args) {
    return Reply::done(std::string(args));
}

Reply help(Console&, std::string_view args) {
    if (args.empty()) return Reply::done(ConsoleHelp::list(Console::commandNames()));
    const std::string about = ConsoleHelp::about(args);
    // A description is shown only for a command that can be run. Help text for a command nobody
    // has registered yet still ends in the `no command` reply.
    if (!about.empty() && Console::hasCommand(args)) return Reply::done(about);
    if (Console::hasCommand(args)) return Reply::done(std::string(args) + ": no description");
    return Reply::fail("no command '" + std::string(args) + "' (help lists them)");
}

const std::map<std::string, Console::Command, std::less<>>& builtins() {
    static const std::map<std::string, Console::Command, std::less<>> b = {
        {"load", load},
        {"frames", frames},
        {"wait", wait},
        {"frametime", frametime},
        {"set", set},
        {"call", call},
        {"get", get},
        {"expect", expect},
        {"log.clear", logClear},
        {"button", button},
        {"tap", tap},
        {"axis", axis},
        {"key", key},
        {"keytap", keytap},
        {"pointer", pointer},
        {"click", click},
        {"touch", touch},
        {"lookat", lookat},
        {"teleport", teleport},
        {"prefs.clear", prefsClear},
        {"prefs.set", prefsSet},
        {"prefs.delete", prefsDelete},
        {"random.seed", randomSeed},
        {"restart", restart},
        {"kill", kill},
        {"quit", quit},
        {"echo", echo},
        {"help", help},
    };
    return b;
}

// Commands of parts that are not there yet answer so, until the part registers them.
const char* missingPart(std::string_view name) {
    static const std::pair<const char*, const char*> kMissing[] = {
        {"ads.fill", "the ad service"},        {"ads.finishRewarded", "the ad service"},
        {"ads.clear", "the ad service"},       {"analytics.clear", "the analytics recorder"},
        {"clock.set", "the device clock"},     {"clock.zone", "the device clock"},
        {"clock.advance", "the device clock"},
    };
    for (auto& [n, part] : kMissing)
        if (name == n) return part;
    return nullptr;
}

}  // namespace

Console::Console(Config cfg) : cfg_(std::move(cfg)), frameTime_(cfg_.frameTime) {
    if (cfg_.dataDir.empty()) {
        // Never the player's own data: a fresh folder for this session alone.
        std::string tmpl = (fs::temp_directory_path() / "skyhook-data-XXXXXX").string();
        // `mkdtemp` replaces the six X characters in place, so `tmpl` then holds the real folder
        // name. A filled `ownDataDir_` also marks the folder as one the destructor has to delete.
        if (mkdtemp(tmpl.data()))
            ownDataDir_ = tmpl;
        else
            Log::error("console: cannot make a data folder in " + fs::temp_directory_path().string());
        cfg_.dataDir = ownDataDir_;
    }
}

Console::~Console() {
    // Comes first because the folder removed below is the engine's data folder, which must not
    // vanish under a running engine. A folder named in the configuration is left in place.
    if (started_) stop(true);
    if (!ownDataDir_.empty()) {
        // With an `error_code`, a folder that cannot be removed is ignored instead of throwing; an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(ownDataDir_, ec);
    }
}

void Console::start() {
    Engine::start({cfg_.scenesDir, cfg_.dataDir});
    // Taken from the console's own copy at every start, so a time chosen with `frametime` survives
    // `restart`, `kill` and `quit`.
    Engine::setFrameTime(frameTime_);
    // A configured seed is applied again at every start, so it replaces whatever `random.seed` set
    // in the run before.
    if (cfg_.seed) Random::seed(*cfg_.seed);
    started_ = true;
}

void Console::stop(bool orderly) {
    Engine::stop(orderly);
    started_ = false;
}

void Console::setFrameTime(double seconds) {
    // Kept here as well as in the engine, because `runFrames` passes this copy on and `start`
    // hands it to the next run. The value is not checked: callers keep it above zero, as `wait`
    // divides by it.
    frameTime_ = seconds;
    Engine::setFrameTime(seconds);
}

void Console::runFrames(int64_t n) {
    for (int64_t i = 0; i < n; ++i) Engine::frame(frameTime_);
}

Console::Reply Console::execute(std::string_view line) {
    line = ConsoleParser::trim(line);
    // Blank lines and lines that begin with `#` succeed without doing anything, so scripts can be
    // spaced out and commented.
    if (line.empty() || line.front() == '#') return Reply::done();
    size_t end = 0;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    // `name` and `args` are views into the caller's line, so its text has to stay alive until the
    // handler returns. A handler that keeps an argument for later must copy it.
    std::string_view name = line.substr(0, end);
    std::string_view args = ConsoleParser::trim(line.substr(end));
    // An exception from a handler becomes a failed reply, so one bad line does not end the
    // session. Only types derived from `std::exception` are caught; others pass through to the
    // caller.
    try {
        const Extensions& reg = registry();
        // The registry is searched before the built-ins, so an added command overrides a built-in
        // of the same name and also takes over from the fixed refusals further down.
        if (auto it = reg.commands.find(name); it != reg.commands.end()) return it->second(*this, args);
        if (auto it = builtins().find(name); it != builtins().end()) return it->second(*this, args);
        if (name == "screenshot") return Reply::fail("screenshot needs a window");
        if (const char* part = missingPart(name))
            return Reply::fail(std::string(name) + " is not available yet (" + part + " is not there)");
        return Reply::fail("unknown command '" + std::string(name) + "' (help lists them)");
    } catch (const std::exception& e) {
        return Reply::fail(std::string(name) + " failed: " + e.what());
    }
}

void Console::addCommand(std::string name, Command fn) {
    // Adding a name a second time replaces the earlier command without notice.
    registry().commands[std::move(name)] = std::move(fn);
}

void Console::addLogSource(std::string name, LogLines lines, std::function<void()> clear) {
    // The command captures its own copy of `clear`, because the original is moved into the
    // registry below. A source named `ads` gets the command `ads.clear`, and `name` has to be read
    // here before it is moved as well.
    if (clear)
        addCommand(name + ".clear", [clear](Console&, std::string_view args) {
            if (!args.empty()) return Reply::fail("takes no arguments");
            clear();
            return Reply::done();
        });
    registry().logs[std::move(name)] = {std::move(lines), std::move(clear)};
}

void Console::addFreshRunHook(std::function<void()> fn) {
    registry().freshRunHooks.push_back(std::move(fn));
}

void Console::freshRun() {
    Log::clear();
    for (auto& [_, src] : registry().logs)
        if (src.clear) src.clear();
    // The hooks run last, in the order they were added, so whatever they log is still there when
    // the run begins.
    for (auto& h : registry().freshRunHooks) h();
}

std::vector<std::string> Console::commandNames() {
    // The map merges and sorts at once: a name found both among the built-ins and in the registry
    // appears a single time, and the list comes out in alphabetical order. The int values are
    // never read.
    std::map<std::string, int> all;
    for (auto& [n, _] : builtins()) all[n];
    for (auto& [n, _] : registry().commands) all[n];
    std::vector<std::string> out;
    for (auto& [n, _] : all) out.push_back(n);
    return out;
}

bool Console::hasCommand(std::string_view name) {
    return builtins().count(name) || registry().commands.count(name);
}

bool Console::hasLogSource(std::string_view name) {
    // Unlike `isLogSource`, this says no to `ads` and `analytics` until they have been registered,
    // so it tells whether a log can really be read.
    return name == "log" || registry().logs.count(name);
}

}  // namespace sky
