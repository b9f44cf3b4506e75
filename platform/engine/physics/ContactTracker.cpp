/*
 * Works out which collider pairs began, kept or stopped touching in a physics step and calls the
 * hooks for them. collect() reads Bullet's manifolds into found_ and points_, then merges the
 * sorted pairs with open_ to fill events_; it calls no hooks itself. deliver() afterwards sends
 * those events to both sides. endContactsOf() may run from inside a hook, so it uses the event
 * index in each open pair to see how far the sending has got. open_ holds raw Collider pointers,
 * so a collider's pairs must be ended before it goes away.
 */
#include "platform/engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsActor.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

namespace {

constexpr int kMaxPoints = 4;  // Bullet keeps at most four points per manifold

// Still in the scene after this frame: neither it nor a parent is being destroyed.
bool alive(const Object& o) {
    for (const Object* a = &o; a; a = a->parent())
        if (a->destroyed()) return false;
    return true;
}

// Reads the list by index and checks its size again on every turn, because a hook that adds a
// component may move the vector's storage and would break an iterator. Components whose created()
// is false are passed over.
template <class Fn>
void callAll(Object& o, Fn&& fn) {
    const auto& comps = o.components();
    for (size_t i = 0; i < comps.size(); ++i)  // a hook may add components
        if (Component* c = comps[i].get(); c->created()) fn(*c);
}

}  // namespace

// The buffers are sized for a busy city; a scene change hands the last tracker's to the next instead of
// reserving (and, under the sanitizers, poisoning) them again on every load. Never destroyed, so a tracker
// torn down at exit still finds it.
ContactTracker& ContactTracker::spare() {
    // Bare is needed here: the default constructor calls spare() itself, and would re-enter this
    // static while it is still being initialised.
    static auto* s = new ContactTracker(Bare{});
    return *s;
}

// Every buffer has to be listed here and in clearBuffers(). One left out of the swap would lose
// its capacity at each handover, and one left out of the clear could carry old Collider pointers
// into the next tracker.
void ContactTracker::swapBuffers(ContactTracker& o) {
    found_.swap(o.found_);
    points_.swap(o.points_);
    gathered_.swap(o.gathered_);
    flipped_.swap(o.flipped_);
    open_.swap(o.open_);
    next_.swap(o.next_);
    events_.swap(o.events_);
    exits_.swap(o.exits_);
}

void ContactTracker::clearBuffers() {
    found_.clear();
    points_.clear();
    gathered_.clear();
    flipped_.clear();
    open_.clear();
    next_.clear();
    events_.clear();
    exits_.clear();
}

ContactTracker::~ContactTracker() {
    ContactTracker& s = spare();
    // The capacity of points_ stands for the whole set: buffers are handed over only when they are
    // larger than what the spare already has, otherwise they are freed with this tracker. The
    // first test keeps the spare from swapping with itself.
    if (this == &s || s.points_.capacity() >= points_.capacity()) return;
    clearBuffers();
    swapBuffers(s);
}

ContactTracker::ContactTracker() {
    ContactTracker& s = spare();
    // Taking the buffers leaves the spare with this tracker's empty ones, so a second tracker
    // alive at the same time finds capacity 0 and reserves its own.
    if (s.points_.capacity() > 0) {
        swapBuffers(s);
        return;
    }
    found_.reserve(1024);
    points_.reserve(4096);
    gathered_.reserve(4096);
    flipped_.reserve(kMaxPoints * 4);
    open_.reserve(1024);
    next_.reserve(1024);
    events_.reserve(1024);
    exits_.reserve(64);
}

// Index in the high 32 bits, gen in the low: index 2 with gen 5 gives 2 * 2^32 + 5. Ids therefore
// order by index first, and a reused index with another gen makes a different key, so it is not
// taken for the old collider.
uint64_t ContactTracker::idOf(const Collider& c) {
    return (uint64_t{c.ref().index} << 32) | c.ref().gen;
}

