/*
 * Keeps the registry of reflected classes and answers lookups in it by name, by member pointer and
 * by base class. Registration makes an entry with registerNew(), then addField() and addMethod()
 * fill it; copyLastField() must directly follow the addField() it completes. Member lookups start
 * at the class asked and climb its base pointers, so setBase() has to run before inherited entries
 * are visible. The valueTo...Ref functions turn a Value into the reference a handle field stores,
 * or explain in text why it does not fit.
 */
#include "platform/engine/core/Reflect.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"

namespace sky {

namespace {
// Two maps, so a component class and a static class may share a name. std::less<> lets find() take
// a string_view without building a string.
struct Classes {
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> components, statics;
};
// Built on first use: registration runs from static initialisers in other files, whose order is
// not fixed.
Classes& classes() {
    static Classes c;
    return c;
}
uint64_t& fieldsAdded() {  // fields registered so far, by every class: kept field lists check it
    // Starts at 1 because a new class has stamp 0, so its first fieldList() call always builds the
    // list.
    static uint64_t n = 1;
    return n;
}
}  // namespace

ClassInfo& ClassInfo::registerNew(const char* name, bool isStatic) {
    auto& map = isStatic ? classes().statics : classes().components;
    auto [it, fresh] = map.emplace(name, std::make_unique<ClassInfo>());
    if (!fresh) {
        // Two classes under one name would make scene files ambiguous: a build error in all but name.
        std::fprintf(stderr, "fatal: class %s registered twice\n", name);
        std::abort();
    }
    it->second->name = name;
    it->second->isStatic = isStatic;
    return *it->second;
}

const ClassInfo* ClassInfo::find(std::string_view name) {
    auto& m = classes().components;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.get();
}

const ClassInfo* ClassInfo::findStatic(std::string_view name) {
    auto& m = classes().statics;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.get();
}

std::vector<const ClassInfo*> ClassInfo::statics() {
    std::vector<const ClassInfo*> out;
    for (auto& [_, c] : classes().statics) out.push_back(c.get());
    return out;
}

void ClassInfo::resetStatics() {
    for (auto& [_, c] : classes().statics)
        if (c->reset) c->reset();
}

namespace {
// One name twice in a class (say, two files' blocks both adding "enterTank") would leave one of them
// unreachable: stop at start-up, like a class registered twice.
void refuseTwice(const std::string& cls, const char* what, const std::string& name) {
    std::fprintf(stderr, "fatal: %s %s.%s registered twice\n", what, cls.c_str(), name.c_str());
    std::abort();
}
}  // namespace

void ClassInfo::addField(FieldInfo f) {
    ++fieldsAdded();
    // The index is the size before the push, so the first field gets 0; this must stay ahead of
    // push_back, which also moves the name away.
    if (!fieldIndex_.emplace(f.name, fields_.size()).second) refuseTwice(name, "field", f.name);
    fields_.push_back(std::move(f));
}

void ClassInfo::copyLastField(void (*copy)(Component*, const Component*)) {
    fields_.back().copy = copy;
}

void ClassInfo::addMethod(MethodInfo m) {
    if (!methodIndex_.emplace(m.name, methods_.size()).second) refuseTwice(name, "method", m.name);
    // Static classes' methods carry no key and are found by name alone.
    if (m.key.type) keyIndex_.emplace(m.key, methods_.size());  // one function under two names: the first
    methods_.push_back(std::move(m));
}

// The nearest class wins, so a derived class's entry hides its base's.
const MethodInfo* ClassInfo::method(const MethodKey& k) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        auto it = c->keyIndex_.find(k);
        if (it != c->keyIndex_.end()) return &c->methods_[it->second];
    }
    return nullptr;
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        auto it = c->fieldIndex_.find(n);
        if (it != c->fieldIndex_.end()) return &c->fields_[it->second];
    }
    return nullptr;
}

const MethodInfo* ClassInfo::method(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        auto it = c->methodIndex_.find(n);
        if (it != c->methodIndex_.end()) return &c->methods_[it->second];
    }
    return nullptr;
}

