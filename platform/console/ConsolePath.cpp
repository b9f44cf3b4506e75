/*
 * Turns a parsed console path into a live value of the running game, and reads it, writes it or
 * calls a method on it. A Walker begins at the path's start and takes one step at a time, each
 * step replacing a Place that holds the current value and, where writing is possible, a setter for
 * it. get and set walk the whole path and then finish it, while call stops one step short and
 * takes the last name as the method. Setters for fields, object properties and parameters keep a
 * Ref and look the target up again when run, so they report a target that has gone. Failures come
 * back as false with a message; a missing object is a none value first, so that .exists can still
 * answer.
 */
#include "platform/console/ConsolePath.h"

#include <climits>
#include <functional>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/ParamHost.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Time.h"

namespace sky {

namespace {

using Step = ConsoleParser::Step;
using Path = ConsoleParser::Path;
using Setter = std::function<bool(const Value&, std::string&)>;

// Where a walk along a path stands: a value (with a way to write it back), or one of the starts that only
// make sense with the next step.
struct Place {
    // Value is the ordinary case and the only kind that carries a readable value. The others wait
    // for a further step, except Class, which finish can also turn into its one component.
    enum class Kind { Value, Static, Class, Prefs, Time, Scene, Params };
    Kind kind = Kind::Value;
    Value value;
    const ClassInfo* cls = nullptr;  // Static and Class
    Ref host;                        // Params: the component with the parameters
    Setter set;                      // empty: read only
    std::string why;                 // why `value` is none, for a step that needs more
    bool missingIsError = false;     // a none that is an error even at the end (a class with no component)
};

// dynamic_cast gives null for a null pointer as well as for the wrong type, so a failed Registry
// lookup can be passed straight in and needs one test afterwards.
Object* asObject(Base* b) {
    return dynamic_cast<Object*>(b);
}
Component* asComponent(Base* b) {
    return dynamic_cast<Component*>(b);
}

// Joins names for an error message and cuts the list after twelve: with 15 names the first 12 are
// written, then ", ...".
std::string names(const std::vector<std::string>& list) {
    std::string s;
    size_t n = 0;
    for (const std::string& x : list) {
        if (n == 12) return s + ", ...";
        s += (n++ ? ", " : "") + x;
    }
    return s;
}

std::string fieldNames(const ClassInfo& cls) {
    std::vector<std::string> list;
    for (const FieldInfo* f : cls.allFields()) list.push_back(f->name);
    return names(list);
}

std::string componentNames(const Object& o) {
    std::vector<std::string> list;
    for (const auto& c : o.components()) list.push_back(c->classInfo().name);
    return list.empty() ? "no components" : "components: " + names(list);
}

// Wraps a value that was found. Without a setter the place is read only, which ConsolePath::set
// detects by the empty function.
Place valuePlace(Value v, Setter set = {}) {
    Place p;
    p.value = std::move(v);
    p.set = std::move(set);
    return p;
}

// A none that remembers its reason. The walk does not fail here, because the next step may be
// .exists; any other step reports the reason. With isError set, ending the path on it fails too.
Place nonePlace(std::string why, bool isError = false) {
    Place p;
    p.why = std::move(why);
    p.missingIsError = isError;
    return p;
}

// A null component means the field is static, and the null is passed on to the field's get and
// set. The value is read now, but the setter runs later and so keeps a Ref rather than the
// pointer.
Place fieldPlace(Component* c, const FieldInfo* f) {
    Ref ref = c ? c->ref() : Ref{};
    bool isStatic = c == nullptr;
    return valuePlace(f->get(c), [ref, f, isStatic](const Value& v, std::string& err) {
        // The lookup can fail for two reasons that must stay apart: null is right for a static
        // field, but means a lost component otherwise.
        Component* target = isStatic ? nullptr : asComponent(Registry::get(ref));
        if (!isStatic && !target) {
            err = "the component is gone";
            return false;
        }
        return f->set(target, v, err);
    });
}

// A setter for an object property: converts the value as a field of type T would, then applies it.
template <class T, class Fn>
Setter objectSetter(Object* o, Fn apply) {
    // o is used only here, to take its Ref; the lambda must not capture the pointer, since the
    // object may be gone by the time the setter runs.
    return [ref = o->ref(), apply](const Value& v, std::string& err) {
        Object* obj = asObject(Registry::get(ref));
        if (!obj) {
            err = "the object is gone";
            return false;
        }
        // Conversion comes before apply, so a value of the wrong type leaves the object untouched
        // and err comes from fromValue.
        T tmp{};
        if (!fromValue(v, tmp, err)) return false;
        return apply(*obj, tmp, err);
    };
}

// Takes the steps of one path. The methods return false after putting a message in error, and
// otherwise leave the new position in the Place they were given. It keeps text about the current
// path, so each resolve or call makes its own.
class Walker {
  public:
    std::string error;

    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }

