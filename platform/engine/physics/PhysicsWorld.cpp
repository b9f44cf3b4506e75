#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RayGroup.h"

#include <LinearMath/btPoolAllocator.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <iterator>
#include <memory>
#include <span>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/physics/Broadphase.h"
#include "platform/engine/physics/BulletHeap.h"
#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Joint.h"
#include "platform/engine/physics/PhysicsActor.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

namespace {

constexpr float kMaxRayLength = 1e5f;  // "unlimited" rays stop here, so Bullet's bounds stay finite
constexpr float kTouch = 1e-4f;        // overlap queries: shapes this close count as touching
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;
using Kind = PhysicsActor::Kind;

// Pairs that can ever matter, fixed for the life of the two Bullet objects (a change of kind re-adds them).
bool mayMeet(const PhysicsActor& a, const PhysicsActor& b) {
    if (a.body && a.body == b.body) return false;
    if (a.kind == Kind::Trigger || b.kind == Kind::Trigger) return a.body || b.body;
    return a.dynamic || b.dynamic;
}

std::span<Collider* const> collidersOf(const PhysicsActor& a) {
    if (a.kind == Kind::Body) return a.parts;
    return {&a.collider, 1};
}

// The collision configuration's pools (manifolds, pair algorithms) are megabytes made and written through
// on construction; a scene change hands the last world's to the next, once every piece is back in them.
// Never destroyed, so a world torn down at exit still finds it.
std::unique_ptr<btDefaultCollisionConfiguration>& spareConfig() {
    static auto* spare = new std::unique_ptr<btDefaultCollisionConfiguration>;
    return *spare;
}

bool allReturned(btDefaultCollisionConfiguration& c) {
    const btPoolAllocator* pools[] = {c.getPersistentManifoldPool(), c.getCollisionAlgorithmPool()};
    return std::all_of(std::begin(pools), std::end(pools),
                       [](const btPoolAllocator* p) { return p && p->getFreeCount() == p->getMaxCount(); });
}

void clearCompound(btCompoundShape& c) {
    for (int n = c.getNumChildShapes(); n > 0; --n) c.removeChildShapeByIndex(n - 1);
    c.recalculateLocalAabb();
}

}  // namespace

// ---- Bullet hooks

class PhysicsWorld::Dispatcher : public btCollisionDispatcher {
  public:
    Dispatcher(btCollisionConfiguration* c, PhysicsWorld& w) : btCollisionDispatcher(c), world(w) {
        setNearCallback(&nearCallback);
    }
    PhysicsWorld& world;

    // Layers and ignored pairs can change at any time, so they are checked on every step of every pair;
    // a pair that stops counting loses its manifold, so it neither pushes nor reports.
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        const PhysicsActor* a = PhysicsActor::of(pair.m_pProxy0);
        const PhysicsActor* b = PhysicsActor::of(pair.m_pProxy1);
        if (a && b && !static_cast<Dispatcher&>(d).world.pairActive(*a, *b)) {
            if (pair.m_algorithm) {
                pair.m_algorithm->~btCollisionAlgorithm();
                d.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
        defaultNearCallback(pair, d, info);
    }
};

struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysicsActor* a = PhysicsActor::of(p0);
        const PhysicsActor* b = PhysicsActor::of(p1);
        return a && b && mayMeet(*a, *b);
    }
};

// ---- life

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), gravity_(Physics::gravity()) {
    BulletHeap::install();
    config_ = std::move(spareConfig());
    if (!config_) config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get(), *this);
    broadphase_ = std::make_unique<Broadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(toBt(gravity_));
    scene.watchMoves();
    // Static colliders are many and rarely move: their bounds are refreshed when they do, not every step.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<PairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    bodies_.reserve(256);
    colliders_.reserve(1024);
    queued_.reserve(256);
    dirtyBodies_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // Components go before their scene's systems, so normally nothing is left; what is only loses its link.
    for (Collider* c : colliders_) {
        if (c->place_ == Collider::Place::Alone) world_->removeCollisionObject(c->standalone_->object.get());
        c->standalone_.reset();
        if (c->registered_) c->object().countPhysics(-1);
        c->registered_ = false;
        c->place_ = Collider::Place::None;
        c->world_ = nullptr;
        c->body_ = nullptr;
    }
    for (Joint* j : joints_) {
        unjoin(*j);
        j->registered_ = false;
        j->world_ = nullptr;
    }
    for (RigidBody* b : bodies_) {
        if (b->actor_ && b->actor_->inWorld) world_->removeRigidBody(b->rb());
        b->actor_.reset();
        if (b->registered_) b->object().countPhysics(-1);
        b->registered_ = false;
        b->world_ = nullptr;
    }
    filter_.reset();
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    if (allReturned(*config_)) spareConfig() = std::move(config_);
}

uint64_t PhysicsWorld::idOf(const Collider& c) {
    return (uint64_t{c.ref().index} << 32) | c.ref().gen;
}

// ---- the step

void PhysicsWorld::physicsStep(float dt) {
    if (Physics::gravity() != gravity_) {
        gravity_ = Physics::gravity();
        world_->setGravity(toBt(gravity_));
        for (RigidBody* b : bodies_) b->applyMaterial();
    }
    sync(true);
    // For contact records; a kinematic body's is what Bullet made of its last move.
    for (RigidBody* b : bodies_) b->stepVelocity_ = toVec(b->rb()->getLinearVelocity());
    world_->stepSimulation(dt, 0);  // exactly one step of dt: the frame loop owns the fixed step
    writeBack();
    contacts_.collect(*dispatcher_, *this);
    contacts_.deliver();
}

