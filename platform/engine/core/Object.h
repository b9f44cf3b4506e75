#pragma once
// Object: a scene object. Name, tag, layer, own active flag, a transform (local position, rotation and scale
// under an optional parent, with ordered children) and its components. Objects belong to their Scene, which
// creates and destroys them; game code refers to them through Handle<Object>.
//
// Coordinates: left-handed, y up, z forward, x right. Euler angles are degrees (x pitch, y yaw, z roll),
// applied roll, then pitch, then yaw, and read back each in [0, 360).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Handle.h"
#include "platform/engine/core/Types.h"
#include "platform/engine/core/Value.h"

namespace sky {

class Component;
class ClassInfo;
class Scene;

class Object final : public Base {
  public:
    ~Object() override;

    // ---- identity
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l < 0 ? 0 : l > 31 ? 31 : l; }
    Scene& scene() const { return *scene_; }
    bool isTemplate() const { return template_; }
    bool destroyed() const { return destroyPending_; }  // destroy() was called; gone at the frame's end
    // A template whose destroyed copies are kept and used again by the next spawns, so a warm spawn makes
    // nothing new. To game code a kept copy is gone as any destroyed one: its handles read null, its
    // hooks ran, nothing finds it; a spawn gives a copy as fresh as a new one.
    bool pooled() const { return pooled_; }
    void setPooled(bool on) { pooled_ = on; }

    // ---- activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    // ---- transform
    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p) {
        localPos_ = p;
        touch();
    }
    Quat localRotation() const { return localRot_; }
    // Kept unit length. Most writers (animation, IK, products of unit turns) pass one already, so the
    // square root is only taken when it is off; inline, so a pose's bone writes stay in registers.
    void setLocalRotation(Quat q) {
        const float n = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
        localRot_ = n >= 1 - 2e-6f && n <= 1 + 2e-6f ? q : unitRotation(q);
        touch();
    }
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 deg);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        touch();
    }
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 deg);
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 lossyScale() const;
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    void translate(Vec3 delta, bool worldSpace = false);  // local axes unless worldSpace
    void rotate(Vec3 eulerDeg, bool worldSpace = false);
    void lookAt(Vec3 target, Vec3 worldUp = {0, 1, 0});
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 localDir) const;
    Vec3 inverseTransformDirection(Vec3 worldDir) const;
    glm::mat4 localToWorld() const;
    // Bumped by every transform write anywhere: systems that mirror transforms (physics) skip their
    // check when nothing moved since they last looked.
    static uint64_t transformEpoch() { return epoch_; }
    // The epoch of this object's own last transform or parent write: what it inherits moved when any
    // ancestor's is newer than a copy taken at some epoch.
    uint64_t transformStamp() const { return stamp_; }
    // In its scene's list of moved objects (Scene::moved) since the list was last cleared. Only objects
    // with something physical at or below them are listed: the others have nothing to take in.
    bool movedListed() const { return movedListed_; }

    // ---- physical components (bodies, colliders) in the physics world, kept by the physics as they join
    // and leave, and moved up the hierarchy on reparenting: a walk skips subtrees without any.
    int physicsOwn() const { return physicsOwn_; }      // on this object
    int physicsBelow() const { return physicsBelow_; }  // on this object and its descendants
    void countPhysics(int delta);

    // ---- hierarchy
    Object* parent() const { return parent_; }
    void setParent(Object* p, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Object* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Object*>& children() const { return children_; }
    Object* findChild(std::string_view path) const;  // "Arm/Hand": names below this object
    Object* root();
    size_t siblingIndex() const;
    bool isChildOf(const Object& ancestor) const;
    std::string path() const;  // "/Root/Child"

    // ---- components
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* getComponent(const ClassInfo& cls) const;
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInParent() const;  // self, then ancestors
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;  // self, then descendants depth first
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* addComponent();
    Component* addComponent(const ClassInfo& cls);

    // ---- messages: call `method` on every component that has it; nobody listening is no error.
    int sendMessage(std::string_view method, const Value& arg = {});
    int broadcastMessage(std::string_view method, const Value& arg = {});  // this object and descendants

    void destroy(float delay = 0);

  private:
    friend class Scene;
    friend class Component;
    Object(Scene& s, std::string name) : name_(std::move(name)), scene_(&s) {}
    void attachComponent(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    static Quat unitRotation(Quat q);
    void touch() {
        stamp_ = ++epoch_;
        if (!movedListed_ && physicsBelow_) listMoved();
    }
    void addPhysicsUp(int delta) {
        for (Object* o = this; o; o = o->parent_) o->physicsBelow_ += delta;
    }
    void listMoved();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the scene makes the object live
    bool template_ = false;
    bool destroyPending_ = false;
    bool movedListed_ = false;
    bool pooled_ = false;
    Ref copyOf_;  // a spawned copy's root: the pooled template it was made from
    Scene* scene_;
    Vec3 localPos_{0, 0, 0};
    Quat localRot_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Object* parent_ = nullptr;  // the hierarchy's own links; the scene keeps them consistent
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // Typed lookups remember their answers (the index of the first component of a class, or -1 for none)
    // in a few slots picked by the class; adding or removing a component forgets them all.
    struct LookupHint {
        const ClassInfo* cls = nullptr;
        int32_t index = -1;
    };
    static constexpr size_t kHints = 4;
    mutable LookupHint hints_[kHints];
    static size_t hintSlot(const ClassInfo& c) {
        return (reinterpret_cast<uintptr_t>(&c) >> 6) & (kHints - 1);
    }
    int physicsOwn_ = 0;
    int physicsBelow_ = 0;
    int parkSlot_ = -1;  // being put away in the scene's pool, in this slot
    void forgetLookups() {
        for (auto& h : hints_) h.cls = nullptr;
    }
    uint64_t stamp_ = 0;
    static inline uint64_t epoch_ = 0;
};

// Shows or hides an object through a weak handle; a handle to nothing (unset in the scene, or destroyed)
// does nothing, as screens often wire only some of their panels.
inline void setActive(const Handle<Object>& o, bool on) {
    if (Object* p = o.get()) p->setActive(on);
}

}  // namespace sky