void ContactTracker::collect(btCollisionDispatcher& dispatcher, const PhysicsWorld& world) {
    found_.clear();
    points_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = std::min(m->getNumContacts(), kMaxPoints);
        // A manifold may exist without points; the pair then counts as not touching, and if it was
        // open it gets its exit.
        if (n == 0) continue;
        const PhysicsActor* A = PhysicsActor::of(m->getBody0());
        const PhysicsActor* B = PhysicsActor::of(m->getBody1());
        if (!A || !B) continue;
        // A compound body's points may name different colliders: one pair per distinct (a, b).
        Collider* pa[kMaxPoints];
        Collider* pb[kMaxPoints];
        bool done[kMaxPoints];
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            pa[j] = A->part(pt.m_index0);
            pb[j] = B->part(pt.m_index1);
            // A point is marked done from the start when either side has no collider for it or the
            // world does not report the pair, so the grouping below never sees it.
            done[j] = !pa[j] || !pb[j] || !world.reportable(*pa[j], *pb[j]);
        }
        // Each turn takes the first point not done and collects the others of the same pair with
        // it. With points (a,b), (a,c), (a,b), the first turn stores points 0 and 2 and the second
        // stores point 1, so every Found owns one unbroken run in points_.
        for (int j = 0; j < n; ++j) {
            if (done[j]) continue;
            Collider* ca = pa[j];
            Collider* cb = pb[j];
            const uint64_t ia = idOf(*ca), ib = idOf(*cb);
            // The smaller id becomes side a, so a pair has the same key whichever way round Bullet
            // lists its bodies. With ids 7 and 3 the key is {3, 7} and the sides swap; the normal
            // is then negated below, since it must push side a.
            const bool swap = ia > ib;
            Found f{swap ? Key{ib, ia} : Key{ia, ib}, swap ? cb : ca, swap ? ca : cb,
                    static_cast<uint32_t>(points_.size()), 0};
            for (int k = j; k < n; ++k) {
                if (done[k] || pa[k] != ca || pb[k] != cb) continue;
                done[k] = true;
                const btManifoldPoint& pt = m->getContactPoint(k);
                // Bullet's normal points from B to A, so it is A's push.
                const Vec3 normal = toVec(pt.m_normalWorldOnB);
                points_.push_back({toVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                                   swap ? -normal : normal, pt.getDistance(), pt.getAppliedImpulse()});
            }
            f.count = static_cast<uint32_t>(points_.size()) - f.first;
            found_.push_back(f);
        }
    }
    // Equal keys come from separate manifolds of one pair. Ordering them by `first` keeps their
    // points in the order they were gathered, which std::sort alone does not promise.
    std::sort(found_.begin(), found_.end(), [](const Found& x, const Found& y) {
        return x.key != y.key ? x.key < y.key : x.first < y.first;
    });

    // Compare with what was open after the last step.
    for (const Open& o : open_) o.a->openContacts_ = o.b->openContacts_ = 0;
    next_.clear();
    events_.clear();
    gathered_.clear();
    size_t i = 0, j = 0;
    // Merges two lists sorted by key. With keys 1 and 2 open and 2 and 3 found, it makes an exit
    // for 1, a stay for 2 and an enter for 3. Both lists must be in key order, or a lasting
    // contact would show up as an exit and an enter.
    while (i < found_.size() || j < open_.size()) {
        if (j == open_.size() || (i < found_.size() && found_[i].key < open_[j].key)) {
            // [i, end) covers all the records of this key, so a pair touching through several
            // manifolds still gets one event.
            size_t end = i + 1;
            while (end < found_.size() && found_[end].key == found_[i].key) ++end;
            const Found& f = found_[i];
            const bool trigger = f.a->isTrigger_ || f.b->isTrigger_;
            addEvent(Type::Enter, trigger, f.a, f.b, i, end);
            // The index is that of the event just added; endContactsOf() looks it up while the
            // hooks are being sent.
            next_.push_back({f.key, f.a, f.b, trigger, static_cast<int>(events_.size()) - 1});
            i = end;
        } else if (i == found_.size() || open_[j].key < found_[i].key) {
            const Open& o = open_[j++];
            // Uses the trigger flag stored when the pair was last seen, so the exit goes to the
            // same kind of hook as the enter did.
            addEvent(Type::Exit, o.trigger, o.a, o.b, 0, 0);
        } else {
            size_t end = i + 1;
            while (end < found_.size() && found_[end].key == found_[i].key) ++end;
            const Found& f = found_[i];
            const Open& o = open_[j++];
            const bool trigger = f.a->isTrigger_ || f.b->isTrigger_;
            if (trigger != o.trigger) {  // a collider turned trigger (or back) while touching
                addEvent(Type::Exit, o.trigger, o.a, o.b, 0, 0);
                addEvent(Type::Enter, trigger, f.a, f.b, i, end);
            } else {
                addEvent(Type::Stay, trigger, f.a, f.b, i, end);
            }
            next_.push_back({f.key, f.a, f.b, trigger, static_cast<int>(events_.size()) - 1});
            i = end;
        }
    }
    // next_ was filled in key order, so open_ is already sorted for the next merge.
    // endContactsOf() keeps that order when it closes the gaps.
    open_.swap(next_);
    // These counts let endContactsOf() return at once for a collider that touches nothing.
    for (const Open& o : open_) {
        ++o.a->openContacts_;
        ++o.b->openContacts_;
    }
}

