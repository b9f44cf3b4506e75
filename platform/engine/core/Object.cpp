/*
 * Implements a scene object's transform, hierarchy, component list and messages. Only local
 * position, rotation and scale are stored; world values are worked out on each call by recursing
 * through parent_, so their cost grows with depth and there is no cache to refresh. Transform
 * writes end in touch(), which stamps the object and may queue it in the scene's moved list
 * through listMoved(). Changes to tag, activity, parent or components are also passed to the
 * owning Scene, so scene_ must outlive these calls.
 */
#include "platform/engine/core/Object.h"

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Scene.h"

namespace sky {

Object::~Object() = default;

void Object::setTag(std::string t) {
    if (t == tag_) return;
    // The old tag is kept because retagged() is given it after tag_ already holds the new one.
    std::string old = std::move(tag_);
    tag_ = std::move(t);
    scene_->retagged(*this, old);
}

void Object::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // Templates and objects awaiting destruction only store the flag; nothing is propagated to
    // their children.
    if (template_ || destroyPending_) return;
    scene_->setActiveRecursive(*this);
}

// ---- transform

Quat Object::unitRotation(Quat q) {
    return glm::normalize(q);
}
Vec3 Object::localEulerAngles() const {
    return quatToEuler(localRot_);
}
void Object::setLocalEulerAngles(Vec3 deg) {
    localRot_ = eulerToQuat(deg);
    touch();
}

Vec3 Object::position() const {
    return parent_ ? parent_->transformPoint(localPos_) : localPos_;
}

void Object::setPosition(Vec3 p) {
    localPos_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touch();
}

Quat Object::rotation() const {
    return parent_ ? parent_->rotation() * localRot_ : localRot_;
}

void Object::setRotation(Quat q) {
    q = glm::normalize(q);
    // The parent's rotation is taken off on the left: under a parent turned 90 degrees about y, a
    // world turn of 120 about y is stored as 30. Normalizing again stops rounding error from
    // building up.
    localRot_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    touch();
}

Vec3 Object::eulerAngles() const {
    return quatToEuler(rotation());
}
void Object::setEulerAngles(Vec3 deg) {
    setRotation(eulerToQuat(deg));
}

void Object::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Object::lossyScale() const {
    // A per-axis product that ignores rotation: (2,2,2) above (1,3,1) gives (2,6,2).
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}
Vec3 Object::forward() const {
    return rotation() * Vec3(0, 0, 1);
}
Vec3 Object::right() const {
    return rotation() * Vec3(1, 0, 0);
}
Vec3 Object::up() const {
    return rotation() * Vec3(0, 1, 0);
}

void Object::translate(Vec3 delta, bool worldSpace) {
    // A local delta is rotated but not scaled, so its length is in world units.
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Object::rotate(Vec3 eulerDeg, bool worldSpace) {
    Quat r = eulerToQuat(eulerDeg);
    // World turns multiply on the left, local ones on the right. Only the local branch needs the
    // touch() below, as setRotation() does its own.
    if (worldSpace)
        setRotation(r * rotation());
    else
        localRot_ = glm::normalize(localRot_ * r);
    touch();
}

void Object::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it was.
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(lookRotation(dir, worldUp));
}

Vec3 Object::transformPoint(Vec3 local) const {
    // Scale, then rotate, then offset: with scale 2, no rotation and position (5,0,0), local
    // (1,0,0) becomes (7,0,0) in the parent's space.
    Vec3 p = localRot_ * (localScale_ * local) + localPos_;
    return parent_ ? parent_->transformPoint(p) : p;
}

