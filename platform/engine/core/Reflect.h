#pragma once
// Reflection. Each component class describes its fields and callable methods once, next to the class:
//
//     class Timer : public Component {
//         SKY_COMPONENT(Timer, Component)
//     public:
//         static void reflect(Reflector<Timer>& r) {
//             r.field("jobTime", &Timer::jobTime).method("startTimer", &Timer::startTimer);
//         }
//     };
//     SKY_REGISTER(Timer)   // in Timer.cpp, so scenes can name the class
//
// One registry serves scene loading, spawning copies, delayed calls, named messages, button bindings,
// animation events and the console. Static classes (GameConstants) register the same way with
// SKY_STATIC_CLASS / SKY_REGISTER_STATIC and a reset() that restores their defaults.
//
// A class may take more reflection blocks from other files, so a feature keeps its operations beside it:
//
//     // game/hero/GamePlayManagerHero.cpp
//     static void reflectHero(Reflector<GamePlayManager>& r) { r.method("toggleSprint", ...); }
//     SKY_REFLECT_MORE(GamePlayManager, reflectHero)
//
// Blocks run at start-up in any order with the class's own reflect(); a name given twice aborts.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/Value.h"

namespace sky {

class Component;
class Object;
class ClassInfo;

// What a field holds, so values from files and the console can be checked and converted.
struct TypeDesc {
    enum class Kind { Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Object, Component, List };
    Kind kind;
    const ClassInfo& (*cls)() = nullptr;  // Component: the class referred to (resolved lazily)
    const TypeDesc* elem = nullptr;       // List: element type
    std::string name() const;
};

struct FieldInfo {
    std::string name;
    const TypeDesc* type;
    std::function<Value(Component*)> get;
    // Returns false and fills `error` when the value does not fit the field.
    std::function<bool(Component*, const Value&, std::string& error)> set;
    // Optional: copies the field from another component of the same class straight, without a Value
    // (spawning uses it where a Value would cost allocations; only for fields that hold no handles).
    void (*copy)(Component* to, const Component* from) = nullptr;
};

// Which C++ member function a reflected method is, so a typed delayed call finds it by its pointer.
struct MethodKey {
    const std::type_info* type = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};

    template <class Fn>
    static MethodKey of(Fn fn) {
        static_assert(std::is_member_function_pointer_v<Fn> && sizeof(Fn) <= sizeof(bytes));
        MethodKey k;
        k.type = &typeid(Fn);
        std::memcpy(k.bytes.data(), &fn, sizeof fn);
        return k;
    }
    bool operator==(const MethodKey& o) const {
        return bytes == o.bytes && type && o.type && *type == *o.type;
    }
    struct Hash {
        size_t operator()(const MethodKey& k) const {
            return std::hash<std::string_view>{}(
                std::string_view(reinterpret_cast<const char*>(k.bytes.data()), k.bytes.size()));
        }
    };
};

struct MethodInfo {
    std::string name;
    const TypeDesc* arg = nullptr;  // null: no argument
    std::function<Value(Component*, const Value&)> call;
    MethodKey key;  // empty for methods of static classes
};

enum Hook : uint32_t {
    kHookFrame = 1,
    kHookLateFrame = 2,
    kHookPhysicsStep = 4,
    kHookIK = 8,
};

class ClassInfo {
  public:
    std::string name;
    const ClassInfo* base = nullptr;
    bool isStatic = false;
    uint32_t hooks = 0;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
    // Destroys a component of exactly this class and makes a default one in its place (pooled copies).
    Component* (*renew)(Component*) = nullptr;
    std::function<void()> reset;  // static classes: back to defaults

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
    const MethodInfo* method(const MethodKey& k) const;      // the reflected method with this member pointer
    std::vector<const FieldInfo*> allFields() const;         // base class fields first
    const std::vector<const FieldInfo*>& fieldList() const;  // the same, kept: nothing made per call
    // This class or one derived from it. One comparison: every class knows its line of bases by depth.
    bool isA(const ClassInfo& other) const {
        if (other.depth_ < kLine) return other.depth_ <= depth_ && line_[other.depth_] == &other;
        return isADeep(other);
    }
    void setBase(const ClassInfo* b);  // once, as the class is registered

    void addField(FieldInfo f);
    void copyLastField(void (*copy)(Component*, const Component*));
    void addMethod(MethodInfo m);

    template <class T>
    static const ClassInfo& of();
    template <class T>
    static const ClassInfo& ofStatic();

    static const ClassInfo* find(std::string_view name);        // component classes
    static const ClassInfo* findStatic(std::string_view name);  // static classes
    static std::vector<const ClassInfo*> statics();
    static void resetStatics();  // every static class back to its defaults (an application start)