    // An id or object path that finds nothing still succeeds, with a none place: /Door.exists must
    // give false rather than an error. Only a missing scene or an unknown name fails here.
    bool start(const Path& p, Place& out) {
        out = Place{};
        if (p.start == Path::Start::Name) return startName(p.names[0], out);
        Scene* scene = Engine::scene();
        if (!scene) return fail("no scene is loaded");
        if (p.start == Path::Start::Id) {
            Base* b = scene->findId(p.names[0]);
            out = b ? valuePlace(Value(b->ref()))
                    : nonePlace("no object or component with id '" + p.names[0] + "'");
            return true;
        }
        Object* o = findObject(*scene, p.names);
        std::string where;
        for (const std::string& n : p.names) where += "/" + n;
        out = o ? valuePlace(Value(o->ref())) : nonePlace("no object at " + where);
        return true;
    }

    // Chooses the handler by where the walk stands, not by the step, since the same step means
    // different things in different places: .name is a key after prefs but a property after an
    // object.
    bool step(Place& pl, const Step& s) {
        switch (pl.kind) {
            case Place::Kind::Prefs:
                return prefsStep(pl, s);
            case Place::Kind::Time:
                return timeStep(pl, s);
            case Place::Kind::Scene:
                return sceneStep(pl, s);
            case Place::Kind::Static:
                return staticStep(pl, s);
            case Place::Kind::Params:
                return paramStep(pl, s);
            case Place::Kind::Class: {
                if (s.kind == Step::Kind::Index) return classIndex(pl, s.index);
                // count must be tested before unique, which fails when the scene has several
                // components of the class. With three Counters, Counter.count gives 3 while
                // Counter.value asks for an index.
                if (s.kind == Step::Kind::Name && s.name == "count") {
                    pl = valuePlace(Value(static_cast<int64_t>(all(*pl.cls).size())));
                    return true;
                }
                // unique replaces pl with the single component, or with a none if there is none,
                // so valueStep sees an ordinary value and Counter.exists works in both cases.
                if (!unique(pl)) return false;
                return valueStep(pl, s);
            }
            case Place::Kind::Value:
                return valueStep(pl, s);
        }
        return fail("bad path");
    }

    // The end of a path: starts that need a step say so, and "the one component" is picked.
    bool finish(Place& pl) {
        switch (pl.kind) {
            case Place::Kind::Static:
                return fail(pl.cls->name + " is a static class: name one of its fields (" +
                            fieldNames(*pl.cls) + ")");
            case Place::Kind::Prefs:
                return fail("name a preference: prefs.KEY");
            case Place::Kind::Time:
                return fail("name a clock: time.game, time.unscaled, time.scale or time.frame");
            case Place::Kind::Scene:
                return fail("name a property: scene.name");
            case Place::Kind::Params:
                return fail("name a parameter: params.NAME");
            case Place::Kind::Class:
                // A bare class name stands for its only component, so this may replace pl before
                // the none test below.
                if (!unique(pl)) return false;
                break;
            case Place::Kind::Value:
                break;
        }
        // Only a class without a component sets missingIsError. Other nones, such as the parent of
        // a root object or an unknown id, are valid results and read as none.
        if (pl.value.isNone() && pl.missingIsError) return fail(pl.why);
        return true;
    }

    // Takes only the first `steps` steps, which lets call leave the method name out; steps must
    // not exceed p.steps.size(). The caller decides whether to finish the place.
    bool walk(const Path& p, size_t steps, Place& pl) {
        if (!start(p, pl)) return false;
        // at_ begins as the start is written and grows only after a step succeeds, so a message
        // raised inside a step names what came before it. For Door.child[2].name, a failure at
        // .name reports Door.child[2].
        at_ = p.start == Path::Start::Id ? "#" + p.names[0] : p.start == Path::Start::Name ? p.names[0] : "";
        if (p.start == Path::Start::Object)
            for (const std::string& n : p.names) at_ += "/" + n;
        for (size_t i = 0; i < steps; ++i) {
            if (!step(pl, p.steps[i])) return false;
            const Step& s = p.steps[i];
            at_ += s.kind == Step::Kind::Index        ? "[" + std::to_string(s.index) + "]"
                   : s.kind == Step::Kind::Components ? ".components(" + s.name + ")"
                                                      : "." + s.name;
        }
        return true;
    }

  private:
    std::string at_;  // the path up to the step being taken, for messages

    // Depth-first search with backtracking, because siblings may share a name. For /A/B with two
    // roots named A, where only the second has a child B, the first A gives null and the search
    // goes on to the second. Destroyed objects are skipped along with what is below them. names
    // must not be empty.
    static Object* findObject(const Scene& scene, const std::vector<std::string>& names) {
        // Like Scene::find, but names may hold any character and inactive objects count.
        std::function<Object*(Object*, size_t)> below = [&](Object* o, size_t i) -> Object* {
            if (i == names.size()) return o;
            for (Object* c : o->children())
                if (!c->destroyed() && c->name() == names[i])
                    if (Object* hit = below(c, i + 1)) return hit;
            return nullptr;
        };
        for (Object* r : scene.roots())
            if (!r->destroyed() && r->name() == names[0])
                if (Object* hit = below(r, 1)) return hit;
        return nullptr;
    }

