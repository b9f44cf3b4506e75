#pragma once
// Component: the base of everything attached to a scene object, engine parts and game behaviours alike.
//
// Lifecycle, in a stable order (creation order), all on the main loop:
//   onCreate       once, when its object is first active in the hierarchy; other components may not be
//                  created yet, so only touch your own state
//   onEnable       each time it becomes active and enabled
//   onStart        once, before its first frame; every sibling exists, so cache lookups here
//   onPhysicsStep  every fixed physics step (Time::deltaTime() is the step)
//   onFrame        every frame
//   onLateFrame    every frame, after every onFrame and the delayed calls
//   onIK           in the animation pass of an object with an animator, to set inverse-kinematics goals
//   onTrigger* / onCollision* / onParticleHit   contacts of the physics step
//   onDisable      when it stops being active and enabled (also before destruction)
//   onDestroy      once, when destroyed (only if onCreate ran)
//   onQuit         when the application quits, before the scene is destroyed
// Per-frame hooks are opt-in: a class that does not override onFrame is never visited for it.
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/core/Object.h"
#include "platform/engine/core/Reflect.h"
#include "platform/engine/core/Routine.h"

namespace sky {

class Collider;
struct Collision;

class Component : public Base {
  public:
    using Super = void;
    static constexpr const char* kClass = "Component";
    virtual const ClassInfo& classInfo() const = 0;

    ~Component() override;