    // Use ClassInfo::of<T>().
    static ClassInfo& registerNew(const char* name, bool isStatic);

  private:
    template <class T>
    friend struct ReflectMore;
    template <class T>
    static ClassInfo& edit();  // the registered class, still open to more reflection blocks

    mutable std::vector<const FieldInfo*> fieldList_;
    mutable uint64_t fieldListStamp_ = 0;  // the field count of every class when it was made
    static constexpr int kLine = 8;        // deeper classes fall back to walking their bases
    bool isADeep(const ClassInfo& other) const;
    int depth_ = 0;
    const ClassInfo* line_[kLine] = {this};
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Deques: delayed calls and bindings keep pointers to entries while other files' blocks still add more.
    std::deque<FieldInfo> fields_;
    std::deque<MethodInfo> methods_;
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> fieldIndex_, methodIndex_;
    std::unordered_map<MethodKey, size_t, MethodKey::Hash> keyIndex_;  // reflected member functions
};

// ---- conversions between C++ field types and Values -------------------------------------------------

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Elem = T;
};

template <class T>
const TypeDesc* typeOf();

bool valueToObjectRef(const Value& v, Ref& out, std::string& error);
bool valueToComponentRef(const Value& v, const ClassInfo& cls, Ref& out, std::string& error);
Vec3 quatToEulerDegrees(Quat q);
Quat eulerDegreesToQuat(Vec3 e);

template <class T>
Value toValue(const T& v) {
    if constexpr (std::is_same_v<T, bool>)
        return Value(v);
    else if constexpr (std::is_enum_v<T>)
        return Value(static_cast<int64_t>(v));
    else if constexpr (std::is_integral_v<T>)
        return Value(static_cast<int64_t>(v));
    else if constexpr (std::is_floating_point_v<T>)
        return Value(static_cast<double>(v));
    else if constexpr (std::is_same_v<T, std::string>)
        return Value(v);
    else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>)
        return Value(v);
    else if constexpr (std::is_same_v<T, Quat>)
        return Value(quatToEulerDegrees(v));
    else if constexpr (IsHandle<T>::value)
        return v.get() ? Value(v.ref()) : Value();
    else if constexpr (IsVector<T>::value) {
        Value::List l;
        l.reserve(v.size());
        for (const auto& e : v) l.push_back(toValue(e));
        return Value(std::move(l));
    } else
        static_assert(sizeof(T) == 0, "type cannot be reflected");
}

template <class T>
bool fromValue(const Value& v, T& out, std::string& error) {
    auto wrong = [&](const char* want) {
        error = std::string("expected ") + want + ", found " + Value::kindName(v.kind());
        return false;
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (v.kind() != Value::Kind::Bool) return wrong("true or false");
        out = v.asBool();
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        if (v.kind() != Value::Kind::Int) return wrong("an integer");
        int64_t i = v.asInt();
        using Lim = std::conditional_t<std::is_enum_v<T>, int32_t, T>;
        if constexpr (!std::is_enum_v<T>) {
            if (i < static_cast<int64_t>(std::numeric_limits<Lim>::min()) ||
                i > static_cast<int64_t>(std::numeric_limits<Lim>::max())) {
                error = "integer " + std::to_string(i) + " out of range";
                return false;
            }
        }
        out = static_cast<T>(i);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.isNumber()) return wrong("a number");
        // A double beyond the field's range has no value of the field's type to become.
        if (std::abs(v.asFloat()) > static_cast<double>(std::numeric_limits<T>::max())) {
            char num[32];
            std::snprintf(num, sizeof num, "%g", v.asFloat());
            error = std::string("number ") + num + " out of range";
            return false;
        }
        out = static_cast<T>(v.asFloat());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.kind() != Value::Kind::String) return wrong("a string");
        out = v.asString();
    } else if constexpr (std::is_same_v<T, Vec2>) {
        if (v.kind() != Value::Kind::Vec2) return wrong("a 2-vector");
        out = v.asVec2();
    } else if constexpr (std::is_same_v<T, Vec3>) {
        if (v.kind() != Value::Kind::Vec3) return wrong("a 3-vector");
        out = v.asVec3();
    } else if constexpr (std::is_same_v<T, Vec4>) {
        if (v.kind() != Value::Kind::Vec4) return wrong("a 4-vector");
        out = v.asVec4();
    } else if constexpr (std::is_same_v<T, Quat>) {
        if (v.kind() != Value::Kind::Vec3) return wrong("Euler angles (x, y, z)");
        out = eulerDegreesToQuat(v.asVec3());
    } else if constexpr (IsHandle<T>::value) {
        using Target = typename IsHandle<T>::Target;
        Ref r;
        if constexpr (std::is_same_v<Target, Object>) {
            if (!valueToObjectRef(v, r, error)) return false;
        } else {
            if (!valueToComponentRef(v, ClassInfo::of<Target>(), r, error)) return false;
        }
        out = T::fromRef(r);
    } else if constexpr (IsVector<T>::value) {
        if (v.kind() != Value::Kind::List) return wrong("a list");
        T tmp;
        tmp.resize(v.asList().size());
        for (size_t i = 0; i < tmp.size(); ++i) {
            typename IsVector<T>::Elem e{};
            if (!fromValue(v.asList()[i], e, error)) {
                error = "[" + std::to_string(i) + "]: " + error;
                return false;
            }
            tmp[i] = std::move(e);
        }
        out = std::move(tmp);
    } else
        static_assert(sizeof(T) == 0, "type cannot be reflected");
    return true;
}