void PhysicsWorld::sync(bool step) {
    settle();
    const bool moves = step && pendingMoves_;
    if (!moves && scene_.moved().empty()) return;
    syncPoses(step);
    settle();  // rescaled shapes and parts moved off their body, found while looking
}

void PhysicsWorld::syncTransforms() {
    sync(false);
}

void PhysicsWorld::queryReady() {
    if (Physics::autoSyncTransforms())
        sync(false);
    else
        settle();
}

// Only what moved is looked at: the objects code wrote since the last look and everything below them, and
// bodies with a pending move. Static colliders nobody touched cost nothing.
void PhysicsWorld::syncPoses(bool step) {
    if (step && pendingMoves_)
        for (RigidBody* b : bodies_)
            if (b->movePending_ || b->turnPending_) syncBody(*b, true);
    for (Ref r : scene_.moved()) {
        auto* o = static_cast<Object*>(Registry::get(r));
        if (!o || !o->physicsBelow()) continue;
        bool under = false;  // below another listed object: its walk covers this one
        for (const Object* a = o->parent(); a && !under; a = a->parent()) under = a->movedListed();
        if (!under) syncBelow(*o, step);
    }
    scene_.clearMoved();
}

void PhysicsWorld::syncBelow(Object& o, bool step) {
    static const ClassInfo& bodyClass = ClassInfo::of<RigidBody>();
    static const ClassInfo& colliderClass = ClassInfo::of<Collider>();
    // Bodies first, as the full walk had them: a collider's part pose is measured under its body's pose.
    // One look at each component's class, and only on objects with something physical; children only
    // where something physical lies below (a car's wheels and meshes are not even looked at).
    if (o.physicsOwn()) {
        bool colliders = false;
        for (const auto& comp : o.components()) {
            const ClassInfo& cls = comp->cls();
            if (cls.isA(bodyClass)) {
                auto& b = static_cast<RigidBody&>(*comp);
                if (b.registered_ && b.world_ == this && !(step && (b.movePending_ || b.turnPending_)))
                    syncBody(b, false);
            } else if (!colliders && cls.isA(colliderClass)) {
                colliders = true;
            }
        }
        if (colliders)
            for (const auto& comp : o.components()) {
                if (comp->cls().isA(colliderClass)) {
                    auto& c = static_cast<Collider&>(*comp);
                    if (c.registered_ && c.world_ == this) syncCollider(c);
                }
            }
    }
    if (o.physicsBelow() > o.physicsOwn())
        for (Object* child : o.children())
            if (child->physicsBelow()) syncBelow(*child, step);
}

void PhysicsWorld::syncBody(RigidBody& b, bool pending) {
    PhysicsActor& a = *b.actor_;
    if (!a.inWorld) {
        // A dormant body has nothing to sweep: a move is where the object goes.
        if (pending && (b.movePending_ || b.turnPending_)) {
            Object& o = b.object();
            o.setPositionAndRotation(b.movePending_ ? b.movePos_ : o.position(),
                                     b.turnPending_ ? b.moveRot_ : o.rotation());
            b.movePending_ = b.turnPending_ = false;
        }
        return;
    }
    btRigidBody* rb = b.rb();
    const Pose p = worldPose(b.object());
    if (p.scale != b.lastScale_) {
        b.lastScale_ = p.scale;
        for (Collider* c : a.parts) {
            c->shapeDirty_ = true;
            queue(*c);
        }
    }
    if (p.pos != b.lastPos_ || p.rot != b.lastRot_) {
        // Moved by code: a jump, for kinematic and dynamic bodies alike.
        const btTransform t = toBt(p.pos, p.rot) * a.frame;
        rb->setWorldTransform(t);
        rb->setInterpolationWorldTransform(t);
        if (a.dynamic) rb->activate(true);
        world_->updateSingleAabb(rb);
        b.lastPos_ = p.pos;
        b.lastRot_ = p.rot;
    }
    if (pending && (b.movePending_ || b.turnPending_)) {
        const btTransform t =
            toBt(b.movePending_ ? b.movePos_ : b.lastPos_, b.turnPending_ ? b.moveRot_ : b.lastRot_) *
            a.frame;
        rb->setWorldTransform(t);  // a kinematic body keeps its old interpolation pose: Bullet sweeps it
        if (a.dynamic) {
            rb->setInterpolationWorldTransform(t);
            rb->activate(true);
        }
        world_->updateSingleAabb(rb);
    }
}

void PhysicsWorld::syncCollider(Collider& c) {
    if (c.place_ == Collider::Place::None) return;
    const Object& o = c.object();
    if (o.parent() != c.parent_) {
        c.shapeDirty_ = true;  // reparented: placed afresh, maybe under another body
        queue(c);
        return;
    }
    if (c.place_ == Collider::Place::Alone) {
        if (!followObject(c)) queue(c);
        return;
    }
    RigidBody* b = c.body_;
    if (&o == &b->object() || !b->actor_->inWorld) return;  // on the body's own object: nothing to follow
    Pose p;
    if (!poseUnder(o, b->object(), b->lastScale_, c.center_, p) || p.scale != c.shapeScale_) {
        c.shapeDirty_ = true;
        queue(c);
        return;
    }
    if (p.pos != c.partPos_ || p.rot != c.partRot_) {
        c.partPos_ = p.pos;
        c.partRot_ = p.rot;
        PhysicsActor& a = *b->actor_;
        if (a.parts.size() >= 2) {
            a.compound->updateChildTransform(c.partIndex_, a.frame.inverse() * toBt(p.pos, p.rot), true);
            world_->updateSingleAabb(a.object.get());
        } else {
            markBodyDirty(*b);  // the only part sets the body's frame
        }
    }
}