    // The order settles clashes: prefs, time and scene win over classes of the same name, and a
    // static class wins over a component class. knownStart accepts the same names and has to be
    // kept in step with this.
    bool startName(const std::string& name, Place& out) {
        if (name == "prefs") {
            out.kind = Place::Kind::Prefs;
            return true;
        }
        if (name == "time") {
            out.kind = Place::Kind::Time;
            return true;
        }
        if (name == "scene") {
            out.kind = Place::Kind::Scene;
            return true;
        }
        if (const ClassInfo* st = ClassInfo::findStatic(name)) {
            out.kind = Place::Kind::Static;
            out.cls = st;
            return true;
        }
        if (const ClassInfo* cls = ClassInfo::find(name)) {
            // Component classes are counted and searched in the scene, so they need one; static
            // classes, prefs and time do not.
            if (!Engine::scene()) return fail("no scene is loaded");
            out.kind = Place::Kind::Class;
            out.cls = cls;
            return true;
        }
        return fail("unknown name '" + name +
                    "': not a static class, a component class, prefs, time or scene");
    }

    static std::vector<Component*> all(const ClassInfo& cls) {
        Scene* s = Engine::scene();
        return s ? s->findAll(cls, true) : std::vector<Component*>{};
    }

    // Indexes count from 0 in the order findAll returns them: with two components [1] is the last,
    // and [2] fails with a message giving the count.
    bool classIndex(Place& pl, int64_t i) {
        auto list = all(*pl.cls);
        if (i >= static_cast<int64_t>(list.size()))
            return fail(pl.cls->name + "[" + std::to_string(i) + "]: the scene has " +
                        std::to_string(list.size()) + " " + pl.cls->name + " component" +
                        (list.size() == 1 ? "" : "s"));
        pl = valuePlace(Value(list[i]->ref()));
        return true;
    }

    // Replaces a Class place by its one component. Two or more are an error rather than a silent
    // choice of the first. None at all gives a none place that still allows .exists but fails in
    // finish.
    bool unique(Place& pl) {
        const ClassInfo& cls = *pl.cls;
        auto list = all(cls);
        if (list.size() > 1)
            return fail("the scene has " + std::to_string(list.size()) + " " + cls.name +
                        " components: name one as " + cls.name + "[i]");
        pl = list.empty() ? nonePlace("the scene has no " + cls.name, true)
                          : valuePlace(Value(list[0]->ref()));
        return true;
    }

    bool needName(const Step& s, const char* where) {
        if (s.kind == Step::Kind::Name) return true;
        return fail(std::string("expected a name after ") + where);
    }

    // A missing key gives none, not an error. The setter is present but refuses, so that an
    // assignment gets a hint about prefs.set instead of the general read-only message.
    bool prefsStep(Place& pl, const Step& s) {
        if (!needName(s, "prefs.")) return false;
        const std::string& key = s.name;
        Value v;
        if (Prefs::hasKey(key)) {
            // An integer reads the same whatever the default; a string reads as the default.
            int a = Prefs::getInt(key, 0), b = Prefs::getInt(key, 1);
            // Two different defaults tell the cases apart: a stored 7 comes back as 7 both times
            // and becomes an integer, while text comes back as 0 and then 1 and is read as a
            // string.
            v = a == b ? Value(a) : Value(Prefs::getString(key));
        }
        pl = valuePlace(std::move(v), [](const Value&, std::string& err) {
            err = "preferences are written as stored: prefs.set KEY VALUE";
            return false;
        });
        return true;
    }

    // The clocks are read at the moment of the step. Only time.scale gets a setter; the others
    // stay read only.
    bool timeStep(Place& pl, const Step& s) {
        if (!needName(s, "time.")) return false;
        if (s.name == "game")
            pl = valuePlace(Value(Time::timeExact()));
        else if (s.name == "unscaled")
            pl = valuePlace(Value(Time::unscaledTimeExact()));
        else if (s.name == "frame")
            pl = valuePlace(Value(Time::frameCount()));
        else if (s.name == "scale") {
            pl = valuePlace(Value(static_cast<double>(Time::timeScale())),
                            [](const Value& v, std::string& err) {
                                float f = 0;
                                if (!fromValue(v, f, err)) return false;
                                // Zero is accepted. A negative scale is refused before
                                // setTimeScale is called, so the old scale stays in force.
                                if (f < 0) {
                                    err = "the time scale is 0 or more";
                                    return false;
                                }
                                Time::setTimeScale(f);
                                return true;
                            });
        } else {
            return fail("unknown clock time." + s.name +
                        " (time.game, time.unscaled, time.scale, time.frame)");
        }
        return true;
    }

    bool sceneStep(Place& pl, const Step& s) {
        if (!needName(s, "scene.") || s.name != "name") return fail("the scene has one property: scene.name");
        Scene* sc = Engine::scene();
        pl = sc ? valuePlace(Value(sc->name())) : nonePlace("no scene is loaded");
        return true;
    }