template <class T>
const TypeDesc* typeOf() {
    using K = TypeDesc::Kind;
    if constexpr (std::is_same_v<T, bool>) {
        static const TypeDesc d{K::Bool};
        return &d;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        static const TypeDesc d{K::Int};
        return &d;
    } else if constexpr (std::is_floating_point_v<T>) {
        static const TypeDesc d{K::Float};
        return &d;
    } else if constexpr (std::is_same_v<T, std::string>) {
        static const TypeDesc d{K::String};
        return &d;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        static const TypeDesc d{K::Vec2};
        return &d;
    } else if constexpr (std::is_same_v<T, Vec3>) {
        static const TypeDesc d{K::Vec3};
        return &d;
    } else if constexpr (std::is_same_v<T, Vec4>) {
        static const TypeDesc d{K::Vec4};
        return &d;
    } else if constexpr (std::is_same_v<T, Quat>) {
        static const TypeDesc d{K::Quat};
        return &d;
    } else if constexpr (IsHandle<T>::value) {
        using Target = typename IsHandle<T>::Target;
        if constexpr (std::is_same_v<Target, Object>) {
            static const TypeDesc d{K::Object};
            return &d;
        } else {
            static const TypeDesc d{K::Component, &ClassInfo::of<Target>};
            return &d;
        }
    } else if constexpr (IsVector<T>::value) {
        static const TypeDesc d{K::List, nullptr, typeOf<typename IsVector<T>::Elem>()};
        return &d;
    } else
        static_assert(sizeof(T) == 0, "type cannot be reflected");
}

// Method arguments: int, float, bool, string or an object, at most one.
template <class A>
struct ArgOf {
    using Stored = std::remove_cvref_t<A>;
};
template <>
struct ArgOf<Object*> {
    using Stored = Handle<Object>;
};
template <>
struct ArgOf<Object&> {
    using Stored = Handle<Object>;
};

template <class A>
decltype(auto) passArg(typename ArgOf<A>::Stored& s) {
    if constexpr (std::is_same_v<A, Object*>)
        return s.get();
    else if constexpr (std::is_same_v<A, Object&>)
        return *s.get();
    else
        return (s);
}

template <class R, class Fn>
Value callAndWrap(Fn&& fn) {
    if constexpr (std::is_void_v<R>) {
        fn();
        return Value();
    } else {
        return toValue(static_cast<std::remove_cvref_t<R>>(fn()));
    }
}

template <class Fn>
struct MemFn;
template <class Rt, class Ct, class... A>
struct MemFn<Rt (Ct::*)(A...)> {
    using R = Rt;
    using C = Ct;
    using Args = std::tuple<A...>;
};
template <class Rt, class Ct, class... A>
struct MemFn<Rt (Ct::*)(A...) const> {
    using R = Rt;
    using C = Ct;
    using Args = std::tuple<A...>;
};

template <class T>
class Reflector {
  public:
    explicit Reflector(ClassInfo& c) : c_(c) {}

