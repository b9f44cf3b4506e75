/*
 * Keeps a scene's objects and runs their components through creation, enabling, start, per-frame
 * hooks and destruction. Hooks are driven from flat lists of raw component pointers, so those
 * lists are filtered before any component memory is released or renewed. Destroying marks and
 * queues things; flushDestroyed() later runs the hooks, detaches the subtrees and either frees the
 * objects or parks copies of pooled templates. instantiate() prefers such a parked copy to
 * building a new one. Nothing is active before activate() sets live_, and unload() ends that state
 * again.
 */
#include "platform/engine/core/Scene.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"

namespace sky {

namespace {
// A frame that fires delayed calls compares game times that were summed from frame times; allow for the
// rounding so a call due "after 1 second" fires in the frame that reaches 1 second.
constexpr double kTimeSlack = 1e-9;

// Standard heaps keep the greatest element in front, so ordering by "later" puts the earliest call
// there. Equal times fall back to the sequence number: of two calls due at 2.0 with seq 5 and 7,
// seq 5 fires first.
bool invokeLater(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {
    frameList_.reserve(256);
    invokes_.reserve(256);
    // A knock-down or a volley marks things for removal in play: the lists have room for a busy frame.
    destroyObjects_.reserve(64);
    destroyComponents_.reserve(64);
    dooming_.reserve(64);  // swapped with the two above as they are worked through
    doomingComponents_.reserve(64);
    delayedDestroys_.reserve(256);
}

// Runs no onDestroy hooks; unload() does that. Suspended routines go before the objects, since
// destroying a coroutine frame runs the destructors of its locals, which may still refer to them.
Scene::~Scene() {
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
    routines_.clear();
    // Components may reach their scene's systems while they are released, so objects go first; in no
    // particular order, so none may look up at a parent already gone.
    for (auto& o : objects_) o->parent_ = nullptr;
    objects_.clear();
    parked_.clear();
    freeParked_.clear();
    kept_.clear();
    systems_.clear();
}

// Takes the object back off the moved list only if it is the last entry, which needs no search.
// Otherwise both the entry and the flag stay as they are, so the two keep agreeing.
void Scene::unlistMoved(Object& o) {
    if (!o.movedListed_ || moved_.empty() || !(moved_.back() == o.ref())) return;
    moved_.pop_back();
    o.movedListed_ = false;
}

// The entries are refs, so an object released since it was listed reads null and is skipped. The
// flags must be reset along with the list, or those objects would still count as listed.
void Scene::clearMoved() {
    for (Ref r : moved_)
        if (Base* b = Registry::get(r)) static_cast<Object*>(b)->movedListed_ = false;
    moved_.clear();
}

// ---- building

Object* Scene::makeObject(std::string name, Object* parent, bool isTemplate) {
    // The scene owns each object through objects_; the parent's child list and the root lists hold
    // plain pointers. A child of a template is a template too, whatever the caller passed.
    objects_.push_back(std::unique_ptr<Object>(new Object(*this, std::move(name))));
    Object* o = objects_.back().get();
    o->template_ = isTemplate || (parent && parent->template_);
    o->parent_ = parent;
    if (parent)
        parent->children_.push_back(o);
    else
        (o->template_ ? templateRoots_ : roots_).push_back(o);
    return o;
}

Object* Scene::createObject(std::string name, Object* parent) {
    Object* o = makeObject(std::move(name), parent, false);
    // Does nothing before the scene is live; activate() then brings the object up with the rest.
    setActiveRecursive(*o);
    return o;
}

Object* Scene::createTemplate(std::string name, Object* parent) {
    return makeObject(std::move(name), parent, true);
}

// Lists the component under each hook its class declares, even while it is disabled: the frame
// loops test its state on every pass. Components of templates are never listed, so their hooks
// stay silent.
void Scene::componentAdded(Component& c) {
    Object& o = c.object();
    if (o.template_) return;
    uint32_t hooks = c.classInfo().hooks;
    if (hooks & kHookFrame) frameList_.push_back(&c);
    if (hooks & kHookLateFrame) lateList_.push_back(&c);
    if (hooks & kHookPhysicsStep) physicsList_.push_back(&c);
    if (live_ && o.activeInHierarchy_) {
        createComponent(c);
        // onCreate may have switched the object or the component off, so both are tested again
        // before enabling.
        if (c.enabled_ && o.activeInHierarchy_) enableComponent(c);
    }
}

namespace {
// Packs a ref into one sortable number, index in the high half and generation in the low. Index 3
// with generation 2 gives 3 * 2^32 + 2 = 12884901890. Because the generation takes part, a stale
// ref does not match a newer holder of the same index.
uint64_t key(Ref r) {
    return (uint64_t{r.index} << 32) | r.gen;
}
// Needs the map sorted by key, which fillFields() does first, because the lookup is a binary
// search. A ref that is not in the map points outside the copied hierarchy and stays as it is.
// Lists are remapped element by element, nested ones included.
void remapValue(Value& v, const std::vector<std::pair<uint64_t, Ref>>& map) {
    if (v.kind() == Value::Kind::Ref) {
        const uint64_t k = key(v.asRef());
        auto it = std::lower_bound(map.begin(), map.end(), k,
                                   [](const auto& e, uint64_t x) { return e.first < x; });
        if (it != map.end() && it->first == k) v = Value(it->second);
    } else if (v.kind() == Value::Kind::List) {
        for (Value& e : v.asList()) remapValue(e, map);
    }
}
}  // namespace

// Works in a fixed order: get the hierarchy, fill the fields, place the root, list the components,
// and only then activate, which is when creation and enable hooks run.
Object* Scene::instantiate(const Object& original, std::optional<Vec3> position, std::optional<Quat> rotation,
                           Object* parent, bool asTemplate) {
    SpawnMap ownMap;
    SpawnPairs ownPairs;
    // A spawn that begins while another is still filling its copies must not clear the shared map
    // and pairs the outer one is reading, so it works in local ones. The shared ones keep their
    // memory between spawns.
    const bool nested = spawning_;
    SpawnMap& map = nested ? ownMap : spawnMap_;
    SpawnPairs& pairs = nested ? ownPairs : spawnPairs_;
    map.clear();
    pairs.clear();
    spawning_ = true;

    const bool pooled = original.pooled_ && original.template_ && !asTemplate;
    Object* root = pooled ? unpark(original, parent, map, pairs) : nullptr;
    // Also the way out when no parked copy is left or none fits the template any more.
    if (!root) root = clone(original, parent, asTemplate, map, pairs);
    if (!parent) root->name_ += "(Clone)";
    // park() finds the template through this ref when the copy is destroyed. Without it, the copy
    // would be released instead of kept.
    if (pooled) root->copyOf_ = original.ref();
    fillFields(original, map, pairs);
    if (position) root->setPosition(*position);
    if (rotation) root->setRotation(*rotation);
    // Register the copies only now, so their hooks see every field in place.
    for (auto [src, dst] : pairs) componentAdded(*dst);
    // Restored before activation, because the pairs are no longer read from here on. Spawns made
    // by the hooks below can then use the shared buffers again.
    spawning_ = nested;
    setActiveRecursive(*root);
    return root;
}

// The copies' fields take the originals' values; references into the copied hierarchy go to the copies.
void Scene::fillFields(const Object& original, SpawnMap& map, const SpawnPairs& pairs) {
    // Sorted once here, after the whole hierarchy has been entered, so that every lookup in
    // remapValue() can be a binary search.
    std::sort(map.begin(), map.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::string err;
    for (auto [src, dst] : pairs) {
        for (const FieldInfo* f : src->classInfo().fieldList()) {
            // clone() and refill() have already written this flag straight into the component.
            if (f->name == "enabled") continue;
            // A field with a copy function goes straight from component to component, without
            // passing through a Value and so without the ref remapping below.
            if (f->copy) {
                f->copy(dst, src);
                continue;
            }
            Value v = f->get(const_cast<Component*>(src));
            remapValue(v, map);
            // A field that cannot be set is logged and the rest are still copied, so the spawn
            // goes through.
            if (!f->set(dst, v, err))
                Log::error("instantiate " + original.name_ + ": field " + f->name + ": " + err);
        }
    }
}

// Builds the hierarchy parent first and enters each object and component in the map as it goes.
// Field values wait for fillFields(), since a field may refer to something that is cloned later.
Object* Scene::clone(const Object& src, Object* parent, bool asTemplate, SpawnMap& map, SpawnPairs& pairs) {
    Object* o = makeObject(src.name_, parent, asTemplate);
    o->tag_ = src.tag_;
    noteTag(*o);
    o->layer_ = src.layer_;
    o->activeSelf_ = src.activeSelf_;
    o->localPos_ = src.localPos_;
    o->localRot_ = src.localRot_;
    o->localScale_ = src.localScale_;
    o->stamp_ = ++Object::epoch_;
    map.emplace_back(key(src.ref()), o->ref());
    for (const auto& sc : src.components_) {
        // refill() and sameShape() skip by this same test. All three must agree, or a parked
        // copy's components would be paired with the wrong originals.
        if (sc->destroyPending_ || !sc->classInfo().create) continue;
        std::unique_ptr<Component> dc = sc->classInfo().create();
        dc->enabled_ = sc->enabled_;
        map.emplace_back(key(sc->ref()), dc->ref());
        pairs.emplace_back(sc.get(), dc.get());
        dc->object_ = o;
        dc->cls_ = &sc->classInfo();
        o->components_.push_back(std::move(dc));
    }
    for (const Object* c : src.children_)
        if (!c->destroyPending_) clone(*c, o, asTemplate, map, pairs);
    return o;
}

// What cloning the template would make: its live children in order, its creatable live components in order.
bool Scene::sameShape(const Object& templ, const Object& copy) {
    // Counts how many of the copy's components have been matched so far. With A and B in the
    // template and only A in the copy, n is 1 at B, which is past the copy's end, so the shapes
    // differ. A copy with one component too many is caught by the comparison after the loop.
    size_t n = 0;
    for (const auto& sc : templ.components_) {
        if (sc->destroyPending_ || !sc->classInfo().create) continue;
        if (n >= copy.components_.size() || copy.components_[n]->cls_ != &sc->classInfo()) return false;
        ++n;
    }
    if (n != copy.components_.size()) return false;
    n = 0;
    for (const Object* c : templ.children_) {
        if (c->destroyPending_) continue;
        if (n >= copy.children_.size() || !sameShape(*c, *copy.children_[n])) return false;
        ++n;
    }
    return n == copy.children_.size();
}

// The pointer returned leads into kept_, so it holds only until an entry is added or erased there.
Scene::Kept* Scene::keptOf(Ref templ, bool make) {
    for (Kept& k : kept_)
        if (k.templ == templ) return &k;
    if (!make) return nullptr;
    kept_.push_back({templ, {}});
    return &kept_.back();
}

// Copies kept for templates that are gone can never be used again: their slots are freed.
void Scene::dropKeptOfGoneTemplates() {
    // The slots go back to the free list and keep their place in parked_, because other templates
    // refer to their own slots by index.
    std::erase_if(kept_, [this](Kept& k) {
        if (Registry::get(k.templ)) return false;
        for (int slot : k.slots) {
            Parked& p = parked_[static_cast<size_t>(slot)];
            p.root = nullptr;
            p.objects.clear();  // made afresh when parked, never created: no hooks to run
            freeParked_.push_back(slot);
        }
        return true;
    });
}

// Reserves a slot and enters it under the template at once, so the caller has to fill it. Free
// slots are used first, then the table grows up to kMaxParked. Returns -1 if it is full even after
// the copies of vanished templates were dropped.
int Scene::parkSlot(Ref templ) {
    if (freeParked_.empty() && parked_.size() >= kMaxParked) dropKeptOfGoneTemplates();
    int slot = -1;
    if (!freeParked_.empty()) {
        slot = freeParked_.back();
        freeParked_.pop_back();
    } else {
        if (parked_.size() >= kMaxParked) return -1;
        slot = static_cast<int>(parked_.size());
        parked_.emplace_back();
    }
    keptOf(templ, true)->slots.push_back(slot);
    return slot;
}

// Takes the copy parked last and links it under the new parent or among the roots. Returns null
// when the template has no fitting copy left, and instantiate() then clones.
Object* Scene::unpark(const Object& templ, Object* parent, SpawnMap& map, SpawnPairs& pairs) {
    Kept* kept = keptOf(templ.ref(), false);
    while (kept && !kept->slots.empty()) {
        const int slot = kept->slots.back();
        kept->slots.pop_back();
        // The slot is free again whatever comes of this copy: both ways on from here empty it.
        freeParked_.push_back(slot);
        Parked& p = parked_[static_cast<size_t>(slot)];
        Object* root = p.root;
        p.root = nullptr;
        if (!root) continue;
        if (!sameShape(templ, *root)) {  // the template changed since: this copy no longer fits
            p.objects.clear();           // made afresh when parked, never created: no hooks to run
            continue;
        }
        // Ownership goes back to the scene; from here on the copy is an ordinary object of it.
        for (auto& op : p.objects) objects_.push_back(std::move(op));
        p.objects.clear();
        root->parent_ = parent;
        if (parent)
            parent->children_.push_back(root);
        else
            roots_.push_back(root);
        refill(templ, *root, map, pairs);
        return root;
    }
    return nullptr;
}

// A kept copy takes the template's values as a new copy would, in the same order.
void Scene::refill(const Object& src, Object& dst, SpawnMap& map, SpawnPairs& pairs) {
    // Relies on sameShape() having passed: the components and children are then matched by
    // position alone, without a bounds check. The map and pairs are filled just as clone() fills
    // them, so fillFields() need not know which of the two ran.
    dst.name_ = src.name_;
    dst.tag_ = src.tag_;
    noteTag(dst);
    dst.layer_ = src.layer_;
    dst.activeSelf_ = src.activeSelf_;
    dst.localPos_ = src.localPos_;
    dst.localRot_ = src.localRot_;
    dst.localScale_ = src.localScale_;
    dst.stamp_ = ++Object::epoch_;
    map.emplace_back(key(src.ref()), dst.ref());
    size_t n = 0;
    for (const auto& sc : src.components_) {
        if (sc->destroyPending_ || !sc->classInfo().create) continue;
        Component* dc = dst.components_[n++].get();
        dc->enabled_ = sc->enabled_;
        map.emplace_back(key(sc->ref()), dc->ref());
        pairs.emplace_back(sc.get(), dc);
    }
    n = 0;
    for (const Object* c : src.children_)
        if (!c->destroyPending_) refill(*c, *dst.children_[n++], map, pairs);
}

int Scene::warmPool(const Object& templ, int count) {
    // Refused during a spawn, because the shared map and pairs used below belong to that spawn.
    // Objects that are not pooled templates are refused too.
    if (!templ.pooled_ || !templ.template_ || spawning_) return 0;
    int made = 0;
    for (; made < count; ++made) {
        const int at = parkSlot(templ.ref());
        // No slot is left, so the number made so far is returned, which may be less than was asked
        // for.
        if (at < 0) break;
        const auto slot = static_cast<size_t>(at);
        // Built and filled in as a spawn would be, then put away as a destroyed copy is (never active, no
        // hook run), so it keeps what a used copy keeps for its next spawn.
        const size_t first = objects_.size();
        spawnMap_.clear();
        spawnPairs_.clear();
        Object* root = clone(templ, nullptr, false, spawnMap_, spawnPairs_);
        roots_.pop_back();  // clone put the root last among the scene's roots
        fillFields(templ, spawnMap_, spawnPairs_);
        Parked& p = parked_[slot];
        p.templ = templ.ref();
        p.root = root;
        root->parent_ = nullptr;
        renew(*root, static_cast<int>(slot));
        // Everything from `first` on was made by the clone above. It is moved into the slot right
        // here, so the park mark that renew() set is cleared again; otherwise flushDestroyed()
        // would act on it once the copy is in use.
        for (size_t i = first; i < objects_.size(); ++i) {
            objects_[i]->parkSlot_ = -1;
            p.objects.push_back(std::move(objects_[i]));
        }
        // Only emptied pointers remain past this point, so shrinking the list releases no object.
        objects_.resize(first);
    }
    spawnMap_.clear();
    spawnPairs_.clear();
    // Room in the scene's lists for every kept copy at once, so spawning them all grows none of them.
    size_t roots = 0, objects = 0, components = 0;
    // Counts the kept copies of all templates, not just this one. With 20 copies of 3 objects and
    // 2 components per object, there is room for 20 more roots, 60 more objects and 120 more
    // components. Each hook list gets the full component count, an upper bound, since not every
    // class has every hook.
    for (const Parked& p : parked_) {
        if (!p.root) continue;
        ++roots;
        objects += p.objects.size();
        for (const auto& op : p.objects) components += op->components_.size();
    }
    roots_.reserve(roots_.size() + roots);
    objects_.reserve(objects_.size() + objects);
    delayedDestroys_.reserve(delayedDestroys_.size() + roots);
    doomedRoots_.reserve(doomedRoots_.size() + roots);
    for (auto* list : {&frameList_, &lateList_, &physicsList_, &startQueue_})
        list->reserve(list->size() + components);
    return made;
}

int Scene::parkedCount(const Object& templ) const {
    for (const Kept& k : kept_)
        if (k.templ == templ.ref()) return static_cast<int>(k.slots.size());
    return 0;
}

// A destroyed copy of a pooled template, its hooks run, put away: every object and component takes a new
// identity (old handles read null) and every component is made afresh in place.
bool Scene::park(Object& root) {
    auto* templ = static_cast<Object*>(Registry::get(root.copyOf_));  // only ever a template object
    // On false the copy stays marked as destroyed, and flushDestroyed() releases it like any other
    // object.
    if (!templ || !templ->pooled_ || !templ->template_ || !sameShape(*templ, root)) return false;
    const int slot = parkSlot(templ->ref());
    if (slot < 0) return false;
    parked_[static_cast<size_t>(slot)].templ = templ->ref();
    parked_[static_cast<size_t>(slot)].root = &root;
    root.parent_ = nullptr;
    root.copyOf_ = {};
    // Clears the destroyed mark and sets the park slot on the whole subtree. The sweep at the end
    // of flushDestroyed() goes by that slot and moves the objects into it instead of deleting
    // them.
    renew(root, slot);
    return true;
}

// Resets the object and everything below it for a later spawn. Names, transforms and fields are
// left alone here, because refill() and fillFields() overwrite them when the copy is used.
void Scene::renew(Object& o, int slot) {
    o.reissue();
    o.destroyPending_ = false;
    o.activeInHierarchy_ = false;
    o.movedListed_ = false;
    o.parkSlot_ = slot;
    o.forgetLookups();
    for (auto& up : o.components_) {
        const ClassInfo* cls = up->cls_;
        // The old component is given up before the call, since the class replaces it and hands
        // back the new one. The new one knows neither its object nor its class, so both are set
        // again.
        Component* fresh = cls->renew(up.release());
        fresh->object_ = &o;
        fresh->cls_ = cls;
        up.reset(fresh);
    }
    for (Object* c : o.children_) renew(*c, slot);
}

// A delay of zero or less marks the object now; a longer one is kept as a ref with its due time,
// so an object that goes earlier by other means does no harm. Either way the hooks and the release
// wait for flushDestroyed().
void Scene::destroy(Object& o, float delay) {
    if (delay > 0)
        delayedDestroys_.push_back({Time::timeExact() + delay, o.ref()});
    else
        markDestroy(o);
}

void Scene::destroy(Component& c, float delay) {
    if (delay > 0)
        delayedDestroys_.push_back({Time::timeExact() + delay, c.ref()});
    else
        markDestroy(c);
}

// The pending flag goes up at once, so searches and frame hooks pass the object over from now on,
// and a second call queues nothing.
void Scene::markDestroy(Object& o) {
    if (o.destroyPending_) return;
    o.destroyPending_ = true;
    destroyObjects_.push_back(&o);
}

// Unlike an object, a component is only marked as queued here. Its destroyPending_ follows in
// flushDestroyed(), so until then its frame hooks keep running.
void Scene::markDestroy(Component& c) {
    if (c.destroyQueued_ || c.destroyPending_) return;
    c.destroyQueued_ = true;
    destroyComponents_.push_back(&c);
}

// ---- activity

void Scene::setActiveRecursive(Object& o) {
    // Brings the object in line with its parent, its own switch and the scene being live, then
    // does the same for its children.
    if (o.template_) return;
    bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : true;
    bool now = live_ && parentActive && o.activeSelf_ && !o.destroyPending_;
    // With no change here, the children have nothing new to take over, so the walk stops.
    if (now == o.activeInHierarchy_) return;
    // Set before the hooks, so they see the new state and a nested call for this object returns
    // early.
    o.activeInHierarchy_ = now;
    if (now)
        onBecameActive(o);
    else
        onBecameInactive(o);
    // Indexed, as hooks may add children. Each child reads this object's state afresh, so if a
    // hook switched it off again, the children stay off.
    for (size_t i = 0; i < o.children_.size(); ++i) setActiveRecursive(*o.children_[i]);
}

void Scene::onBecameActive(Object& o) {
    // Stops as soon as a hook switches the object off. Disabled components are created too; only
    // enabling waits for their own switch.
    for (size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i) {
        Component& c = *o.components_[i];
        if (c.destroyPending_) continue;
        createComponent(c);
        if (c.enabled_ && o.activeInHierarchy_) enableComponent(c);
    }
}

void Scene::onBecameInactive(Object& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        disableComponent(c);
        stopRoutines(c);
    }
}

void Scene::createComponent(Component& c) {
    // The flag goes up before the hook, so a hook that causes another activation cannot be entered
    // twice.
    if (c.created_) return;
    c.created_ = true;
    c.onCreate();
}

// enabledCalled_ pairs each onEnable with one onDisable, however often the state is recomputed.
// onStart is not called here but queued for runStarts(), once in a component's life.
void Scene::enableComponent(Component& c) {
    if (c.enabledCalled_ || c.destroyPending_) return;
    c.enabledCalled_ = true;
    c.onEnable();
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void Scene::disableComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.onDisable();
}

// ---- finding

namespace {
// Depth first, a parent before its children. A destroyed object hides its whole subtree, and so
// does an inactive one unless inactive objects are asked for.
const Object* findByName(const Object& o, std::string_view name, bool includeInactive) {
    if (o.destroyed() || (!includeInactive && !o.activeInHierarchy())) return nullptr;
    if (o.name() == name) return &o;
    for (const Object* c : o.children())
        if (const Object* f = findByName(*c, name, includeInactive)) return f;
    return nullptr;
}
}  // namespace

// With a slash, the first part must name a root and the rest is looked up below it:
// "/Level/Door/Knob" tries "Door/Knob" under each root called "Level" until one has it. Without a
// slash, the name may be at any depth.
Object* Scene::find(std::string_view path, bool includeInactive) const {
    if (path.empty()) return nullptr;
    const Object* hit = nullptr;
    if (path.find('/') != std::string_view::npos) {
        if (path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (const Object* r : roots_) {
            if (r->destroyed() || r->name() != first) continue;
            hit = slash == std::string_view::npos ? r : r->findChild(path.substr(slash + 1));
            if (hit) break;
        }
        if (hit && !includeInactive && !hit->activeInHierarchy()) hit = nullptr;
    } else {
        for (const Object* r : roots_)
            if ((hit = findByName(*r, path, includeInactive))) break;
    }
    return const_cast<Object*>(hit);
}

Object* Scene::findWithTag(std::string_view tag) const {
    Object* hit = nullptr;
    // The walk cannot be cut short, so later matches are ignored and the first in hierarchy order
    // wins.
    forEachObject([&](Object& o) {
        if (!hit && o.activeInHierarchy() && o.compareTag(tag)) hit = &o;
    });
    return hit;
}

std::vector<Object*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    forEachObject([&](Object& o) {
        if (o.activeInHierarchy() && o.compareTag(tag)) out.push_back(&o);
    });
    return out;
}

namespace {
constexpr std::string_view kUntagged = "Untagged";  // most objects: not listed, found by a walk
}  // namespace

void Scene::tagged(std::string_view tag, std::vector<Object*>& out) const {
    out.clear();
    if (tag == kUntagged) {
        forEachObject([&](Object& o) {
            if (o.activeInHierarchy() && o.compareTag(tag)) out.push_back(&o);
        });
        return;
    }
    auto it = tagLists_.find(tag);
    if (it == tagLists_.end()) return;
    // Leaves only refs that resolve, which is why the loop below uses the pointers without a null
    // check.
    dropStale(it->second);
    for (Ref r : it->second) {
        auto* o = static_cast<Object*>(Registry::get(r));
        if (o->activeInHierarchy() && !o->destroyPending_) out.push_back(o);
    }
}

// Appends without looking for an earlier entry, so it is called once for each new identity or tag.
// Copies that were parked took a new identity, which makes their old entries stale.
void Scene::noteTag(const Object& o) {
    if (o.template_ || o.tag_ == kUntagged) return;
    auto it = tagLists_.find(o.tag_);
    if (it == tagLists_.end()) it = tagLists_.emplace(o.tag_, std::vector<Ref>{}).first;
    std::vector<Ref>& list = it->second;
    if (list.size() == list.capacity()) dropStale(list);  // spawned and gone: room before growing
    list.push_back(o.ref());
}

// Expects the object to carry its new tag already: the old one is passed in for the removal, and
// noteTag() reads the new one from the object.
void Scene::retagged(Object& o, std::string_view oldTag) {
    if (o.template_) return;
    if (auto it = tagLists_.find(oldTag); it != tagLists_.end()) {
        std::vector<Ref>& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), o.ref()), list.end());
    }
    noteTag(o);
}