void ContactTracker::addEvent(Type type, bool trigger, Collider* a, Collider* b, size_t foundBegin,
                              size_t foundEnd) {
    // The points are copied into one run in gathered_ because the pair's Found records may point
    // to separate places in points_. Exits pass an empty range and end with count 0.
    Event e{type, State::Pending, trigger, false, a, b, static_cast<uint32_t>(gathered_.size()), 0};
    for (size_t k = foundBegin; k < foundEnd; ++k) {
        const Found& f = found_[k];
        gathered_.insert(gathered_.end(), points_.begin() + f.first, points_.begin() + f.first + f.count);
    }
    e.count = static_cast<uint32_t>(gathered_.size()) - e.first;
    events_.push_back(e);
}

void ContactTracker::deliver() {
    delivering_ = true;
    // Exits first, so leaving one volume and entering the next reads in that order.
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 sends the exits, pass 1 the enters and stays. An event that endContactsOf() has
        // marked Dead in the meantime is skipped.
        for (size_t k = 0; k < events_.size(); ++k) {
            Event& e = events_[k];  // events_ does not grow while delivering
            if ((e.type == Type::Exit) != (pass == 0) || e.state != State::Pending) continue;
            // Must be set before the hooks run: if one of them takes a collider of this pair out,
            // endContactsOf() sees Delivering and leaves the exit to the exitAfter line below.
            e.state = State::Delivering;
            sendPair(e, e.type);
            e.state = State::Done;
            if (e.exitAfter) sendExit({e.a, e.b, e.trigger});
        }
    }
    // The indices refer to this step's events_ only; -1 keeps later removals from looking them up.
    for (Open& o : open_) o.event = -1;
    delivering_ = false;
}

void ContactTracker::sendPair(const Event& e, Type type) {
    // An event without points may have `first` equal to gathered_.size(), which must not be
    // indexed.
    const ContactPoint* pts = e.count ? &gathered_[e.first] : nullptr;
    send(type, e.trigger, *e.a, *e.b, pts, e.count, false);
    send(type, e.trigger, *e.b, *e.a, pts, e.count, true);
}

void ContactTracker::sendExit(const Exit& x) {
    send(Type::Exit, x.trigger, *x.a, *x.b, nullptr, 0, false);
    send(Type::Exit, x.trigger, *x.b, *x.a, nullptr, 0, true);
}