    // Reached only with a static class, so the field is read and written with a null component. A
    // method name gets its own message, because a method has to be called rather than read.
    bool staticStep(Place& pl, const Step& s) {
        const ClassInfo& cls = *pl.cls;
        if (!needName(s, (cls.name + ".").c_str())) return false;
        if (const FieldInfo* f = cls.field(s.name)) {
            pl = fieldPlace(nullptr, f);
            return true;
        }
        if (cls.method(s.name))
            return fail(cls.name + "." + s.name + " is a method: call " + cls.name + "." + s.name + "()");
        return fail(cls.name + " has no field '" + s.name + "' (" + fieldNames(cls) + ")");
    }

    // Params places hold a Ref and no pointer, so the component is looked up here and tested
    // again. The parameter must already exist: a path cannot create one.
    bool paramStep(Place& pl, const Step& s) {
        if (!needName(s, "params.")) return false;
        Component* c = asComponent(Registry::get(pl.host));
        auto* host = dynamic_cast<ParamHost*>(c);
        if (!host) return fail("the component with the parameters is gone");
        if (!host->hasParam(s.name))
            return fail("no parameter '" + s.name + "' on " + c->classInfo().name + " on " +
                        c->object().path());
        pl =
            valuePlace(host->param(s.name), [ref = pl.host, name = s.name](const Value& v, std::string& err) {
                // The setter repeats the lookup and both casts, as the component may have gone
                // since the path was walked. Type checking is left to setParam, which fills err.
                auto* h = dynamic_cast<ParamHost*>(asComponent(Registry::get(ref)));
                if (!h) {
                    err = "the component with the parameters is gone";
                    return false;
                }
                return h->setParam(name, v, err);
            });
        return true;
    }

    // Takes the first component that is a ParamHost, in component order. To reach another one,
    // name it first: Object.ClassName.params.
    bool paramsOf(Object& o, Place& pl) {
        for (const auto& c : o.components())
            if (dynamic_cast<ParamHost*>(c.get())) {
                pl = Place{};
                pl.kind = Place::Kind::Params;
                pl.host = c->ref();
                return true;
            }
        return fail(o.path() + " has no component with parameters");
    }

    // Collects from o itself and everything below it, parents before their children. isA also lets
    // in classes derived from the named one. A destroyed object ends its whole branch. The list is
    // a computed result, so it has no setter.
    bool componentsBelow(Object& o, const std::string& clsName, Place& pl) {
        const ClassInfo* cls = ClassInfo::find(clsName);
        if (!cls) return fail("unknown component class '" + clsName + "'");
        Value::List list;
        std::function<void(const Object&)> collect = [&](const Object& x) {
            if (x.destroyed()) return;
            for (const auto& c : x.components())
                if (c->classInfo().isA(*cls)) list.emplace_back(c->ref());
            for (const Object* ch : x.children()) collect(*ch);
        };
        collect(o);
        pl = valuePlace(Value(std::move(list)));
        return true;
    }

    bool valueStep(Place& pl, const Step& s) {
        // v refers into pl.value, so it changes as soon as pl is assigned. The branches below
        // finish building the new place from v before they assign it.
        const Value& v = pl.value;
        // A reference whose target is gone is turned into a none and the step is taken again, so
        // .exists gives false and other steps say what was lost. It recurses once at most, since
        // the new value is no longer a Ref.
        if (v.kind() == Value::Kind::Ref && !v.target()) {
            pl = nonePlace(at_ + ": what it named is gone");
            return valueStep(pl, s);
        }
        switch (v.kind()) {
            case Value::Kind::None:
                // The one step that works on none; the rest fail with the stored reason, or with
                // the path so far if there is no reason.
                if (s.kind == Step::Kind::Name && s.name == "exists") {
                    pl = valuePlace(Value(false));
                    return true;
                }
                return fail(pl.why.empty() ? at_ + " is none" : pl.why);
            case Value::Kind::Ref: {
                Base* b = v.target();
                // A live target is taken to be an Object or else a Component; the next line
                // dereferences the second cast without a test and depends on this.
                if (auto* o = asObject(b)) return objectStep(*o, s, pl);
                return componentStep(*asComponent(b), s, pl);
            }
            case Value::Kind::List: {
                const Value::List& list = v.asList();
                if (s.kind == Step::Kind::Name && s.name == "length") {
                    pl = valuePlace(Value(static_cast<int64_t>(list.size())));
                    return true;
                }
                if (s.kind != Step::Kind::Index) return fail("a list has [i] and .length");
                if (s.index >= static_cast<int64_t>(list.size()))
                    return fail("index " + std::to_string(s.index) + " out of range (length " +
                                std::to_string(list.size()) + ")");
                // An element is written by writing the whole list: copy it, replace one item, hand
                // it to the list's own setter. Setting [1] of [1, 2, 3] to 9 passes on [1, 9, 3].
                // The copy is from the time of the walk, so a setter should be run at once. A
                // read-only list gives read-only elements.
                Setter set;
                if (pl.set)
                    set = [parent = pl.set, whole = v, i = s.index](const Value& e, std::string& err) {
                        Value copy = whole;
                        copy.asList()[i] = e;
                        return parent(copy, err);
                    };
                pl = valuePlace(list[s.index], std::move(set));
                return true;
            }
            case Value::Kind::String:
                if (s.kind == Step::Kind::Name && s.name == "length") {
                    pl = valuePlace(Value(static_cast<int64_t>(v.asString().size())));
                    return true;
                }
                return fail("a string has .length only");
            case Value::Kind::Vec2:
            case Value::Kind::Vec3:
            case Value::Kind::Vec4:
                return vectorStep(pl, s);
            default:
                return fail(std::string("nothing below ") + Value::kindName(v.kind()) + " (" +
                            ConsoleParser::format(v) + ")");
        }
    }