bool PhysicsWorld::followObject(Collider& c) {
    const Pose p = worldPose(c.object());
    if (p.pos == c.objPos_ && p.rot == c.objRot_ && p.scale == c.shapeScale_) return true;
    if (p.scale != c.shapeScale_) {
        c.shapeDirty_ = true;
        return false;
    }
    btCollisionObject* o = c.standalone_->object.get();
    const bool still = !c.body_ && !c.isTrigger_;
    if (still) wakeAround(*o);  // what rested where it was
    const btTransform t = toBt(p.pos + p.rot * (p.scale * c.center_), p.rot);
    o->setWorldTransform(t);
    o->setInterpolationWorldTransform(t);
    world_->updateSingleAabb(o);
    if (still) wakeAround(*o);  // and what it now reaches
    c.objPos_ = p.pos;
    c.objRot_ = p.rot;
    return true;
}

// Static things never wake the bodies asleep on them, so code that moves or removes one does.
void PhysicsWorld::wakeAround(const btCollisionObject& o) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            auto* co = static_cast<btCollisionObject*>(p->m_clientObject);
            if (btRigidBody* rb = btRigidBody::upcast(co);
                rb && !rb->isStaticOrKinematicObject() && !rb->isActive())
                rb->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 touch(0.05f, 0.05f, 0.05f);
    broadphase_->aabbTest(lo - touch, hi + touch, waker);
}

void PhysicsWorld::writeBack() {
    for (RigidBody* b : bodies_) {
        PhysicsActor& a = *b->actor_;
        if (!a.inWorld) continue;
        btRigidBody* rb = b->rb();
        bool moved;
        if (a.dynamic) {
            const bool awake = rb->isActive();
            moved = awake || b->awake_;
            b->awake_ = awake;
        } else {
            moved = b->movePending_ || b->turnPending_;
        }
        b->movePending_ = b->turnPending_ = false;
        if (!moved) continue;
        const btTransform t = rb->getWorldTransform() * a.frame.inverse();
        Object& o = b->object();
        const bool listed = o.movedListed();
        o.setPositionAndRotation(toVec(t.getOrigin()), toQuat(t.getRotation()));
        // Nothing physical below but the body's own colliders, which Bullet just moved with it: the next
        // sync has nothing to take in from this write.
        if (!listed && o.physicsBelow() == o.physicsOwn()) scene_.unlistMoved(o);
        const Pose p = worldPose(o);  // read back: the next look compares with exactly this
        b->lastPos_ = p.pos;
        b->lastRot_ = p.rot;
        for (Collider* c : b->triggers_)
            if (!followObject(*c)) queue(*c);
    }
    pendingMoves_ = false;
}

// ---- placing colliders and building bodies

void PhysicsWorld::settle() {
    if (queued_.empty() && dirtyBodies_.empty() && !jointsDue_) return;
    for (size_t i = 0; i < queued_.size(); ++i) {
        Collider* c = queued_[i];
        c->queued_ = false;
        place(*c);
    }
    queued_.clear();
    for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
        RigidBody* b = dirtyBodies_[i];
        b->dirty_ = false;
        rebuildBody(*b);
    }
    dirtyBodies_.clear();
    if (jointsDue_) settleJoints();
}

void PhysicsWorld::queue(Collider& c) {
    if (c.queued_ || !c.registered_) return;
    c.queued_ = true;
    queued_.push_back(&c);
}

RigidBody* PhysicsWorld::nearestBody(const Collider& c) const {
    for (const Object* o = &c.object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* b = componentAs<RigidBody>(comp.get()); b && b->registered_ && b->world_ == this)
                return b;
    return nullptr;
}

void PhysicsWorld::place(Collider& c) {
    RigidBody* nb = nearestBody(c);
    const bool wantPart = !c.isTrigger_ && nb;
    const Collider::Place want = wantPart ? Collider::Place::Part : Collider::Place::Alone;
    if (c.place_ == want && !c.shapeDirty_ && c.body_ == nb) return;
    unplace(c);

    Pose p;
    if (wantPart) {
        const Vec3 bodyScale = worldPose(nb->object()).scale;
        if (!poseUnder(c.object(), nb->object(), bodyScale, c.center_, p)) return;  // cannot happen
    } else {
        p = worldPose(c.object());
    }
    if (c.shapeDirty_ || !c.shape_ || p.scale != c.shapeScale_) {
        // The shape it has (a pooled copy's, or its own before a move) serves while the dimensions agree.
        const std::array<float, 4> key = c.shapeKey(absVec(p.scale));
        if (!c.shape_ || key != c.shapeKey_) {
            c.shape_ = sharedShape(c, absVec(p.scale), key);
            c.shapeKey_ = key;
        }
        c.shapeScale_ = p.scale;
    }
    c.shapeDirty_ = false;
    c.place_ = want;
    c.parent_ = c.object().parent();
    if (wantPart) {
        c.body_ = nb;
        c.partPos_ = p.pos;
        c.partRot_ = p.rot;
        nb->actor_->parts.push_back(&c);
        markBodyDirty(*nb);
    } else {
        c.body_ = c.isTrigger_ ? nb : nullptr;
        if (nb && c.isTrigger_) nb->triggers_.push_back(&c);
        putStandalone(c, p);
    }
}