    Object& object() const { return *object_; }
    Scene& scene() const { return object_->scene(); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

    // ---- lifecycle hooks
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onIK(int /*layer*/) {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*c*/) {}
    virtual void onCollisionStay(const Collision& /*c*/) {}
    virtual void onCollisionExit(const Collision& /*c*/) {}
    virtual void onParticleHit(Object& /*other*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onQuit() {}

    // ---- shortcuts to the object and its scene
    template <class T>
    T* getComponent() const {
        return object_->getComponent<T>();
    }
    template <class T>
    T* getComponentInParent() const {
        return object_->getComponentInParent<T>();
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        return object_->getComponentInChildren<T>(includeInactive);
    }
    bool compareTag(std::string_view t) const { return object_->compareTag(t); }

    // ---- delayed calls of one of this component's reflected methods, in game time
    void invoke(std::string_view method, float delay);
    void cancelInvoke(std::string_view method);
    void cancelInvoke();  // all of this component's
    bool isInvoking(std::string_view method) const;
    bool isInvoking() const;
    // The same by member pointer, `invoke(&GamePlayManager::GameOver, 1)`: a misspelt name does not
    // compile. The call is still the reflected method's, so cancel and is-pending by name see it too.
    template <class C, class R>
    void invoke(R (C::*fn)(), float delay) {
        if (const MethodInfo* m = typedMethod(fn, "invoke")) invokeMethod(*m, delay);
    }
    template <class C, class R>
    void cancelInvoke(R (C::*fn)()) {
        if (const MethodInfo* m = typedMethod(fn, "cancelInvoke")) cancelInvoke(m->name);
    }
    template <class C, class R>
    bool isInvoking(R (C::*fn)()) const {
        const MethodInfo* m = typedMethod(fn, "isInvoking");
        return m && isInvoking(m->name);
    }

    // ---- routines
    void startRoutine(Routine r);
    void stopRoutines();

    void destroy(float delay = 0);  // this component only

    bool created() const { return created_; }
    bool started() const { return started_; }
    bool destroyPending() const { return destroyPending_; }  // being taken apart: lookups skip it

    // The class as registered, kept when attached so typed lookups compare classes without a virtual call.
    const ClassInfo& cls() const { return cls_ ? *cls_ : classInfo(); }

  private:
    friend class Object;
    friend class Scene;
    template <class C, class R>
    const MethodInfo* typedMethod(R (C::*fn)(), const char* what) const {
        static_assert(std::is_base_of_v<Component, C>, "a delayed call names a component's method");
        const MethodInfo* m = classInfo().method(MethodKey::of(fn));
        if (!m) notReflected(what);
        return m;
    }
    void notReflected(const char* what) const;  // logs: the member function was never reflected
    void invokeMethod(const MethodInfo& m, float delay);
    Object* object_ = nullptr;  // the owner; always outlives its components
    const ClassInfo* cls_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool startQueued_ = false;
    bool destroyQueued_ = false;  // destroy() called; runs on until the frame ends
    bool destroyPending_ = false;
};

// ---- hook detection: a class overrides a hook when the member pointer's class is not Component

template <class T>
uint32_t hookMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) m |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>) m |= kHookLateFrame;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>) m |= kHookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::onIK), void (Component::*)(int)>) m |= kHookIK;
    return m;
}

template <class T>
const ClassInfo& ClassInfo::of() {
    return edit<T>();
}

template <class T>
ClassInfo& ClassInfo::edit() {
    static_assert(std::is_base_of_v<Component, T>, "ClassInfo::of is for components");
    static ClassInfo* info = [] {
        ClassInfo* c = &registerNew(T::kClass, false);
        if constexpr (!std::is_same_v<T, Component>) c->setBase(&of<typename T::Super>());
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            c->create = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            c->renew = [](Component* old) -> Component* {
                T* t = static_cast<T*>(old);
                if constexpr (requires(T & x) { T(x.takeSpare()); }) {  // keeps its buffers for the next copy
                    auto spare = t->takeSpare();
                    t->~T();
                    return ::new (static_cast<void*>(t)) T(std::move(spare));
                } else {
                    t->~T();
                    return ::new (static_cast<void*>(t)) T();
                }
            };
        c->hooks = hookMaskOf<T>();
        Reflector<T> r(*c);
        if constexpr (requires { T::reflect(r); }) T::reflect(r);
        // Every behaviour has `enabled`.
        if constexpr (std::is_same_v<T, Component>) {
            c->addField(FieldInfo{"enabled", typeOf<bool>(), [](Component* s) { return Value(s->enabled()); },
                                  [](Component* s, const Value& v, std::string& err) {
                                      bool b = false;
                                      if (!fromValue(v, b, err)) return false;
                                      s->setEnabled(b);
                                      return true;
                                  }});
        }
        return c;
    }();
    return *info;
}

// A reflection block for T from another file (see Reflect.h); use SKY_REFLECT_MORE.
template <class T>
struct ReflectMore {
    explicit ReflectMore(void (*block)(Reflector<T>&)) {
        Reflector<T> r(ClassInfo::edit<T>());
        block(r);
    }
};

// ---- Object's typed component lookups

// A class that declares its own SKY_COMPONENT is found by comparing registered classes; anything else (an
// interface, a class without its own registration) by a cast.
template <class T>
constexpr bool registeredClass() {
    if constexpr (std::is_base_of_v<Component, T>)
        return std::is_same_v<decltype(&T::classInfo), const ClassInfo& (T::*)() const>;
    else
        return false;
}
template <class T>
constexpr bool kRegisteredClass = registeredClass<T>();

template <class T>
T* componentAs(Component* c) {
    if constexpr (kRegisteredClass<T>)
        return c->cls().isA(ClassInfo::of<T>()) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

template <class T>
T* Object::getComponent() const {
    if constexpr (kRegisteredClass<T>) {
        const ClassInfo& want = ClassInfo::of<T>();
        LookupHint& h = hints_[hintSlot(want)];
        if (h.cls == &want) {
            if (h.index < 0) return nullptr;
            Component* c = components_[static_cast<size_t>(h.index)].get();
            if (!c->destroyPending_) return static_cast<T*>(c);
        }
        h.cls = &want;
        h.index = -1;
        for (size_t i = 0; i < components_.size(); ++i)
            if (components_[i]->cls_->isA(want) && !components_[i]->destroyPending_) {
                h.index = static_cast<int32_t>(i);
                return static_cast<T*>(components_[i].get());
            }
        return nullptr;
    } else {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (T* t = componentAs<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
    return out;
}

template <class T>
T* Object::getComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const Object* c : children_)
        if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void Object::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !template_) return;
    for (const auto& c : components_)
        if (T* t = componentAs<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
    for (const Object* c : children_) c->getComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* Object::addComponent() {
    return static_cast<T*>(addComponent(ClassInfo::of<T>()));
}

}  // namespace sky

#define SKY_REFLECT_MORE(T, block) \
    [[maybe_unused]] static const ::sky::ReflectMore<T> sky_reflect_more_##block{&block};
