#pragma once
// Scene: owns its objects (and through them their components), runs their hooks in creation order, keeps the
// delayed calls, routines and deferred destruction, answers finds, spawns copies of templates, and holds the
// per-scene systems (physics world, navigation, animation) that engine parts register.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/NameMap.h"
#include "platform/engine/core/SceneProfile.h"

namespace sky {

struct MethodInfo;

// A per-scene service run by the frame loop (the physics world, the navigation crowd, the animators).
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    virtual int order() const { return 0; }    // lower runs first within a phase
    virtual void onSceneLive() {}              // the scene has been created and made active
    virtual void physicsStep(float /*dt*/) {}  // after every component's onPhysicsStep
    virtual void frame(float /*dt*/) {}        // after every component's onFrame
    virtual void lateFrame(float /*dt*/) {}    // after every component's onLateFrame
    virtual void endFrame() {}                 // after destruction
    // What profiles call it.
    virtual const char* name() const { return "system"; }
};

class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();  // releases everything without hooks; call unload() first for an orderly end
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool live() const { return live_; }

    // ---- building
    Object* createObject(std::string name, Object* parent = nullptr);
    Object* createTemplate(std::string name, Object* parent = nullptr);  // kept outside the running scene
    // A copy of a template's whole hierarchy with its components' fields; references inside the copied
    // hierarchy point at the copies. Lands at the scene root (or under `parent`).
    Object* instantiate(const Object& original, std::optional<Vec3> position = {},
                        std::optional<Quat> rotation = {}, Object* parent = nullptr, bool asTemplate = false);
    void destroy(Object& o, float delay = 0);
    void destroy(Component& c, float delay = 0);
    // Puts `count` more copies of a pooled template in the pool ahead of need (fewer once the pool is full),
    // so spawns in play reuse them rather than build copies then; returns how many were put away.
    int warmPool(const Object& pooledTemplate, int count);
    int parkedCount(const Object& pooledTemplate) const;  // copies in the pool, ready to be spawned

    // ---- finding (active objects unless includeInactive; templates never)
    const std::vector<Object*>& roots() const { return roots_; }
    const std::vector<Object*>& templateRoots() const { return templateRoots_; }
    Object* find(std::string_view nameOrPath, bool includeInactive = false) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    // The same into `out` (cleared first), in the order the objects took the tag: the scene keeps a list
    // per tag, so this costs the tag's objects only, and nothing is made once `out` has room.
    void tagged(std::string_view tag, std::vector<Object*>& out) const;
    std::vector<Component*> findAll(const ClassInfo& cls, bool includeInactive) const;  // scene order
    template <class T>
    T* findOne(bool includeInactive = false) const {
        auto all = findAll(ClassInfo::of<T>(), includeInactive);
        return all.empty() ? nullptr : static_cast<T*>(all.front());
    }
    template <class T>
    std::vector<T*> findAllOf(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : findAll(ClassInfo::of<T>(), includeInactive)) out.push_back(static_cast<T*>(c));
        return out;
    }
    // Ids given in the scene's description ("#hero"), for the console and tools.
    void setId(std::string id, Ref target) { ids_[std::move(id)] = target; }
    Base* findId(std::string_view id) const {
        auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : Registry::get(it->second);
    }
    void forEachObject(const std::function<void(Object&)>& fn, bool includeTemplates = false) const;
    size_t objectCount() const { return objects_.size(); }

    // ---- delayed calls
    bool invoke(Component& target, std::string_view method, float delay);
    void invoke(Component& target, const MethodInfo& method, float delay);
    void cancelInvoke(const Component& target, std::string_view method);
    void cancelInvoke(const Component& target);
    bool isInvoking(const Component& target, std::string_view method) const;
    bool isInvoking(const Component& target) const;
    size_t pendingInvokes() const { return invokes_.size(); }  // cancelled ones included until their time
    size_t runningRoutines() const { return routines_.size(); }
    size_t frameHookCount() const { return frameList_.size(); }

    // ---- routines
    void startRoutine(Component& owner, Routine r);
    void stopRoutines(const Component& owner);

    // ---- systems
    template <class S>
    S& system() {
        for (auto& s : systems_)
            if (s.type == std::type_index(typeid(S))) return static_cast<S&>(*s.sys);
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        addSystem(std::type_index(typeid(S)), std::move(owned));
        return ref;
    }
    template <class S>
    S* findSystem() const {
        for (auto& s : systems_)
            if (s.type == std::type_index(typeid(S))) return static_cast<S*>(s.sys.get());
        return nullptr;
    }

    // ---- transform changes, for the system that mirrors transforms (physics): the objects whose own
    // transform or parent was written since the list was last cleared, each once (descendants moved with
    // them are not listed; destroyed ones read null). Nothing is listed until a system asks for it.
    void watchMoves() { watchMoves_ = true; }
    const std::vector<Ref>& moved() const { return moved_; }
    void clearMoved();
    void unlistMoved(Object& o);  // the last listed, when its write needs no look

    // ---- driven by the engine's frame loop
    void activate();   // make live: onCreate / onEnable for everything active
    void runStarts();  // onStart of everything that has not started
    void physicsStep(float dt);
    void frame(float dt);      // onFrame, systems' frame
    void runDelayed();         // delayed calls and routines that are due
    void lateFrame(float dt);  // onLateFrame, systems' lateFrame
    void flushDestroyed();     // deferred destruction
    void quit();               // onQuit everywhere
    void unload();             // destroy everything with its hooks

    // ---- measuring: with a profile, every hook and system phase is timed into it (not owned; null: off)
    void setProfile(SceneProfile* p) { profile_ = p; }
    SceneProfile* profile() const { return profile_; }

    // Used by the engine's components.
    void componentAdded(Component& c);
    void setActiveRecursive(Object& o);

  private:
    friend class Object;
    friend class Component;
    struct Invoke {
        double due;
        uint64_t seq;
        Handle<Component> target;
        const MethodInfo* method;  // null once cancelled
    };
    struct RoutineSlot {
        Handle<Component> owner;
        Routine::Handle h;
    };
    struct PendingDestroy {
        double due;
        Ref target;  // an object or a component
    };
    struct SystemSlot {
        std::type_index type;
        std::unique_ptr<SceneSystem> sys;
        bool toldLive = false;  // onSceneLive runs once per system
    };
    void tellLive();
    // ---- the lists per tag: handles, so destroyed and parked objects drop out as they read null
    void retagged(Object& o, std::string_view oldTag);
    void noteTag(const Object& o);
    static void dropStale(std::vector<Ref>& list);
    mutable NameMap<std::vector<Ref>> tagLists_;

    Object* makeObject(std::string name, Object* parent, bool isTemplate);
    void addSystem(std::type_index t, std::unique_ptr<SceneSystem> s);
    void onBecameActive(Object& o);
    void onBecameInactive(Object& o);
    void createComponent(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void markDestroy(Object& o);
    void markDestroy(Component& c);
    void destroyNow(Object& o);
    void destroyComponentNow(Component& c);
    void collectScene(const Object& o, const ClassInfo& cls, bool includeInactive,
                      std::vector<Component*>& out) const;
    // ---- spawning and the pool of kept copies
    using SpawnMap = std::vector<std::pair<uint64_t, Ref>>;  // template's refs to the copy's, sorted
    using SpawnPairs = std::vector<std::pair<const Component*, Component*>>;
    Object* clone(const Object& src, Object* parent, bool asTemplate, SpawnMap& map, SpawnPairs& pairs);
    void fillFields(const Object& original, SpawnMap& map, const SpawnPairs& pairs);
    Object* unpark(const Object& templ, Object* parent, SpawnMap& map, SpawnPairs& pairs);
    void refill(const Object& src, Object& dst, SpawnMap& map, SpawnPairs& pairs);
    bool park(Object& root);
    void renew(Object& o, int slot);
    static bool sameShape(const Object& templ, const Object& copy);
    void compactLists();
    void popInvoke();

    std::string name_;
    bool live_ = false;
    bool unloading_ = false;
    bool activating_ = false;
    std::vector<std::unique_ptr<Object>> objects_;  // creation order
    std::vector<Object*> roots_;
    std::vector<Object*> templateRoots_;
    // Hook lists: only classes that override the hook are here, in creation order.
    std::vector<Component*> frameList_, lateList_, physicsList_;
    bool listsDirty_ = false;
    std::vector<Component*> startQueue_;
    std::vector<Invoke> invokes_;  // a min-heap on (due, seq)
    uint64_t invokeSeq_ = 0;
    std::vector<RoutineSlot> routines_;
    std::vector<PendingDestroy> delayedDestroys_;
    std::vector<Object*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<SystemSlot> systems_;
    NameMap<Ref> ids_;
    std::vector<Ref> moved_;
    // Kept copies of pooled templates, each a whole hierarchy ready to be filled in again.
    struct Parked {
        Ref templ;
        Object* root = nullptr;  // null: a free slot
        std::vector<std::unique_ptr<Object>> objects;
    };
    // Room for a fight's volleys and a city's bursts in flight at once (300 robots firing keep more than
    // 256 shots out, 100 fire balls as many bursts).
    static constexpr size_t kMaxParked = 2048;
    std::vector<Parked> parked_;
    std::vector<int> freeParked_;  // slots of parked_ without a copy
    // The slots holding copies of one template, the latest last: a spawn or a removal looks at its own
    // template's, not at every slot.
    struct Kept {
        Ref templ;
        std::vector<int> slots;
    };
    std::vector<Kept> kept_;
    Kept* keptOf(Ref templ, bool make);
    int parkSlot(Ref templ);  // a slot for a copy of templ, listed as kept; -1 when the pool is full
    void dropKeptOfGoneTemplates();
    SpawnMap spawnMap_;
    SpawnPairs spawnPairs_;
    bool spawning_ = false;  // the kept lists are in use: a spawn from a hook brings its own
    std::vector<Object*> doomedRoots_, dooming_;
    std::vector<Component*> doomingComponents_;
    std::vector<Object*> componentOwners_;
    bool watchMoves_ = false;
    SceneProfile* profile_ = nullptr;
    void profiledHooks(const std::vector<Component*>& list, int phase);
    void profiledSystems(int phase, float dt);
};

}  // namespace sky