void Scene::dropStale(std::vector<Ref>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](Ref r) { return !Registry::get(r); }), list.end());
}

void Scene::collectScene(const Object& o, const ClassInfo& cls, bool includeInactive,
                         std::vector<Component*>& out) const {
    if (o.destroyed() || (!includeInactive && !o.activeInHierarchy())) return;
    for (const auto& c : o.components())
        if (!c->destroyPending_ && c->classInfo().isA(cls)) out.push_back(c.get());
    for (const Object* ch : o.children()) collectScene(*ch, cls, includeInactive, out);
}

std::vector<Component*> Scene::findAll(const ClassInfo& cls, bool includeInactive) const {
    std::vector<Component*> out;
    for (const Object* r : roots_) collectScene(*r, cls, includeInactive, out);
    return out;
}

// Parents come before children, and a destroyed object is skipped with all below it. The loops go
// by index, so the callback may add objects while the walk runs.
void Scene::forEachObject(const std::function<void(Object&)>& fn, bool includeTemplates) const {
    auto walk = [&](auto& self, Object& o) -> void {
        if (o.destroyed()) return;
        fn(o);
        for (size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
    };
    for (size_t i = 0; i < roots_.size(); ++i) walk(walk, *roots_[i]);
    if (includeTemplates)
        for (size_t i = 0; i < templateRoots_.size(); ++i) walk(walk, *templateRoots_[i]);
}

// ---- delayed calls

bool Scene::invoke(Component& target, std::string_view method, float delay) {
    const MethodInfo* m = target.classInfo().method(method);
    if (!m) {
        Log::error("invoke: " + target.classInfo().name + " has no method " + std::string(method));
        return false;
    }
    invoke(target, *m, delay);
    return true;
}

// A negative delay counts as zero. The target is held by handle, so a component that is gone by
// then is simply skipped. Even a call without delay waits for the next runDelayed().
void Scene::invoke(Component& target, const MethodInfo& method, float delay) {
    invokes_.push_back(
        {Time::timeExact() + std::max(0.f, delay), invokeSeq_++, Handle<Component>(&target), &method});
    std::push_heap(invokes_.begin(), invokes_.end(), [](auto& a, auto& b) { return invokeLater(a, b); });
}

void Scene::popInvoke() {
    std::pop_heap(invokes_.begin(), invokes_.end(), [](auto& a, auto& b) { return invokeLater(a, b); });
    invokes_.pop_back();
}

// Only blanks the method, because taking entries out of the middle would break the heap order. The
// blank entry is dropped when its time comes.
void Scene::cancelInvoke(const Component& target, std::string_view method) {
    for (Invoke& i : invokes_)
        if (i.method && i.target.ref() == target.ref() && i.method->name == method) i.method = nullptr;
}

void Scene::cancelInvoke(const Component& target) {
    for (Invoke& i : invokes_)
        if (i.target.ref() == target.ref()) i.method = nullptr;
}

bool Scene::isInvoking(const Component& target, std::string_view method) const {
    for (const Invoke& i : invokes_)
        if (i.method && i.target.ref() == target.ref() && i.method->name == method) return true;
    return false;
}

bool Scene::isInvoking(const Component& target) const {
    for (const Invoke& i : invokes_)
        if (i.method && i.target.ref() == target.ref()) return true;
    return false;
}

// ---- routines

void Wait::await_suspend(Routine::Handle h) const noexcept {
    // Wait{0} is due at once by the clock, so the frame number is what holds it back: runDelayed()
    // resumes a routine only in a later frame than the one it waited in.
    h.promise().resumeAt = Time::timeExact() + seconds;
    h.promise().nextFrame = true;
    h.promise().frame = Time::frameCount();
}

void Scene::startRoutine(Component& owner, Routine r) {
    // Takes the coroutine over from the Routine, whose destructor would otherwise destroy it on
    // return. From here on it is either destroyed in this function or kept in routines_.
    Routine::Handle h = r.release();
    if (!h) return;
    if (!owner.isActiveAndEnabled() && !owner.object().activeInHierarchy()) {
        Log::warning("startRoutine: " + owner.object().name() + " is inactive; the routine does not run");
        h.destroy();
        return;
    }
    // The first stretch runs inside this call. A routine that ends without waiting is destroyed
    // right away and never listed.
    h.resume();
    if (h.done())
        h.destroy();
    else
        routines_.push_back({Handle<Component>(&owner), h});
}

void Scene::stopRoutines(const Component& owner) {
    for (RoutineSlot& r : routines_)
        if (r.owner.ref() == owner.ref()) r.owner.reset();  // released in the routine phase
}

// ---- the frame

void Scene::activate() {
    live_ = true;
    // Every object is active before any hook runs, so a creation hook finds objects anywhere in the scene
    // (by tag, say), whichever comes first in the description.
    auto mark = [](auto& self, Object& o, bool parentActive) -> void {
        o.activeInHierarchy_ = parentActive && o.activeSelf_ && !o.destroyPending_;
        for (Object* c : o.children_) self(self, *c, o.activeInHierarchy_);
    };
    for (Object* r : roots_) mark(mark, *r, true);
    // Hooks may change the hierarchy: walk by index and skip what was turned off meanwhile. Running an
    // object's hooks twice is harmless (create and enable happen once).
    auto wake = [this](auto& self, Object& o) -> void {
        if (!o.activeInHierarchy_) return;
        onBecameActive(o);
        for (size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
    };
    // Keeps addSystem() from telling a new system that the scene is live while objects are still
    // waking; tellLive() below does it for all of them.
    activating_ = true;
    for (size_t i = 0; i < roots_.size(); ++i) wake(wake, *roots_[i]);
    activating_ = false;
    // Systems made during the hooks above hear this once, now that the whole scene is live. Index loop:
    // one system's start may create another.
    tellLive();
}

void Scene::tellLive() {
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i].toldLive) continue;
        // Set before the call, since the call may add a system and so come back into this
        // function. As each system is told once, the restarts come to an end.
        systems_[i].toldLive = true;
        systems_[i].sys->onSceneLive();
        // The loop's increment wraps this to 0.
        i = static_cast<size_t>(-1);  // the list may have been re-sorted: look again from the start
    }
}