    // Handles one axis of a vector. Setters nest: for points[0].x, this one rebuilds the vector,
    // the list setter rebuilds the list, and the field setter stores it.
    bool vectorStep(Place& pl, const Step& s) {
        const Value& v = pl.value;
        int n = v.kind() == Value::Kind::Vec2 ? 2 : v.kind() == Value::Kind::Vec3 ? 3 : 4;
        static const char* const kAxes[] = {"x", "y", "z", "w"};
        // The search covers only the first n axes, so .z on a 2-vector stays at -1 and fails, as
        // does an index step.
        int axis = -1;
        for (int i = 0; i < n; ++i)
            if (s.kind == Step::Kind::Name && s.name == kAxes[i]) axis = i;
        if (axis < 0)
            return fail(std::string("a ") + std::to_string(n) + "-vector has " +
                        (n == 2   ? ".x .y"
                         : n == 3 ? ".x .y .z"
                                  : ".x .y .z .w"));
        // All sizes are widened to four components, with zeros in the unused ones, so reading and
        // writing need one path: (1, 2, 3) becomes (1, 2, 3, 0).
        Vec4 all{0, 0, 0, 0};
        if (n == 2) all = Vec4(v.asVec2(), 0, 0);
        if (n == 3) all = Vec4(v.asVec3(), 0);
        if (n == 4) all = v.asVec4();
        Setter set;
        if (pl.set)
            set = [parent = pl.set, all, n, axis](const Value& e, std::string& err) {
                float f = 0;
                if (!fromValue(e, f, err)) return false;
                Vec4 x = all;
                // Changes one axis and then narrows back to the original size, since the parent
                // setter expects the type it gave out. Setting .y of (1, 2, 3) to 9 passes on (1,
                // 9, 3).
                x[axis] = f;
                Value back = n == 2 ? Value(Vec2(x)) : n == 3 ? Value(Vec3(x)) : Value(x);
                return parent(back, err);
            };
        pl = valuePlace(Value(static_cast<double>(all[axis])), std::move(set));
        return true;
    }

    // Three answers are needed because No lets the caller try the next meaning of the name, while
    // Failed means the name was understood, error is already set and the search must stop.
    enum class Found { Yes, No, Failed };

    Found failed(std::string why) {
        error = std::move(why);
        return Found::Failed;
    }