void PhysicsWorld::putStandalone(Collider& c, const Pose& p) {
    if (!c.standalone_) {
        c.standalone_ = std::make_unique<PhysicsActor>();
        c.standalone_->object = std::make_unique<btCollisionObject>();
        c.standalone_->object->setUserPointer(c.standalone_.get());
    } else if (c.renewed_) {
        // A pooled copy's: made anew where it lies, as fresh as a new one and without allocating.
        btCollisionObject* o = c.standalone_->object.get();
        o->~btCollisionObject();
        ::new (static_cast<void*>(o)) btCollisionObject();
        o->setUserPointer(c.standalone_.get());
    }
    c.renewed_ = false;
    PhysicsActor& a = *c.standalone_;
    a.kind = c.isTrigger_ ? Kind::Trigger : Kind::Static;
    a.collider = &c;
    a.body = c.body_;
    btCollisionObject* o = a.object.get();
    o->setCollisionShape(c.shape_.get());
    int flags = o->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= a.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    const btTransform t = toBt(p.pos + p.rot * (p.scale * c.center_), p.rot);
    o->setWorldTransform(t);
    o->setInterpolationWorldTransform(t);
    // Riding a body it moves every step; alone it sleeps like any static thing, and wakes nothing.
    o->forceActivationState(a.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world_->addCollisionObject(o, kGroup, kMask);
    a.inWorld = true;
    c.objPos_ = p.pos;
    c.objRot_ = p.rot;
}

std::shared_ptr<btCollisionShape> PhysicsWorld::sharedShape(const Collider& c, Vec3 scale,
                                                            const std::array<float, 4>& key) {
    // A key that is not a number orders with nothing: such a shape is the collider's own.
    if (!std::all_of(key.begin(), key.end(), [](float k) { return std::isfinite(k); }))
        return std::shared_ptr<btCollisionShape>(c.makeShape(scale));
    std::weak_ptr<btCollisionShape>& slot = shapes_[{&c.classInfo(), key}];
    if (std::shared_ptr<btCollisionShape> s = slot.lock()) return s;
    std::shared_ptr<btCollisionShape> s(c.makeShape(scale));
    slot = s;
    if (shapes_.size() >= shapeSweepAt_) {
        std::erase_if(shapes_, [](const auto& e) { return e.second.expired(); });
        shapeSweepAt_ = 2 * shapes_.size() + 64;
    }
    return s;
}

void PhysicsWorld::unplace(Collider& c) {
    if (c.place_ == Collider::Place::None) return;
    if (c.place_ == Collider::Place::Alone) {
        removeFromBullet(*c.standalone_);
        if (c.body_) std::erase(c.body_->triggers_, &c);
    } else if (RigidBody* b = c.body_) {
        PhysicsActor& a = *b->actor_;
        removeFromBullet(a);
        // The body keeps no pointer to a shape that may go away before it is rebuilt.
        clearCompound(*a.compound);
        a.object->setCollisionShape(a.compound.get());
        std::erase(a.parts, &c);
        markBodyDirty(*b);
    }
    c.place_ = Collider::Place::None;
    c.body_ = nullptr;
    c.partIndex_ = -1;
}

void PhysicsWorld::removeFromBullet(PhysicsActor& a) {
    if (!a.inWorld) return;
    if (a.kind == Kind::Static) wakeAround(*a.object);  // nothing rests on what is gone
    if (a.kind == Kind::Body)
        world_->removeRigidBody(static_cast<btRigidBody*>(a.object.get()));
    else
        world_->removeCollisionObject(a.object.get());
    a.inWorld = false;
}

void PhysicsWorld::markBodyDirty(RigidBody& b) {
    if (!b.registered_) return;
    removeFromBullet(*b.actor_);
    if (!b.dirty_) {
        b.dirty_ = true;
        dirtyBodies_.push_back(&b);
    }
}

void PhysicsWorld::rebuildBody(RigidBody& b) {
    PhysicsActor& a = *b.actor_;
    btRigidBody* rb = b.rb();
    removeFromBullet(a);
    clearCompound(*a.compound);
    btCollisionShape* shape = a.compound.get();
    if (a.parts.size() == 1) {
        // One collider: it is the body's shape, and its centre the centre of mass.
        Collider& c = *a.parts[0];
        c.partIndex_ = 0;
        a.frame = toBt(c.partPos_, c.partRot_);
        shape = c.shape_.get();
    } else {
        Vec3 centroid(0);
        float total = 0;
        for (const Collider* c : a.parts) {
            const float v = c->volume(absVec(c->shapeScale_));
            centroid += c->partPos_ * v;
            total += v;
        }
        centroid = total > 0 ? centroid / total : Vec3(0);
        a.frame = btTransform(btQuaternion::getIdentity(), toBt(centroid));
        for (size_t i = 0; i < a.parts.size(); ++i) {
            Collider& c = *a.parts[i];
            c.partIndex_ = static_cast<int>(i);
            a.compound->addChildShape(toBt(c.partPos_ - centroid, c.partRot_), c.shape_.get());
        }
    }
    rb->setCollisionShape(shape);

    int flags = rb->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic_) {
        rb->setMassProps(0, btVector3(0, 0, 0));
        // Kinematic but not static: Bullet then derives its velocity from how it is moved.
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = b.effectiveMass();
        btVector3 inertia(0, 0, 0);
        if (!a.parts.empty()) shape->calculateLocalInertia(mass, inertia);
        rb->setMassProps(mass, inertia);
        rb->setCollisionFlags(flags);
        if (b.kinematicInBullet_) {
            rb->setLinearVelocity(toBt(b.velocity_));
            rb->setAngularVelocity(toBt(b.angularVelocity_));
        }
        rb->forceActivationState(ACTIVE_TAG);
        rb->activate(true);
    }
    rb->updateInertiaTensor();
    ++b.builds_;
    jointsDue_ = true;
    b.kinematicInBullet_ = b.kinematic_;
    b.awake_ = true;
    a.dynamic = !b.kinematic_;

    const Pose p = worldPose(b.object());
    const btTransform t = toBt(p.pos, p.rot) * a.frame;
    rb->setWorldTransform(t);
    rb->setInterpolationWorldTransform(t);
    b.lastPos_ = p.pos;
    b.lastRot_ = p.rot;
    b.lastScale_ = p.scale;
    b.applyMaterial();
    if (b.kinematic_ && b.dormantWhenKinematic_ && a.parts.empty()) return;  // out of Bullet until needed
    world_->addRigidBody(rb, kGroup, kMask);
    a.inWorld = true;
}