void ContactTracker::send(Type type, bool trigger, Collider& self, Collider& other,
                          const ContactPoint* points, uint32_t n, bool flip) {
    Object& own = self.object();
    // A side that is being destroyed hears nothing, while the other side still gets its own call.
    if (!alive(own)) return;
    RigidBody* body = self.body_;
    // Null when the body sits on the collider's own object, so that object's components are not
    // called twice.
    Object* bodyObject = body && &body->object() != &own ? &body->object() : nullptr;
    if (trigger) {
        auto hook = [&](Component& c) {
            switch (type) {
                case Type::Enter:
                    c.onTriggerEnter(other);
                    break;
                case Type::Stay:
                    c.onTriggerStay(other);
                    break;
                case Type::Exit:
                    c.onTriggerExit(other);
                    break;
            }
        };
        callAll(own, hook);
        // Checked again because a hook just called may have destroyed the body's object.
        if (bodyObject && alive(*bodyObject)) callAll(*bodyObject, hook);
        return;
    }
    // Works on a copy, since the stored points stay oriented for side a. Exits have n = 0, so one
    // sent from within a hook does not overwrite the flipped_ points still being read.
    if (flip && n) {
        flipped_.assign(points, points + n);
        for (ContactPoint& p : flipped_) p.normal = -p.normal;
        points = flipped_.data();
    }
    Collision rec;
    rec.collider = &other;
    rec.rigidBody = other.body_;
    rec.object = &other.object();
    rec.thisCollider = &self;
    // A collider without a body counts as standing still. If the other side moves at 5 and ours at
    // 2 along one axis, the relative velocity is 3.
    auto velocity = [](const RigidBody* b) { return b ? b->stepVelocity_ : Vec3(0); };
    rec.otherVelocity = velocity(other.body_);
    rec.relativeVelocity = rec.otherVelocity - velocity(body);
    rec.contacts = std::span<const ContactPoint>(points, n);
    auto hook = [&](Component& c) {
        switch (type) {
            case Type::Enter:
                c.onCollisionEnter(rec);
                break;
            case Type::Stay:
                c.onCollisionStay(rec);
                break;
            case Type::Exit:
                c.onCollisionExit(rec);
                break;
        }
    };
    callAll(own, hook);
    if (bodyObject && alive(*bodyObject)) callAll(*bodyObject, hook);
}

// Runs in two stages: the collider's pairs are first taken out of open_ and their exits queued,
// and only then are hooks called, so a hook that removes another collider finds open_ and the
// counts consistent.
void ContactTracker::endContactsOf(Collider& c, bool hooks) {
    if (c.openContacts_ == 0) return;
    const size_t base = exits_.size();
    size_t w = 0;
    for (size_t r = 0; r < open_.size(); ++r) {
        const Open o = open_[r];
        if (o.a != &c && o.b != &c) {
            open_[w++] = o;
            continue;
        }
        --o.a->openContacts_;
        --o.b->openContacts_;
        bool exit = true;
        if (delivering_ && o.event >= 0) {
            Event& e = events_[o.event];
            // A pair whose event is still waiting will not get it any more. After a waiting enter
            // there is nothing to undo, but a waiting stay means the enter came in an earlier
            // step, so the exit is sent now.
            if (e.state == State::Pending) {
                if (e.type == Type::Enter) exit = false;  // nobody heard of it yet
                e.state = State::Dead;
            } else if (e.state == State::Delivering) {
                e.exitAfter = true;  // the other side hears the enter first, then the exit
                exit = false;
            }
        }
        if (exit && hooks) exits_.push_back({o.a, o.b, o.trigger});
    }
    open_.resize(w);
    // Hooks may take more colliders out: they push above `base` and pop back before returning.
    for (size_t q = base; q < exits_.size(); ++q) {
        // Copied, not referenced: a nested call may push onto exits_ and move its storage.
        const Exit x = exits_[q];
        sendExit(x);
    }
    exits_.resize(base);
}

}  // namespace sky