    // The properties every object has.
    Found objectProperty(Object& o, const std::string& n, Place& pl) {
        // Shared by the vector properties. cur is read by the caller, and the setter captures only
        // the member pointer, by value, because it outlives this call.
        auto vec3Prop = [&](Vec3 cur, void (Object::*setter)(Vec3)) {
            pl = valuePlace(Value(cur), objectSetter<Vec3>(&o, [setter](Object& x, Vec3 v, std::string&) {
                                (x.*setter)(v);
                                return true;
                            }));
        };
        // These names are tested before classes and fields, so on an object step a component field
        // called name or tag is hidden by the object's property. Name the component first to reach
        // it.
        if (n == "exists")
            pl = valuePlace(Value(!o.destroyed()));
        else if (n == "active")
            pl = valuePlace(Value(o.activeSelf()),
                            objectSetter<bool>(&o, [](Object& x, bool on, std::string&) {
                                x.setActive(on);
                                return true;
                            }));
        else if (n == "activeInHierarchy")
            pl = valuePlace(Value(o.activeInHierarchy()));
        else if (n == "name")
            pl = valuePlace(Value(o.name()),
                            objectSetter<std::string>(&o, [](Object& x, std::string s, std::string&) {
                                x.setName(std::move(s));
                                return true;
                            }));
        else if (n == "tag")
            pl = valuePlace(Value(o.tag()),
                            objectSetter<std::string>(&o, [](Object& x, std::string s, std::string&) {
                                x.setTag(std::move(s));
                                return true;
                            }));
        else if (n == "layer")
            pl = valuePlace(Value(o.layer()), objectSetter<int>(&o, [](Object& x, int l, std::string& err) {
                                // Both ends are allowed: 0 and 31 pass, -1 and 32 are refused
                                // before setLayer is called.
                                if (l < 0 || l > 31) {
                                    err = "a layer is 0 to 31";
                                    return false;
                                }
                                x.setLayer(l);
                                return true;
                            }));
        else if (n == "position")
            vec3Prop(o.position(), &Object::setPosition);
        else if (n == "localPosition")
            vec3Prop(o.localPosition(), &Object::setLocalPosition);
        else if (n == "rotation")
            vec3Prop(o.eulerAngles(), &Object::setEulerAngles);
        else if (n == "localRotation")
            vec3Prop(o.localEulerAngles(), &Object::setLocalEulerAngles);
        else if (n == "scale")
            vec3Prop(o.localScale(), &Object::setLocalScale);
        else if (n == "parent") {
            Setter set = [ref = o.ref()](const Value& v, std::string& err) {
                Object* x = asObject(Registry::get(ref));
                if (!x) {
                    err = "the object is gone";
                    return false;
                }
                Ref r;
                // Converts first, so a value that cannot be an object reference fails without
                // touching the hierarchy.
                if (!valueToObjectRef(v, r, err)) return false;
                Object* p = asObject(Registry::get(r));
                // Making an object its own parent, or a child of something below it, would close a
                // loop in the tree, and walks down the children, such as findObject's, would not
                // end. A null p has no such risk and skips the test.
                if (p && (p == x || p->isChildOf(*x))) {
                    err = "an object cannot go below itself";
                    return false;
                }
                x->setParent(p);
                return true;
            };
            pl = o.parent() ? valuePlace(Value(o.parent()->ref()), set)
                            : nonePlace(o.path() + " has no parent");
            // nonePlace has no setter, so it is put in here for both cases; without it an object
            // with no parent could not be given one.
            pl.set = set;
        } else if (n == "childCount")
            pl = valuePlace(Value(static_cast<int64_t>(o.childCount())));
        else if (n == "child") {
            Value::List kids;
            // Destroyed children are left out, so child[i] counts only the remaining ones: if the
            // first of three is destroyed, child[0] is the second.
            for (Object* c : o.children())
                if (!c->destroyed()) kids.emplace_back(c->ref());
            pl = valuePlace(Value(std::move(kids)));
        } else if (n == "gameObject")
            pl = valuePlace(Value(o.ref()));
        else if (n == "params")
            return paramsOf(o, pl) ? Found::Yes : Found::Failed;
        else if (n == "anim") {
            // The class is looked up by name at run time. Both ways to miss it are Failed, not No,
            // so anim never falls through to a component field of that name.
            const ClassInfo* anim = ClassInfo::find("Animator");
            if (!anim) return failed("there is no animation state machine (no Animator class)");
            Component* c = o.getComponent(*anim);
            if (!c) return failed(o.path() + " has no Animator");
            pl = valuePlace(Value(c->ref()));
        } else
            return Found::No;
        return Found::Yes;
    }

    // A class name or a field of one of the object's components.
    Found objectMember(Object& o, const std::string& n, Place& pl) {
        // A class name wins over a field name. If the class exists but the object lacks it, the
        // fields are still tried before giving up.
        const ClassInfo* cls = ClassInfo::find(n);
        if (cls)
            if (Component* c = o.getComponent(*cls)) {
                pl = valuePlace(Value(c->ref()));
                return Found::Yes;
            }
        // With the same field on several components, the first in component order is taken.
        for (const auto& c : o.components())
            if (const FieldInfo* f = c->classInfo().field(n)) {
                pl = fieldPlace(c.get(), f);
                return Found::Yes;
            }
        // Reported here because the name is a known class, so listing the components the object
        // does have helps more than the caller's general message.
        if (cls) return failed(o.path() + " has no " + n + " (" + componentNames(o) + ")");
        return Found::No;
    }

    // Tries properties, then components and fields. A .components(...) step goes to the subtree
    // search, and an index has no meaning on an object.
    bool objectStep(Object& o, const Step& s, Place& pl) {
        if (s.kind == Step::Kind::Components) return componentsBelow(o, s.name, pl);
        if (s.kind == Step::Kind::Index)
            return fail("[" + std::to_string(s.index) + "] on the object " + o.path() +
                        ": use child[i] or a list field");
        Found f = objectProperty(o, s.name, pl);
        if (f == Found::No) f = objectMember(o, s.name, pl);
        if (f == Found::No)
            return fail(o.path() + " has no property, component or field '" + s.name + "' (" +
                        componentNames(o) + ")");
        // Failed also ends here as false, keeping the message set by the lower call.
        return f == Found::Yes;
    }