// ---- components coming and going

void PhysicsWorld::addBody(RigidBody& b) {
    if (b.registered_) return;
    b.world_ = this;
    if (!b.actor_) {
        auto a = std::make_unique<PhysicsActor>();
        a->kind = Kind::Body;
        a->body = &b;
        a->parts.reserve(2);  // room for its usual colliders: placing them in play (a ragdoll's) adds none
        a->compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(b.effectiveMass(), nullptr, a->compound.get());
        a->object = std::make_unique<btRigidBody>(info);
        a->object->setUserPointer(a.get());
        b.actor_ = std::move(a);
        btRigidBody* rb = b.rb();
        rb->setLinearVelocity(toBt(b.velocity_));
        rb->setAngularVelocity(toBt(b.angularVelocity_));
        b.kinematicInBullet_ = false;
    } else if (b.renewed_) {
        // A pooled copy's: its Bullet body made anew where it lies, as fresh as a new one, allocating
        // nothing.
        PhysicsActor& a = *b.actor_;
        a.kind = Kind::Body;
        a.body = &b;
        a.collider = nullptr;
        a.parts.clear();
        a.frame = btTransform::getIdentity();
        a.inWorld = false;
        a.dynamic = false;
        clearCompound(*a.compound);
        auto* old = static_cast<btRigidBody*>(a.object.get());
        old->~btRigidBody();
        btRigidBody::btRigidBodyConstructionInfo info(b.effectiveMass(), nullptr, a.compound.get());
        btRigidBody* rb = ::new (static_cast<void*>(old)) btRigidBody(info);
        rb->setUserPointer(&a);
        rb->setLinearVelocity(toBt(b.velocity_));
        rb->setAngularVelocity(toBt(b.angularVelocity_));
        b.kinematicInBullet_ = false;
    }
    b.renewed_ = false;
    b.registered_ = true;
    b.object().countPhysics(1);
    if (b.movePending_ || b.turnPending_) pendingMoves_ = true;
    b.depth_ = 0;
    for (const Object* o = b.object().parent(); o; o = o->parent()) ++b.depth_;
    // Parents before children: after the last body no deeper than it, so bodies of one depth keep the
    // order they came in.
    const auto at = std::upper_bound(bodies_.begin(), bodies_.end(), b.depth_,
                                     [](int d, const RigidBody* x) { return d < x->depth_; });
    const auto first = static_cast<size_t>(at - bodies_.begin());
    bodies_.insert(at, &b);
    for (size_t i = first; i < bodies_.size(); ++i) bodies_[i]->index_ = static_cast<int>(i);
    markBodyDirty(b);
    // Colliders below may belong to it now.
    scratch_.clear();
    b.object().getComponentsInChildren<Collider>(scratch_);
    for (Collider* c : scratch_)
        if (c->registered_ && c->world_ == this) queue(*c);
}

void PhysicsWorld::removeBody(RigidBody& b) {
    if (!b.registered_) return;
    // No constraint may outlive the Bullet body it holds.
    if (b.joints_ > 0)
        for (Joint* j : joints_)
            if (j->bodyA_ == &b || j->bodyB_ == &b) unjoin(*j);
    ++b.builds_;
    jointsDue_ = true;
    PhysicsActor& a = *b.actor_;
    removeFromBullet(a);
    clearCompound(*a.compound);
    a.object->setCollisionShape(a.compound.get());
    // Its colliders wait to be placed again: static, or under a body further up.
    for (Collider* c : a.parts) {
        c->place_ = Collider::Place::None;
        c->body_ = nullptr;
        c->partIndex_ = -1;
        queue(*c);
    }
    a.parts.clear();
    scratch_.assign(b.triggers_.begin(), b.triggers_.end());
    for (Collider* c : scratch_) {
        unplace(*c);
        queue(*c);
    }
    b.triggers_.clear();
    if (b.dirty_) {
        std::erase(dirtyBodies_, &b);
        b.dirty_ = false;
    }
    bodies_.erase(bodies_.begin() + b.index_);
    for (size_t i = b.index_; i < bodies_.size(); ++i) bodies_[i]->index_ = static_cast<int>(i);
    b.index_ = -1;
    b.registered_ = false;
    b.object().countPhysics(-1);
}