// A name registered in both base and derived class appears twice here, whereas field() finds only
// the derived one.
std::vector<const FieldInfo*> ClassInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    if (base) out = base->allFields();
    for (const FieldInfo& f : fields_) out.push_back(&f);
    return out;
}

const std::vector<const FieldInfo*>& ClassInfo::fieldList() const {
    // The count covers every class because a late block may extend a base. A list stamped 5 is
    // rebuilt once any class adds field 6, which replaces the contents behind references returned
    // earlier.
    if (fieldListStamp_ != fieldsAdded()) {
        fieldList_ = allFields();
        fieldListStamp_ = fieldsAdded();
    }
    return fieldList_;
}

bool ClassInfo::isADeep(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

// The base must have its own base set already, since its depth is read here. For A, B from A, C
// from B, the depths are 0, 1, 2 and C's line_ is {A, B, C}; entries past its depth stay null.
void ClassInfo::setBase(const ClassInfo* b) {
    base = b;
    depth_ = b ? b->depth_ + 1 : 0;
    for (int i = 0; i < kLine; ++i) line_[i] = nullptr;
    // A class at depth 8 or more is left out of line_, so isA() against it goes through isADeep().
    for (const ClassInfo* c = this; c; c = c->base)
        if (c->depth_ < kLine) line_[c->depth_] = c;
}

std::string TypeDesc::name() const {
    switch (kind) {
        case Kind::Bool:
            return "bool";
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::String:
            return "string";
        case Kind::Vec2:
            return "vec2";
        case Kind::Vec3:
            return "vec3";
        case Kind::Vec4:
            return "vec4";
        case Kind::Quat:
            return "rotation";
        case Kind::Object:
            return "object";
        case Kind::Component:
            return cls().name;
        case Kind::List:
            return "list of " + elem->name();
    }
    return "?";
}

// None and a reference without a target both succeed with an empty reference; on failure out is
// left untouched.
bool valueToObjectRef(const Value& v, Ref& out, std::string& error) {
    if (v.isNone()) {
        out = {};
        return true;
    }
    if (v.kind() != Value::Kind::Ref) {
        error = std::string("expected an object, found ") + Value::kindName(v.kind());
        return false;
    }
    Base* b = v.target();
    if (!b) {
        out = {};
        return true;
    }
    // A component stands for the object it belongs to, so the reference is taken from b
    // afterwards, not from v.
    if (auto* c = dynamic_cast<Component*>(b)) b = &c->object();
    if (!dynamic_cast<Object*>(b)) {
        error = "expected an object";
        return false;
    }
    out = b->ref();
    return true;
}

bool valueToComponentRef(const Value& v, const ClassInfo& cls, Ref& out, std::string& error) {
    if (v.isNone()) {
        out = {};
        return true;
    }
    if (v.kind() != Value::Kind::Ref) {
        error = "expected a " + cls.name + ", found " + Value::kindName(v.kind());
        return false;
    }
    Base* b = v.target();
    if (!b) {
        out = {};
        return true;
    }
    if (auto* o = dynamic_cast<Object*>(b)) {
        // An object given for a component field stands for its component of that class.
        Component* c = o->getComponent(cls);
        if (!c) {
            error = "object '" + o->name() + "' has no " + cls.name;
            return false;
        }
        out = c->ref();
        return true;
    }
    auto* c = dynamic_cast<Component*>(b);
    // A component of a derived class is accepted too.
    if (!c || !c->classInfo().isA(cls)) {
        error =
            "expected a " + cls.name + ", found " + (c ? c->classInfo().name : std::string("something else"));
        return false;
    }
    out = c->ref();
    return true;
}

// toValue() and fromValue() carry rotations as three angles through this pair, so the two must
// stay inverses.
Vec3 quatToEulerDegrees(Quat q) {
    return quatToEuler(q);
}
Quat eulerDegreesToQuat(Vec3 e) {
    return eulerToQuat(e);
}

}  // namespace sky