void Scene::runStarts() {
    // Index loop: a start may enable or spawn more, which then start in this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        // Cleared before the checks, so a component that was disabled before its start is queued
        // again by its next enable.
        c->startQueued_ = false;
        if (c->started_ || c->destroyPending_ || !c->enabledCalled_) continue;
        c->started_ = true;
        c->onStart();
    }
    startQueue_.clear();
}

// Does the work of the plain hook loops with a clock around each call, and books the time under
// the component's class. The systems are timed in the same way below.
void Scene::profiledHooks(const std::vector<Component*>& list, int phase) {
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c->enabledCalled_ || !c->started_ || c->destroyPending_) continue;
        const ClassInfo& cls = c->cls();
        const auto t0 = SceneProfile::Clock::now();
        if (phase == SceneProfile::PhysicsHook)
            c->onPhysicsStep();
        else if (phase == SceneProfile::FrameHook)
            c->onFrame();
        else
            c->onLateFrame();
        profile_->add(&cls, phase, cls.name.c_str(), SceneProfile::Clock::now() - t0);
    }
}

void Scene::profiledSystems(int phase, float dt) {
    for (auto& s : systems_) {
        const auto t0 = SceneProfile::Clock::now();
        if (phase == SceneProfile::SystemPhysics)
            s.sys->physicsStep(dt);
        else if (phase == SceneProfile::SystemFrame)
            s.sys->frame(dt);
        else
            s.sys->lateFrame(dt);
        profile_->add(s.sys.get(), phase, s.sys->name(), SceneProfile::Clock::now() - t0);
    }
}

