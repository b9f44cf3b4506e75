#pragma once
// ContactTracker: turns Bullet's contact manifolds into enter / stay / exit hooks, per pair of colliders.
// After each step it gathers the touching pairs, sorts them by the colliders' ids, compares them with the
// pairs open after the previous step and sends the differences: exits first, then enters and stays. A
// collider that leaves the world ends its open pairs at once, with exits to both sides that are still alive.
// Everything lives in vectors that keep their capacity, so a steady step does not allocate.
#include <cstdint>
#include <vector>

#include "platform/engine/core/Types.h"
#include "platform/engine/physics/Collision.h"

class btCollisionDispatcher;

namespace sky {

class Collider;
class PhysicsWorld;

class ContactTracker {
  public:
    ContactTracker();
    ~ContactTracker();
    ContactTracker(const ContactTracker&) = delete;
    ContactTracker& operator=(const ContactTracker&) = delete;

    void collect(btCollisionDispatcher& dispatcher, const PhysicsWorld& world);  // after a step
    void deliver();                                                              // the hooks of that step
    void endContactsOf(Collider& c, bool hooks);  // it leaves the world; exits if `hooks`
    size_t openCount() const { return open_.size(); }

  private:
    struct Key {
        uint64_t a = 0, b = 0;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    struct Found {  // one pair's points from one manifold
        Key key;
        Collider* a;
        Collider* b;
        uint32_t first, count;
    };
    struct Open {
        Key key;
        Collider* a;
        Collider* b;
        bool trigger;
        int event;  // this step's event of the pair while delivering, else -1
    };
    enum class Type : uint8_t { Exit, Enter, Stay };
    enum class State : uint8_t { Pending, Delivering, Done, Dead };
    struct Event {
        Type type;
        State state;
        bool trigger;
        bool exitAfter;  // one side left while this event was being sent
        Collider* a;
        Collider* b;
        uint32_t first, count;  // in gathered_
    };
    struct Exit {
        Collider* a;
        Collider* b;
        bool trigger;
    };

    struct Bare {};
    explicit ContactTracker(Bare) {}
    static ContactTracker& spare();
    void swapBuffers(ContactTracker& o);
    void clearBuffers();

    static uint64_t idOf(const Collider& c);
    void addEvent(Type type, bool trigger, Collider* a, Collider* b, size_t foundBegin, size_t foundEnd);
    void sendPair(const Event& e, Type type);
    void send(Type type, bool trigger, Collider& self, Collider& other, const ContactPoint* points,
              uint32_t n, bool flip);
    void sendExit(const Exit& x);

    std::vector<Found> found_;
    std::vector<ContactPoint> points_;    // found_'s points, oriented for side a
    std::vector<ContactPoint> gathered_;  // each event's points together
    std::vector<ContactPoint> flipped_;   // side b's view while sending
    std::vector<Open> open_, next_;
    std::vector<Event> events_;
    std::vector<Exit> exits_;  // a stack: removals during hooks push above what is being sent
    bool delivering_ = false;
};

}  // namespace sky