void PhysicsWorld::bodyChanged(RigidBody& b) {
    markBodyDirty(b);
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.registered_) return;
    c.world_ = this;
    c.registered_ = true;
    c.object().countPhysics(1);
    c.index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
    queue(c);
}

void PhysicsWorld::removeCollider(Collider& c, bool hooks) {
    if (!c.registered_) return;
    RigidBody* rider = c.body_;
    unplace(c);  // out of the world before anyone hears of it
    if (c.queued_) {
        std::erase(queued_, &c);
        c.queued_ = false;
    }
    Collider* last = colliders_.back();
    colliders_[c.index_] = last;
    last->index_ = c.index_;
    colliders_.pop_back();
    c.index_ = -1;
    c.registered_ = false;
    c.object().countPhysics(-1);
    c.body_ = rider;  // so the exits also reach the body's object
    contacts_.endContactsOf(c, hooks);
    if (!c.registered_) c.body_ = nullptr;  // (a hook may have enabled it again)
}

void PhysicsWorld::colliderChanged(Collider& c) {
    queue(c);
}

// ---- joints

void PhysicsWorld::addJoint(Joint& j) {
    if (j.registered_) return;
    j.world_ = this;
    j.registered_ = true;
    j.index_ = static_cast<int>(joints_.size());
    joints_.push_back(&j);
    jointsDue_ = true;
}

void PhysicsWorld::removeJoint(Joint& j) {
    if (!j.registered_) return;
    unjoin(j);
    Joint* last = joints_.back();
    joints_[j.index_] = last;
    last->index_ = j.index_;
    joints_.pop_back();
    j.index_ = -1;
    j.registered_ = false;
}

void PhysicsWorld::settleJoints() {
    jointsDue_ = false;
    for (Joint* j : joints_) {
        RigidBody* a = j->getComponent<RigidBody>();
        RigidBody* b = j->connectedBody.get();
        auto ready = [this](const RigidBody* r) {
            return r && r->registered_ && r->world_ == this && r->actor_->inWorld;
        };
        const bool want =
            a && b && a != b && ready(a) && ready(b) && (a->actor_->dynamic || b->actor_->dynamic);
        if (j->constraint_ && (!want || j->bodyA_ != a || j->bodyB_ != b || j->buildA_ != a->builds_ ||
                               j->buildB_ != b->builds_))
            unjoin(*j);
        if (want && !j->constraint_) join(*j, *a, *b);
    }
}

void PhysicsWorld::join(Joint& j, RigidBody& a, RigidBody& b) {
    // The pivot: the joint's object at `anchor`, turned so that the frame's pin axis is `axis`.
    const Pose p = worldPose(j.object());
    Vec3 pin(0);
    pin[j.pinAxis()] = 1;
    const Vec3 axis = normalizeSafe(j.axis);
    const Quat turn = axis == Vec3(0) ? Quat(1, 0, 0, 0) : fromToRotation(pin, axis);
    const btTransform pivot = toBt(p.pos + p.rot * (p.scale * j.anchor), p.rot * turn);
    btRigidBody& ra = *a.rb();
    btRigidBody& rb = *b.rb();
    j.constraint_ =
        j.make(ra, rb, ra.getWorldTransform().inverse() * pivot, rb.getWorldTransform().inverse() * pivot);
    world_->addConstraint(j.constraint_.get(), true);
    j.bodyA_ = &a;
    j.bodyB_ = &b;
    j.buildA_ = a.builds_;
    j.buildB_ = b.builds_;
    ++a.joints_;
    ++b.joints_;
}

void PhysicsWorld::unjoin(Joint& j) {
    if (!j.constraint_) return;
    world_->removeConstraint(j.constraint_.get());
    j.constraint_.reset();
    if (j.bodyA_) --j.bodyA_->joints_;
    if (j.bodyB_) --j.bodyB_->joints_;
    j.bodyA_ = j.bodyB_ = nullptr;
}

// ---- ignored pairs and layers

void PhysicsWorld::ignore(Collider& a, Collider& b, bool on) {
    if (&a == &b) return;
    uint64_t x = idOf(a), y = idOf(b);
    if (x > y) std::swap(x, y);
    const IgnorePair p{x, y};
    auto it = std::lower_bound(ignores_.begin(), ignores_.end(), p);
    const bool has = it != ignores_.end() && *it == p;
    if (on && !has) {
        ignores_.insert(it, p);
        ++a.ignoreCount_;
        ++b.ignoreCount_;
    } else if (!on && has) {
        ignores_.erase(it);
        --a.ignoreCount_;
        --b.ignoreCount_;
    }
}