void Scene::physicsStep(float dt) {
    Time::setInPhysics(true);
    if (profile_) {
        profiledHooks(physicsList_, SceneProfile::PhysicsHook);
        profiledSystems(SceneProfile::SystemPhysics, dt);
        Time::setInPhysics(false);
        return;
    }
    // The count is taken up front, so components added by a hook wait for the next step. Systems
    // run after the component hooks.
    const size_t n = physicsList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = physicsList_[i];
        if (c->enabledCalled_ && c->started_ && !c->destroyPending_) c->onPhysicsStep();
    }
    for (auto& s : systems_) s.sys->physicsStep(dt);
    Time::setInPhysics(false);
}

void Scene::frame(float dt) {
    if (profile_) {
        profiledHooks(frameList_, SceneProfile::FrameHook);
        profiledSystems(SceneProfile::SystemFrame, dt);
        return;
    }
    const size_t n = frameList_.size();
    Component* const* list = frameList_.data();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->enabledCalled_ && c->started_ && !c->destroyPending_) {
            c->onFrame();
            list = frameList_.data();  // onFrame may have spawned (and grown the list)
        }
    }
    for (auto& s : systems_) s.sys->frame(dt);
}

void Scene::runDelayed() {
    // Ten frames of 0.1 add up to 0.9999999999999999, and without the slack a call due at 1.0
    // would miss that frame.
    const double now = Time::timeExact() + kTimeSlack;
    const uint64_t lastSeq = invokeSeq_;  // calls scheduled while firing wait for the next frame
    while (!invokes_.empty() && invokes_.front().due <= now && invokes_.front().seq < lastSeq) {
        // Copied and popped before the call, because the method may schedule more and so rearrange
        // the heap.
        Invoke inv = invokes_.front();
        popInvoke();
        if (!inv.method) continue;
        Component* c = inv.target.get();
        if (!c || c->destroyPending_) continue;
        inv.method->call(c, Value());
    }

    // Routines started by a resumed one are appended past this count and wait for a later frame.
    const size_t n = routines_.size();
    const int64_t frameNow = Time::frameCount();
    for (size_t i = 0; i < n; ++i) {
        // Read by index each time, since a resumed routine may start others and move the list. The
        // promise lives in the coroutine's own frame and does not move.
        Routine::Handle h = routines_[i].h;
        if (!h || !routines_[i].owner) continue;
        auto& p = h.promise();
        if (p.resumeAt > now || p.frame >= frameNow) continue;
        h.resume();
        if (h.done()) routines_[i].owner.reset();
    }
    // Coroutines are destroyed only here, with none of them running, so a routine may stop itself
    // or deactivate its owner. Finished and stopped ones both arrive with an empty owner.
    std::erase_if(routines_, [](RoutineSlot& r) {
        if (r.owner) return false;
        if (r.h) r.h.destroy();
        return true;
    });
}