    // The component's own names come first, then its object's. Thus a field called name on this
    // component wins over the object's name, the reverse of the order on an object step. Steps
    // that are not names go straight to the object.
    bool componentStep(Component& c, const Step& s, Place& pl) {
        if (s.kind != Step::Kind::Name) return objectStep(c.object(), s, pl);
        const ClassInfo& cls = c.classInfo();
        if (s.name == "exists") {
            // valueStep comes here only with a live target, so the answer is true; a lost one was
            // turned into none before.
            pl = valuePlace(Value(true));
            return true;
        }
        if (const FieldInfo* f = cls.field(s.name)) {
            pl = fieldPlace(&c, f);
            return true;
        }
        if (s.name == "gameObject") {
            pl = valuePlace(Value(c.object().ref()));
            return true;
        }
        // Uses this very component if it has parameters. If not, the name goes on to
        // objectProperty, which takes the first component of the object that does.
        if (s.name == "params" && dynamic_cast<ParamHost*>(&c)) {
            pl = Place{};
            pl.kind = Place::Kind::Params;
            pl.host = c.ref();
            return true;
        }
        // Must come before the search on the object, or a method read without parentheses could be
        // answered by another component's field of the same name.
        if (cls.method(s.name))
            return fail(cls.name + "." + s.name + " is a method: call it as " + s.name + "(...)");
        // Anything else is the object's: its properties and its other components' fields.
        Found f = objectProperty(c.object(), s.name, pl);
        if (f == Found::No) f = objectMember(c.object(), s.name, pl);
        if (f == Found::No)
            return fail(cls.name + " on " + c.object().path() + " has no field '" + s.name + "' (" +
                        fieldNames(cls) + ")");
        return f == Found::Yes;
    }
};

// Lets evaluate tell a mistyped literal from a path before walking it. It must accept every name
// startName accepts, or valid paths would be rejected as bad values.
bool knownStart(const std::string& name) {
    return name == "prefs" || name == "time" || name == "scene" || ClassInfo::findStatic(name) ||
           ClassInfo::find(name);
}

}  // namespace

namespace {
// The common route of get, set and object: refuse a call, walk all steps, then finish. pl is only
// meaningful when this returns true.
bool resolve(const Path& path, Place& pl, std::string& error) {
    if (path.call) {
        error = "a call is run with: call " + path.text;
        return false;
    }
    Walker w;
    if (!w.walk(path, path.steps.size(), pl) || !w.finish(pl)) {
        error = w.error;
        return false;
    }
    return true;
}
}  // namespace

// out is left alone on failure. A none result is a success unless finish made it an error.
bool ConsolePath::get(const ConsoleParser::Path& path, Value& out, std::string& error) {
    Place pl;
    if (!resolve(path, pl, error)) return false;
    out = pl.value;
    return true;
}

bool ConsolePath::set(const ConsoleParser::Path& path, const Value& v, std::string& error) {
    Place pl;
    if (!resolve(path, pl, error)) return false;
    // The path is walked, and its current value read, before writability is known, so an unknown
    // name is reported as such and not as read-only.
    if (!pl.set) {
        error = path.text + " is read-only";
        return false;
    }
    // Setters know only their own target, so their message gets the path as typed in front of it.
    std::string err;
    if (!pl.set(v, err)) {
        error = path.text + ": " + err;
        return false;
    }
    return true;
}

// The last step is the method name and the rest names the target. For Counter.add(2) the walk
// takes no steps, stands on the class Counter, and finish picks its one component; add is then
// looked up there.
bool ConsolePath::call(const ConsoleParser::Path& path, Value& result, std::string& error) {
    if (!path.call || path.steps.empty() || path.steps.back().kind != Step::Kind::Name) {
        error = "expected PATH.METHOD(ARGS), found " + path.text;
        return false;
    }
    const std::string& name = path.steps.back().name;
    Walker w;
    Place pl;
    if (!w.walk(path, path.steps.size() - 1, pl)) {
        error = w.error;
        return false;
    }
    Component* self = nullptr;
    const MethodInfo* m = nullptr;
    std::string owner;
    // Tested before finish, which would reject a static class without a field. self stays null for
    // a static method.
    if (pl.kind == Place::Kind::Static) {
        m = pl.cls->method(name);
        owner = pl.cls->name;
    } else {
        if (!w.finish(pl)) {
            error = w.error;
            return false;
        }
        Base* b = pl.value.target();
        if (auto* c = asComponent(b)) {
            self = c;
            m = c->classInfo().method(name);
            owner = c->classInfo().name + " on " + c->object().path();
        } else if (auto* o = asObject(b)) {
            owner = o->path() + " (" + componentNames(*o) + ")";
            // An object has no methods of its own here, so its components are asked in order and
            // the first that has the method becomes self. If none has it, m ends as null and is
            // reported below.
            for (const auto& c : o->components())
                if ((m = c->classInfo().method(name))) {
                    self = c.get();
                    break;
                }
        } else {
            error = pl.value.isNone()
                        ? (pl.why.empty() ? "cannot call a method of none" : pl.why)
                        : std::string("cannot call a method of ") + Value::kindName(pl.value.kind());
            return false;
        }
    }
    if (!m) {
        error = owner + " has no method '" + name + "'";
        return false;
    }
    std::string sig = name + (m->arg ? "(" + m->arg->name() + ")" : "()");
    // A method takes one argument or none, so the count must match exactly; this also makes
    // args[0] below valid.
    if (path.args.size() != (m->arg ? 1u : 0u)) {
        error = sig + " takes " + (m->arg ? "one argument" : "no argument") + ", found " +
                std::to_string(path.args.size());
        return false;
    }
    Value arg;
    if (m->arg) {
        std::string err;
        // The argument may be a path as well as a literal, so it is read from the game here,
        // before the method runs.
        if (!evaluate(path.args[0], arg, err)) {
            error = sig + ": " + err;
            return false;
        }
        // m->call has no way to return an error, so the type must be checked before it. An
        // argument that does not fit means the method is not run at all.
        if (!fits(*m->arg, arg, err)) {
            error = sig + ": " + err;
            return false;
        }
    }
    result = m->call(self, arg);
    return true;
}