bool PhysicsWorld::ignored(const Collider& a, const Collider& b) const {
    if (!a.ignoreCount_ || !b.ignoreCount_) return false;
    uint64_t x = idOf(a), y = idOf(b);
    if (x > y) std::swap(x, y);
    return std::binary_search(ignores_.begin(), ignores_.end(), IgnorePair{x, y});
}

void PhysicsWorld::dropIgnores(Collider& c) {
    const uint64_t id = idOf(c);
    std::erase_if(ignores_, [&](const IgnorePair& p) {
        if (p.a != id && p.b != id) return false;
        const uint64_t other = p.a == id ? p.b : p.a;
        const Ref r{static_cast<uint32_t>(other >> 32), static_cast<uint32_t>(other)};
        if (auto* o = dynamic_cast<Collider*>(Registry::get(r))) --o->ignoreCount_;
        return true;
    });
    c.ignoreCount_ = 0;
}

bool PhysicsWorld::pairActive(const PhysicsActor& a, const PhysicsActor& b) const {
    const Object& oa = a.kind == Kind::Body ? a.body->object() : a.collider->object();
    const Object& ob = b.kind == Kind::Body ? b.body->object() : b.collider->object();
    if (!Physics::layersCollide(oa.layer(), ob.layer())) return false;
    const auto ca = collidersOf(a), cb = collidersOf(b);
    auto anyIgnores = [](std::span<Collider* const> s) {
        for (const Collider* c : s)
            if (c->ignoreCount_) return true;
        return false;
    };
    if (ca.empty() || cb.empty() || !anyIgnores(ca) || !anyIgnores(cb)) return true;
    // Off only when every collider of one side ignores every collider of the other; a partial ignore
    // between compound bodies still pushes, but does not report.
    for (const Collider* x : ca)
        for (const Collider* y : cb)
            if (!ignored(*x, *y)) return true;
    return false;
}

bool PhysicsWorld::reportable(const Collider& a, const Collider& b) const {
    return Physics::layersCollide(a.object().layer(), b.object().layer()) && !ignored(a, b);
}

// ---- queries

namespace {

// What every query lets through: layers in the mask, triggers if asked for.
struct QueryFilter {
    int mask;
    QueryTriggers triggers;