void Scene::lateFrame(float dt) {
    if (profile_) {
        profiledHooks(lateList_, SceneProfile::LateHook);
        profiledSystems(SceneProfile::SystemLate, dt);
        return;
    }
    const size_t n = lateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateList_[i];
        if (c->enabledCalled_ && c->started_ && !c->destroyPending_) c->onLateFrame();
    }
    for (auto& s : systems_) s.sys->lateFrame(dt);
}

// Turns due delayed destroys into marks, runs the hooks in rounds, detaches the subtrees, clears
// the hook lists, parks what can be kept and then releases the rest. Each step relies on the ones
// before it.
void Scene::flushDestroyed() {
    if (!delayedDestroys_.empty()) {
        const double now = Time::timeExact() + kTimeSlack;
        for (size_t i = 0; i < delayedDestroys_.size(); ++i) {
            if (delayedDestroys_[i].due > now) continue;
            // Null if the target is already gone; then both casts fail and the entry is just
            // dropped.
            Base* b = Registry::get(delayedDestroys_[i].target);
            if (auto* o = dynamic_cast<Object*>(b))
                markDestroy(*o);
            else if (auto* c = dynamic_cast<Component*>(b))
                markDestroy(*c);
            delayedDestroys_[i].target = {};
        }
        std::erase_if(delayedDestroys_, [](const PendingDestroy& d) { return d.target.gen == 0; });
    }
    if (destroyObjects_.empty() && destroyComponents_.empty()) {
        for (auto& s : systems_) s.sys->endFrame();
        return;
    }

    // Hooks first (they may destroy more), then release memory once nothing runs any more.
    std::vector<Object*>& doomedRoots = doomedRoots_;
    doomedRoots.clear();
    std::vector<Object*>& owners = componentOwners_;  // of components destroyed on their own
    owners.clear();
    // Disables and destroys an object's components before going on to its children. The whole
    // subtree is marked as it goes, since only its top was queued.
    auto runHooks = [&](auto& self, Object& o) -> void {
        o.destroyPending_ = true;
        if (o.activeInHierarchy_) {
            o.activeInHierarchy_ = false;
            onBecameInactive(o);
        }
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            c.destroyPending_ = true;
            stopRoutines(c);
            if (c.created_) {
                // Cleared before the hook, so onDestroy runs once even if a child and its parent,
                // or a component and its object, are destroyed in the same flush.
                c.created_ = false;
                c.onDestroy();
            }
        }
        for (size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
    };
    // Hooks may queue more to destroy, and each round takes what the last one added. The limit
    // keeps hooks that go on destroying from holding the frame forever.
    for (int guard = 0; guard < 64 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++guard) {
        // Swapped with kept lists, so steady destruction allocates nothing.
        std::vector<Object*>& objs = dooming_;
        objs.clear();
        objs.swap(destroyObjects_);
        std::vector<Component*>& comps = doomingComponents_;
        comps.clear();
        comps.swap(destroyComponents_);
        for (Object* o : objs) {
            runHooks(runHooks, *o);
            doomedRoots.push_back(o);
        }
        for (Component* c : comps) {
            owners.push_back(&c->object());
            c->destroyPending_ = true;
            disableComponent(*c);
            stopRoutines(*c);
            if (c->created_) {
                c->created_ = false;
                c->onDestroy();
            }
        }
    }

    // Detach doomed subtrees from the living hierarchy.
    for (Object* o : doomedRoots) {
        // Under a doomed parent nothing is unlinked: the subtree goes, or is parked, as a whole
        // and needs its links for that.
        if (o->parent_ && !o->parent_->destroyPending_)
            std::erase(o->parent_->children_, o);
        else if (!o->parent_)
            std::erase(o->template_ ? templateRoots_ : roots_, o);
    }
    auto gone = [](Component* c) { return c->destroyPending_; };
    // These lists hold plain pointers, so they must let go before the memory does.
    std::erase_if(frameList_, gone);
    std::erase_if(lateList_, gone);
    std::erase_if(physicsList_, gone);
    std::erase_if(startQueue_, gone);
    // Copies of pooled templates are kept (after the lists above let go of their old components).
    if (!unloading_)
        for (Object* o : doomedRoots)
            if (o->copyOf_.gen && !(o->parent_ && o->parent_->destroyPending_)) park(*o);
    // Only their owners lose components here: the rest of the scene is not even looked at.
    for (Object* op : owners)
        if (!op->destroyPending_ &&
            std::erase_if(op->components_, [](auto& c) { return c->destroyPending_; }))
            op->forgetLookups();
    std::erase_if(objects_, [this](auto& op) {
        // An object without a park slot is deleted if it was destroyed. One with a slot moves into
        // it, and its emptied entry is removed.
        if (op->parkSlot_ < 0) return op->destroyPending_;
        const auto slot = static_cast<size_t>(op->parkSlot_);
        op->parkSlot_ = -1;
        parked_[slot].objects.push_back(std::move(op));
        return true;
    });
    for (auto& s : systems_) s.sys->endFrame();
}

void Scene::quit() {
    // The list is gathered before the first hook runs and includes inactive objects. Components
    // that were never created are passed over.
    for (Component* c : findAll(ClassInfo::of<Component>(), true))
        if (c->created_) c->onQuit();
}

void Scene::unload() {
    // Stops the flush below from parking copies, so they are released with everything else.
    unloading_ = true;
    for (Object* r : roots_) markDestroy(*r);
    for (Object* r : templateRoots_) markDestroy(*r);
    delayedDestroys_.clear();
    invokes_.clear();
    flushDestroyed();
    // Only after the flush, so the destroy hooks still run in a live scene.
    live_ = false;
}

void Scene::addSystem(std::type_index t, std::unique_ptr<SceneSystem> s) {
    systems_.push_back({t, std::move(s)});
    // Systems with equal order keep the order they were added in, hence the stable sort.
    std::stable_sort(systems_.begin(), systems_.end(), [](const SystemSlot& a, const SystemSlot& b) {
        return a.sys->order() < b.sys->order();
    });
    (void)t;
    // A system added to a running scene is told at once. Before or during activation it waits for
    // activate() to do so.
    if (live_ && !activating_) tellLive();
}

}  // namespace sky