// A literal is tried first. Text that starts like one but is malformed fails at once and is not
// retried as a path, which keeps the exact reason in the message.
bool ConsolePath::evaluate(std::string_view text, Value& out, std::string& error) {
    std::string err;
    switch (ConsoleParser::parseLiteral(text, out, err)) {
        case ConsoleParser::Literal::Ok:
            return true;
        case ConsoleParser::Literal::Bad:
            error = "bad value '" + std::string(ConsoleParser::trim(text)) + "': " + err;
            return false;
        case ConsoleParser::Literal::NotLiteral:
            break;
    }
    ConsoleParser::Path p;
    if (!ConsoleParser::parsePath(text, p, err)) {
        error = err;
        return false;
    }
    // Without this test a slip such as flase would be reported as an unknown class; here the
    // message lists the forms a value can take. Paths by id or by object name skip it, as they
    // cannot be mistaken for a word.
    if (p.start == ConsoleParser::Path::Start::Name && !knownStart(p.names[0])) {
        error = "bad value '" + p.text +
                "': not a number, \"string\", true, false, none, (x, y, z), [list] or a path";
        return false;
    }
    return get(p, out, error);
}

// A path to a component gives the object it sits on, so callers can name either. Null means
// failure, with error set.
Object* ConsolePath::object(std::string_view text, std::string& error) {
    ConsoleParser::Path p;
    Place pl;
    if (!ConsoleParser::parsePath(text, p, error) || !resolve(p, pl, error)) return nullptr;
    Base* b = pl.value.target();
    if (auto* c = asComponent(b)) return &c->object();
    if (auto* o = asObject(b)) return o;
    // None and a value of another type get different messages: the first explains why nothing was
    // found, the second shows what was.
    if (pl.value.isNone())
        error = pl.why.empty() ? p.text + " is none" : pl.why;
    else
        error = p.text + " names " + ConsoleParser::format(pl.value) + ", not an object";
    return nullptr;
}

// Checks without converting, and accepts exactly one kind of value for most types. Only Float is
// wider: it takes any number, so 2 fits a float but 2.0 does not fit an integer.
bool ConsolePath::fits(const TypeDesc& t, const Value& v, std::string& error) {
    using K = TypeDesc::Kind;
    auto want = [&](const std::string& what) {
        error = "expected " + what + ", found " + Value::kindName(v.kind());
        return false;
    };
    switch (t.kind) {
        case K::Bool:
            return v.kind() == Value::Kind::Bool || want("true or false");
        case K::Int:
            if (v.kind() != Value::Kind::Int) return want("an integer");
            // A Value can hold integers beyond int, so 3000000000 is refused here rather than cut
            // down when the method receives it.
            if (v.asInt() < INT_MIN || v.asInt() > INT_MAX) {
                error = "integer " + std::to_string(v.asInt()) + " out of range";
                return false;
            }
            return true;
        case K::Float:
            return v.isNumber() || want("a number");
        case K::String:
            return v.kind() == Value::Kind::String || want("a string");
        case K::Vec2:
            return v.kind() == Value::Kind::Vec2 || want("a 2-vector");
        case K::Vec3:
            return v.kind() == Value::Kind::Vec3 || want("a 3-vector");
        case K::Vec4:
            return v.kind() == Value::Kind::Vec4 || want("a 4-vector");
        // A rotation is given as three Euler angles, so a 4-vector is refused even though a
        // quaternion has four parts.
        case K::Quat:
            return v.kind() == Value::Kind::Vec3 || want("Euler angles (x, y, z)");
        case K::Object:
        case K::Component: {
            // Methods may take Object&: insist on something live.
            if (!v.target()) return want(t.kind == K::Object ? "an object" : "a " + t.name());
            // r only receives the result of the conversion and is dropped; what counts is whether
            // the reference converts to an object or to the wanted component class.
            Ref r;
            return t.kind == K::Object ? valueToObjectRef(v, r, error)
                                       : valueToComponentRef(v, t.cls(), r, error);
        }
        // Each element is checked against the element type, stopping at the first that fails. The
        // index is put in front on the way out, so nested lists give a full position: [[1, 2], [3,
        // true]] as lists of integers fails with [1]: [1]: and then the reason. An empty list
        // fits.
        case K::List:
            if (v.kind() != Value::Kind::List) return want("a list");
            for (size_t i = 0; i < v.asList().size(); ++i)
                if (!fits(*t.elem, v.asList()[i], error)) {
                    error = "[" + std::to_string(i) + "]: " + error;
                    return false;
                }
            return true;
    }
    return want("a value");
}

}  // namespace sky