Vec3 Object::inverseTransformPoint(Vec3 world) const {
    // Undoes transformPoint() in reverse, outermost ancestor first. An axis with zero scale cannot
    // be inverted and yields 0 instead of infinity or NaN.
    Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    p = glm::inverse(localRot_) * (p - localPos_);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vec3 Object::transformDirection(Vec3 localDir) const {
    return rotation() * localDir;
}
Vec3 Object::inverseTransformDirection(Vec3 worldDir) const {
    return glm::inverse(rotation()) * worldDir;
}

glm::mat4 Object::localToWorld() const {
    glm::mat4 m = glm::mat4_cast(localRot_);
    // Scaling the columns applies scale before rotation, which matches transformPoint().
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(localPos_, 1);
    return parent_ ? parent_->localToWorld() * m : m;
}

// ---- hierarchy

void Object::setParent(Object* p, bool worldPositionStays) {
    if (p == parent_ || p == this) return;
    // With worldPositionStays false no setter runs below, so this is the stamp that tells watchers
    // the inherited transform changed.
    touch();
    if (p && (p->isChildOf(*this) || &p->scene() != scene_)) {
        Log::error("setParent: '" + p->name() + "' cannot become the parent of '" + name_ + "'");
        return;
    }
    // Read before the links change, since all three are computed through parent_.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    auto& oldList = parent_ ? parent_->children_ : (template_ ? scene_->templateRoots_ : scene_->roots_);
    std::erase(oldList, this);
    // The whole subtree's count leaves the old ancestors while parent_ still points at them, then
    // joins the new ones; a subtree holding 3 physical components subtracts 3 and adds 3.
    if (parent_) parent_->addPhysicsUp(-physicsBelow_);
    parent_ = p;
    if (p) p->addPhysicsUp(physicsBelow_);
    if (p)
        p->children_.push_back(this);
    else
        (template_ ? scene_->templateRoots_ : scene_->roots_).push_back(this);
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = p ? p->lossyScale() : Vec3(1);
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.f : a / b; };
        // World scale 6 under a parent scale of 2 is stored as 3; a zero parent axis stores 0.
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    // The new ancestors may differ in activity, so the subtree's effective state is worked out
    // again.
    if (!template_ && !destroyPending_) scene_->setActiveRecursive(*this);
}

Object* Object::findChild(std::string_view path) const {
    const Object* cur = this;
    // Each pass consumes one name: "Arm/Hand" finds Arm, then Hand below it. The first live match
    // at a level is followed without backtracking to a later sibling of the same name. An empty
    // path returns this object.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (const Object* c : cur->children_)
            if (c->name_ == part && !c->destroyPending_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Object*>(cur);
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

size_t Object::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : (template_ ? scene_->templateRoots_ : scene_->roots_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) return i;
    return 0;
}

bool Object::isChildOf(const Object& ancestor) const {
    // Starts at the object itself, so an object counts as its own child here.
    for (const Object* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

std::string Object::path() const {
    return (parent_ ? parent_->path() : std::string()) + "/" + name_;
}

// ---- components

Component* Object::getComponent(const ClassInfo& cls) const {
    // Goes in attachment order and skips components awaiting destruction, so the earliest live
    // match wins.
    for (const auto& c : components_)
        if (!c->destroyPending_ && c->cls_->isA(cls)) return c.get();
    return nullptr;
}

Component* Object::addComponent(const ClassInfo& cls) {
    if (!cls.create) {
        Log::error("addComponent: class " + cls.name + " cannot be created");
        return nullptr;
    }
    std::unique_ptr<Component> c = cls.create();
    Component* raw = c.get();
    attachComponent(std::move(c));
    return raw;
}

void Object::attachComponent(std::unique_ptr<Component> c) {
    c->object_ = this;
    c->cls_ = &c->classInfo();
    Component& ref = *c;
    components_.push_back(std::move(c));
    // Must precede componentAdded(): a remembered "none" for this class would otherwise hide the
    // new component from lookups made during that call. The reference stays valid because moving
    // the unique_ptr does not move the component.
    forgetLookups();
    scene_->componentAdded(ref);
}

int Object::sendMessage(std::string_view method, const Value& arg) {
    int n = 0;
    // Index loop: a receiver may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyPending_) continue;
        if (const MethodInfo* m = c->classInfo().method(method)) {
            m->call(c, arg);
            ++n;
        }
    }
    return n;
}

int Object::broadcastMessage(std::string_view method, const Value& arg) {
    int n = sendMessage(method, arg);
    // Depth first, with the size read again on each pass because receivers may change the child
    // list.
    for (size_t i = 0; i < children_.size(); ++i) n += children_[i]->broadcastMessage(method, arg);
    return n;
}

void Object::destroy(float delay) {
    scene_->destroy(*this, delay);
}

void Object::countPhysics(int delta) {
    physicsOwn_ += delta;
    // Starts at this object, so physicsBelow_ includes physicsOwn_; a negative delta takes
    // components out again.
    addPhysicsUp(delta);
}

void Object::listMoved() {
    // The flag stays false when nothing is listed, so later touches ask again; once set, it keeps
    // touch() from adding a second entry.
    if (template_ || !scene_->watchMoves_) return;
    movedListed_ = true;
    scene_->moved_.push_back(ref());
}

void Object::refreshActive(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
}

}  // namespace sky