    template <class F, class C>
    Reflector& field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        c_.addField(FieldInfo{name, typeOf<F>(),
                              [member](Component* self) { return toValue(static_cast<T*>(self)->*member); },
                              [member](Component* self, const Value& v, std::string& err) {
                                  return fromValue(v, static_cast<T*>(self)->*member, err);
                              }});
        return *this;
    }

    // A value behind a getter and a setter (the setter may check or apply it, as for values from files).
    template <class G, class C, class C2, class A>
    Reflector& property(const char* name, G (C::*getter)() const, void (C2::*setter)(A)) {
        using F = std::remove_cvref_t<G>;
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<C2, T>);
        c_.addField(
            FieldInfo{name, typeOf<F>(),
                      [getter](Component* self) { return toValue(F((static_cast<T*>(self)->*getter)())); },
                      [setter](Component* self, const Value& v, std::string& err) {
                          F tmp{};
                          if (!fromValue(v, tmp, err)) return false;
                          (static_cast<T*>(self)->*setter)(tmp);
                          return true;
                      }});
        return *this;
    }

    // The same, copied between components of this class by `Copy` (a function of (T&, const T&)).
    template <auto Copy, class G, class C, class C2, class A>
    Reflector& property(const char* name, G (C::*getter)() const, void (C2::*setter)(A)) {
        property(name, getter, setter);
        c_.copyLastField([](Component* to, const Component* from) {
            Copy(*static_cast<T*>(to), *static_cast<const T*>(from));
        });
        return *this;
    }

    template <class Fn>
    requires std::is_member_function_pointer_v<Fn> Reflector& method(const char* name, Fn fn) {
        using Tr = MemFn<Fn>;
        using R = typename Tr::R;
        using Args = typename Tr::Args;
        static_assert(std::tuple_size_v<Args> <= 1, "reflected methods take at most one argument");
        static_assert(std::is_base_of_v<typename Tr::C, T>);
        MethodInfo m{name, nullptr, {}, MethodKey::of(fn)};
        if constexpr (std::tuple_size_v<Args> == 0) {
            m.call = [fn](Component* self, const Value&) {
                return callAndWrap<R>([&] { return (static_cast<T*>(self)->*fn)(); });
            };
        } else {
            using A0 = std::tuple_element_t<0, Args>;
            using S = typename ArgOf<A0>::Stored;
            m.arg = typeOf<S>();
            m.call = [fn](Component* self, const Value& v) {
                S s{};
                std::string err;
                if (!fromValue(v, s, err)) return Value();
                return callAndWrap<R>([&] { return (static_cast<T*>(self)->*fn)(passArg<A0>(s)); });
            };
        }
        c_.addMethod(std::move(m));
        return *this;
    }

  private:
    ClassInfo& c_;
};

class StaticReflector {
  public:
    explicit StaticReflector(ClassInfo& c) : c_(c) {}

    template <class F>
    StaticReflector& field(const char* name, F* var) {
        c_.addField(FieldInfo{
            name, typeOf<F>(), [var](Component*) { return toValue(*var); },
            [var](Component*, const Value& v, std::string& err) { return fromValue(v, *var, err); }});
        return *this;
    }

    // A read-only value (key names and the like); writing it is an error.
    StaticReflector& constant(const char* name, Value v) {
        c_.addField(FieldInfo{name, typeOf<std::string>(), [v](Component*) { return v; },
                              [n = std::string(name)](Component*, const Value&, std::string& err) {
                                  err = n + " is read-only";
                                  return false;
                              }});
        return *this;
    }

    template <class R, class... A>
    StaticReflector& method(const char* name, R (*fn)(A...)) {
        static_assert(sizeof...(A) <= 1);
        MethodInfo m{name, nullptr, {}, {}};
        if constexpr (sizeof...(A) == 0) {
            m.call = [fn](Component*, const Value&) { return callAndWrap<R>([&] { return fn(); }); };
        } else {
            using A0 = std::tuple_element_t<0, std::tuple<A...>>;
            using S = typename ArgOf<A0>::Stored;
            m.arg = typeOf<S>();
            m.call = [fn](Component*, const Value& v) {
                S s{};
                std::string err;
                if (!fromValue(v, s, err)) return Value();
                return callAndWrap<R>([&] { return fn(passArg<A0>(s)); });
            };
        }
        c_.addMethod(std::move(m));
        return *this;
    }

  private:
    ClassInfo& c_;
};

template <class T>
const ClassInfo& ClassInfo::ofStatic() {
    static ClassInfo* info = [] {
        ClassInfo* c = &registerNew(T::kClass, true);
        c->reset = [] { T::reset(); };
        StaticReflector r(*c);
        T::reflect(r);
        return c;
    }();
    return *info;
}

}  // namespace sky

#define SKY_COMPONENT(T, B)                              \
  public:                                                \
    using Super = B;                                     \
    static constexpr const char* kClass = #T;            \
    const ::sky::ClassInfo& classInfo() const override { \
        return ::sky::ClassInfo::of<T>();                \
    }                                                    \
                                                         \
  private:

#define SKY_STATIC_CLASS(T) \
  public:                   \
    static constexpr const char* kClass = #T;

#define SKY_REGISTER(T) \
    [[maybe_unused]] static const ::sky::ClassInfo& sky_registered_##T = ::sky::ClassInfo::of<T>();
#define SKY_REGISTER_STATIC(T)                                                  \
    [[maybe_unused]] static const ::sky::ClassInfo& sky_registered_static_##T = \
        ::sky::ClassInfo::ofStatic<T>();