    bool accepts(const Collider& c) const {
        return (triggers == QueryTriggers::Collide || !c.isTrigger()) &&
               Physics::inMask(c.object().layer(), mask);
    }
    // Before any shape test, on what the broadphase found.
    bool mayHit(const btBroadphaseProxy* p) const {
        const PhysicsActor* a = PhysicsActor::of(p);
        if (!a) return false;
        if (a->kind != Kind::Body) return accepts(*a->collider);
        if (a->parts.size() == 1) return accepts(*a->parts[0]);
        return !a->parts.empty();  // compound parts are tested one by one
    }
    Collider* hit(const btCollisionObject* o, int childIndex) const {
        const PhysicsActor* a = PhysicsActor::of(o);
        Collider* c = a ? a->part(childIndex) : nullptr;
        return c && accepts(*c) ? c : nullptr;
    }
};

int childOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 normal;
    explicit ClosestRay(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.mayHit(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = filter.hit(r.m_collisionObject, childOf(r.m_localShapeInfo));
        if (!c || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        collider = c;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorld ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

void fill(RaycastHit& h, Collider& c, Vec3 point, Vec3 normal, float distance);

struct AllRays : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    std::vector<RaycastHit>& out;
    Vec3 origin, dir;
    float length;
    AllRays(QueryFilter f, std::vector<RaycastHit>& o, Vec3 from, Vec3 d, float len)
        : filter(f), out(o), origin(from), dir(d), length(len) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.mayHit(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = filter.hit(r.m_collisionObject, childOf(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const btVector3 n = normalInWorld
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const float d = length * r.m_hitFraction;
        fill(out.emplace_back(), *c, origin + dir * d, toVec(n), d);
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 point, normal;
    explicit ClosestSweep(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.mayHit(p); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        Collider* c = filter.hit(r.m_hitCollisionObject, childOf(r.m_localShapeInfo));
        // A collider the sphere starts in is not met on the way.
        if (!c || r.m_hitFraction <= 0 || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        collider = c;
        m_closestHitFraction = r.m_hitFraction;
        point = r.m_hitPointLocal;
        normal = normalInWorld ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*>& out;
    Overlaps(QueryFilter f, const btCollisionObject* p, std::vector<Collider*>& o)
        : filter(f), probe(p), out(o) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.mayHit(p); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > kTouch) return 0;
        const bool probeFirst = w0->getCollisionObject() == probe;
        Collider* c = filter.hit(probeFirst ? w1->getCollisionObject() : w0->getCollisionObject(),
                                 probeFirst ? i1 : i0);
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
};

void fill(RaycastHit& h, Collider& c, Vec3 point, Vec3 normal, float distance) {
    h.point = point;
    h.normal = normalizeSafe(normal);
    h.distance = distance;
    h.collider = Handle<Collider>(&c);
    h.rigidBody = Handle<RigidBody>(c.attachedRigidBody());
    h.object = Handle<Object>(&c.object());
}

// A usable direction and length, or false for a ray that cannot hit anything.
bool rayOf(Vec3 direction, float maxDistance, Vec3& dir, float& length) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    dir = direction / len;
    length = std::min(maxDistance, kMaxRayLength);
    return true;
}

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, int layerMask,
                           QueryTriggers triggers) {
    Vec3 dir;
    float len;
    if (!rayOf(direction, maxDistance, dir, len)) return false;
    queryReady();
    const btVector3 from = toBt(origin), to = toBt(origin + dir * len);
    ClosestRay cb({layerMask, triggers});
    world_->rayTest(from, to, cb);
    if (!cb.collider) return false;
    if (hit) {
        const float f = cb.m_closestHitFraction;
        fill(*hit, *cb.collider, origin + dir * (len * f), toVec(cb.normal), len * f);
    }
    return true;
}

void PhysicsWorld::gatherNear(RayGroup& g, Vec3 lo, Vec3 hi) {
    queryReady();
    struct Near : btBroadphaseAabbCallback {
        RayGroup& g;
        QueryFilter filter;
        btVector3 lo, hi;
        Near(RayGroup& group, QueryFilter f, Vec3 l, Vec3 h)
            : g(group), filter(f), lo(toBt(l)), hi(toBt(h)) {}
        bool process(const btBroadphaseProxy* p) override {
            // The tree's boxes reach ahead of moving bodies: only a body's own box counts.
            if (!TestAabbAgainstAabb2(p->m_aabbMin, p->m_aabbMax, lo, hi) || !filter.mayHit(p)) return true;
            if (g.count_ == RayGroup::kMax) {
                g.crowded_ = true;
                return false;
            }
            g.near_[g.count_++] = static_cast<const btCollisionObject*>(p->m_clientObject);
            return true;
        }
    } near(g, {g.mask_, g.triggers_}, lo, hi);
    world_->getBroadphase()->aabbTest(toBt(lo), toBt(hi), near);
}

bool PhysicsWorld::raycastAmong(const RayGroup& g, Vec3 origin, Vec3 direction, float maxDistance,
                                RaycastHit& hit) {
    Vec3 dir;
    float len;
    if (!rayOf(direction, maxDistance, dir, len)) return false;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * len);
    const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    ClosestRay cb({g.mask_, g.triggers_});
    for (int i = 0; i < g.count_; ++i) {
        const btCollisionObject* o = g.near_[i];
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        btScalar lambda = cb.m_closestHitFraction;
        btVector3 n;
        if (!p || !btRayAabb(from, to, p->m_aabbMin, p->m_aabbMax, lambda, n)) continue;
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                        o->getWorldTransform(), cb);
    }
    if (!cb.collider) return false;
    const float f = cb.m_closestHitFraction;
    fill(hit, *cb.collider, origin + dir * (len * f), toVec(cb.normal), len * f);
    return true;
}

int PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& out,
                             int layerMask, QueryTriggers triggers) {
    out.clear();
    Vec3 dir;
    float len;
    if (!rayOf(direction, maxDistance, dir, len)) return 0;
    queryReady();
    AllRays cb({layerMask, triggers}, out, origin, dir, len);
    world_->rayTest(toBt(origin), toBt(origin + dir * len), cb);
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return static_cast<int>(out.size());
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                              int layerMask, QueryTriggers triggers) {
    Vec3 dir;
    float len;
    if (!rayOf(direction, maxDistance, dir, len) || !(radius > 0)) return false;
    queryReady();
    btSphereShape sphere(radius);
    const Vec3 end = origin + dir * len;
    const btTransform from = toBt(origin, Quat(1, 0, 0, 0)), to = toBt(end, Quat(1, 0, 0, 0));
    ClosestSweep cb({layerMask, triggers});
    // What the swept sphere's box overlaps and its path reaches, each cast against as Bullet's own sweep
    // does; a box test down the broadphase's trees costs less than its ray walk with the sphere's bounds,
    // and a sphere does not turn, so nothing of its sweep is lost.
    struct Along : btBroadphaseAabbCallback {
        const btConvexShape& shape;
        const btTransform &from, &to;
        btVector3 margin;
        ClosestSweep& cb;
        Along(const btConvexShape& s, const btTransform& f, const btTransform& t, float r, ClosestSweep& c)
            : shape(s), from(f), to(t), margin(r, r, r), cb(c) {}
        bool process(const btBroadphaseProxy* p) override {
            btScalar lambda = 1;
            btVector3 n;
            if (!btRayAabb(from.getOrigin(), to.getOrigin(), p->m_aabbMin - margin, p->m_aabbMax + margin,
                           lambda, n) ||
                !cb.needsCollision(const_cast<btBroadphaseProxy*>(p)))
                return true;
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            btCollisionWorld::objectQuerySingle(&shape, from, to, o, o->getCollisionShape(),
                                                o->getWorldTransform(), cb, 0);
            return true;
        }
    } along(sphere, from, to, radius, cb);
    const Vec3 r(radius);
    broadphase_->aabbTest(toBt(glm::min(origin, end) - r), toBt(glm::max(origin, end) + r), along);
    if (!cb.collider) return false;
    if (hit) fill(*hit, *cb.collider, toVec(cb.point), toVec(cb.normal), len * cb.m_closestHitFraction);
    return true;
}

int PhysicsWorld::overlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, int layerMask,
                                QueryTriggers triggers) {
    out.clear();
    if (!(radius >= 0)) return 0;
    queryReady();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(toBt(centre, Quat(1, 0, 0, 0)));
    Overlaps cb({layerMask, triggers}, &probe, out);
    world_->contactTest(&probe, cb);
    return static_cast<int>(out.size());
}

}  // namespace sky
