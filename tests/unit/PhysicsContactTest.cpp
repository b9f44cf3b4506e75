// Contacts of the physics step: trigger and collision hooks, their order over steps, colliders leaving
// mid-contact, ignored pairs and layers, and compound bodies reporting to the body's object.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/core/Engine.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// A function-local static, so the log outlives each test. SetUp empties it, and tests that loop
// over cases or rounds empty it again themselves.
std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}

// A copy of one Collision as its hook saw it. Names are kept as strings and the contact points in
// a vector of its own, so a test can read them after the hook has returned.
struct Record {
    std::string self, hook, collider, object, thisCollider;
    RigidBody* rigidBody;
    Vec3 relativeVelocity;
    std::vector<ContactPoint> contacts;
};
// Only the Collision overload of add() fills this; trigger hooks leave a line in trace() and no
// record.
std::vector<Record>& records() {
    static std::vector<Record> r;
    return r;
}

// Writes "self:Hook:other" for every contact hook of its object.
class PhysContactLog : public Component {
    SKY_COMPONENT(PhysContactLog, Component)
  public:
    void onTriggerEnter(Collider& o) override { add("TriggerEnter", o); }
    void onTriggerStay(Collider& o) override { add("TriggerStay", o); }
    void onTriggerExit(Collider& o) override { add("TriggerExit", o); }
    void onCollisionEnter(const Collision& c) override { add("CollisionEnter", c); }
    void onCollisionStay(const Collision& c) override { add("CollisionStay", c); }
    void onCollisionExit(const Collision& c) override { add("CollisionExit", c); }

  private:
    // A zone hearing a ball writes "zone:TriggerEnter:ball". of() and story() split at the colons,
    // so object names in these tests must not contain one.
    void add(const char* hook, Collider& o) {
        trace().push_back(object().name() + ":" + hook + ":" + o.object().name());
    }
    // Writes the trace line through the other overload, so triggers and collisions share one
    // order. That line names the object of the collider that was met, not the body's object: when
    // a car's child box lands, the ground logs "left", not "car". The record keeps both names.
    void add(const char* hook, const Collision& c) {
        add(hook, *c.collider);
        records().push_back({object().name(),
                             hook,
                             c.collider->object().name(),
                             c.object->name(),
                             c.thisCollider->object().name(),
                             c.rigidBody,
                             c.relativeVelocity,
                             {c.contacts.begin(), c.contacts.end()}});
    }
};

// Deactivates `victim` from inside its own first stay hook.
class PhysDeactivateOnStay : public Component {
    SKY_COMPONENT(PhysDeactivateOnStay, Component)
  public:
    // A handle rather than a plain pointer: the hook asks it for the object on each call and does
    // nothing when it yields null.
    Handle<Object> victim;
    void onTriggerStay(Collider&) override {
        if (Object* v = victim.get()) v->setActive(false);
    }
};

// Builds small scenes out of logging objects and reads back what they heard. Time advances only
// when a test runs frames, so the tests can count hooks step by step.
class PhysicsContactTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::setFrameTime(0.02);  // one physics step per frame
        s = Engine::scene();
        // Both logs are static and would otherwise still hold the lines of the test before.
        trace().clear();
        records().clear();
    }

    // Adds no RigidBody, so the box is static unless the caller adds one or parents it under a
    // body. The position is local: relative to the parent, or the world position for a root
    // object.
    Object* box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false,
                Object* parent = nullptr) {
        Object* o = s->createObject(name, parent);
        o->setLocalPosition(pos);
        auto* c = o->addComponent<BoxCollider>();
        c->setSize(size);
        c->setIsTrigger(trigger);
        o->addComponent<PhysContactLog>();
        return o;
    }
    // Gravity is off, so the ball keeps its straight course and its position after n steps is
    // simply start + n * 0.02 * velocity until something pushes it.
    Object* ball(const std::string& name, Vec3 pos, Vec3 velocity, float radius = 0.25f) {
        Object* o = s->createObject(name);
        o->setPosition(pos);
        o->addComponent<SphereCollider>()->setRadius(radius);
        auto* rb = o->addComponent<RigidBody>();
        rb->setUseGravity(false);
        rb->setVelocity(velocity);
        o->addComponent<PhysContactLog>();
        return o;
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) Engine::frame();
    }
    // Returns what one object heard, in order and without its own name: for "ball", the line
    // "ball:TriggerEnter:zone" becomes "TriggerEnter:zone". The colon in the prefix keeps one name
    // from matching a longer one that begins with it.
    static std::vector<std::string> of(const std::string& self) {
        std::vector<std::string> out;
        for (const auto& t : trace())
            if (t.rfind(self + ":", 0) == 0) out.push_back(t.substr(self.size() + 1));
        return out;
    }
    // "Enter Stay*3 Exit": the hooks one object heard, runs folded.
    static std::string story(const std::string& self) {
        std::string out;
        std::string last;
        int run = 0;
        // Writes out the run gathered so far. The first kind met also calls it, with run still 0,
        // and then nothing may be written. A run of one gets no count, so "TriggerStay*1" alone
        // never appears.
        auto flush = [&] {
            if (run == 0) return;
            if (!out.empty()) out += " ";
            out += last + (run > 1 ? "*" + std::to_string(run) : "");
        };
        for (const auto& h : of(self)) {
            // The other side's name is dropped here, so hooks from different partners fold into
            // one run when they follow each other.
            std::string kind = h.substr(0, h.find(':'));
            if (kind == last) {
                ++run;
                continue;
            }
            flush();
            last = kind;
            run = 1;
        }
        // The loop writes a run only when the next kind begins, so the last one is still pending
        // here.
        flush();
        return out;
    }

    Scene* s = nullptr;
};

}  // namespace

TEST_F(PhysicsContactTest, BallThroughTriggerEntersStaysAndExitsOnceOnBothSides) {
    Object* zone = box("zone", {0, 0, 0}, {1, 1, 1}, true);
    Object* b = ball("ball", {-2, 0, 0}, {5, 0, 0});
    // 100 means "not entered yet"; the ball never gets that far, so it can't be mistaken for a
    // position.
    float enteredAt = 100;
    // 40 steps of 0.1 take the ball from -2 to about 2, well clear of the zone, so the exit falls
    // inside the loop.
    for (int i = 0; i < 40; ++i) {
        Engine::frame();
        if (enteredAt == 100 && !of("zone").empty()) enteredAt = b->position().x;
    }
    // 5 units/s is 0.1 per step: the ball overlaps the unit box for 10 steps (its edge from -0.75 to 0.75).
    const std::string z = story("zone");
    EXPECT_EQ(z.substr(0, 12), "TriggerEnter") << z;
    EXPECT_EQ(z.substr(z.size() - 11), "TriggerExit") << z;
    // Matches any count that begins with 1, such as *12 or *15, so a step more or less at either
    // edge does not fail the test.
    EXPECT_NE(z.find("TriggerStay*1"), std::string::npos) << z;
    EXPECT_EQ(story("ball"), z) << "both sides hear the same story";
    // First touch is due with the ball's centre at -0.75, half the box plus the radius. The window
    // leaves a step of slack before it and more after it.
    EXPECT_GT(enteredAt, -0.85f);
    EXPECT_LT(enteredAt, -0.5f);
    EXPECT_EQ(of("zone").front(), "TriggerEnter:ball");
    EXPECT_EQ(of("ball").front(), "TriggerEnter:zone");
    // Once the exit is reported, the world must have dropped its own entry for the pair too.
    EXPECT_EQ(Engine::scene()->system<PhysicsWorld>().openContactCount(), 0u);
    (void)zone;
}

// The two boxes overlap completely from the first step, but neither has a RigidBody, so the pair
// must stay silent.
TEST_F(PhysicsContactTest, StaticTriggerAndStaticColliderNeverReport) {
    box("zone", {0, 0, 0}, {2, 2, 2}, true);
    box("wall", {0, 0, 0}, {1, 1, 1});
    steps(5);
    EXPECT_TRUE(trace().empty());
}

// Each row ends a running contact in another way and checks three things: the side that stays gets
// exactly one exit, the side that leaves gets one unless it was destroyed, and a side that comes
// back starts over with an enter.
TEST_F(PhysicsContactTest, LeavingMidContactEndsWithExitsToWhoIsStillAlive) {
    struct Case {
        const char* what;
        bool leaverIsBall;
        int how;  // 0 destroy object, 1 deactivate object, 2 disable the collider
        bool leaverHearsExit;
    };
    const Case cases[] = {
        {"destroy ball", true, 0, false},           {"deactivate ball", true, 1, true},
        {"disable ball's collider", true, 2, true}, {"destroy zone", false, 0, false},
        {"deactivate zone", false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene per row, so nothing left from the last row can touch the new pair. The
        // pointer s must be read again, as box() and ball() create their objects through it.
        Engine::setScene(std::make_unique<Scene>("t"));
        s = Engine::scene();
        trace().clear();
        Object* zone = box("zone", {0, 0, 0}, {2, 2, 2}, true);
        // Same centre as the zone and no velocity, so the contact lasts until the test ends it.
        Object* b = ball("ball", {0, 0, 0}, {0, 0, 0});
        steps(3);
        // Three steps give one enter and two stays: the step that enters does not also report a
        // stay.
        ASSERT_EQ(story("zone"), "TriggerEnter TriggerStay*2");
        Object* leaver = c.leaverIsBall ? b : zone;
        // The names are copied now because a destroyed leaver can't be asked for its name
        // afterwards.
        const std::string leaverName = leaver->name(), stayerName = c.leaverIsBall ? "zone" : "ball";
        if (c.how == 0)
            leaver->destroy();
        else if (c.how == 1)
            leaver->setActive(false);
        else
            leaver->getComponent<Collider>()->setEnabled(false);
        // A destroyed object goes at the frame's end, after one more step that only the other side hears;
        // the others leave at once.
        steps(1);
        const std::string before = "TriggerEnter TriggerStay*2";
        // Destroying gives the stayer a third stay in the extra step and then the exit. The other
        // two ways give the exit straight after the two stays.
        EXPECT_EQ(story(stayerName), (c.how == 0 ? "TriggerEnter TriggerStay*3" : before) + " TriggerExit");
        // A destroyed leaver's log stops at its second stay, with neither the extra stay nor an
        // exit.
        EXPECT_EQ(story(leaverName), c.leaverHearsExit ? before + " TriggerExit" : before);
        const size_t heard = of(stayerName).size();
        steps(2);
        EXPECT_EQ(of(stayerName).size(), heard) << "nothing after the exit";
        // A destroyed object can't come back, so the second half is only for the other two ways.
        if (c.how == 0) continue;
        // Coming back is a new contact.
        trace().clear();
        if (c.how == 1)
            leaver->setActive(true);
        else
            leaver->getComponent<Collider>()->setEnabled(true);
        steps(2);
        EXPECT_EQ(story("zone"), "TriggerEnter TriggerStay");
        EXPECT_EQ(story("ball"), "TriggerEnter TriggerStay");
    }
}

TEST_F(PhysicsContactTest, HookThatDeactivatesTheOtherSideStillLeavesWholeStories) {
    Object* zone = box("zone", {0, 0, 0}, {2, 2, 2}, true);
    Object* b = ball("ball", {0, 0, 0}, {0, 0, 0});
    steps(1);
    // Added after the first step, which has already given both sides their enter, so the next
    // step's stay is the first it acts on.
    zone->addComponent<PhysDeactivateOnStay>()->victim = Handle<Object>(b);
    steps(3);
    // The second step brings the stay, during which the zone's hook switches the ball off. The
    // ball must still hear that stay and its exit, and the remaining steps must add nothing to
    // either side.
    EXPECT_EQ(story("zone"), "TriggerEnter TriggerStay TriggerExit");
    EXPECT_EQ(story("ball"), "TriggerEnter TriggerStay TriggerExit");
    EXPECT_FALSE(b->activeSelf());
}

TEST_F(PhysicsContactTest, FallingBoxCollisionRecordSeenFromBothSides) {
    Object* ground = box("ground", {0, -0.5f, 0}, {10, 1, 10});
    Object* crate = box("crate", {0, 1.0f, 0}, {1, 1, 1});
    auto* body = crate->addComponent<RigidBody>();
    // The crate's underside starts at 0.5 and the ground's top is at 0, so the fall takes about
    // 0.32 s, or 16 steps. The rest of the 40 let it settle.
    steps(40);
    ASSERT_FALSE(records().empty());
    // Both will point into records(), so they may be read only until that vector is cleared or
    // grows.
    const Record* mine = nullptr;
    const Record* theirs = nullptr;
    for (const Record& r : records())
        if (r.hook == "CollisionEnter") (r.self == "crate" ? mine : theirs) = &r;
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->collider, "ground");
    EXPECT_EQ(mine->object, "ground");
    EXPECT_EQ(mine->thisCollider, "crate");
    EXPECT_EQ(mine->rigidBody, nullptr) << "the ground is static";
    EXPECT_EQ(theirs->collider, "crate");
    EXPECT_EQ(theirs->rigidBody, body);
    // Dropped 0.5: about 3.1 units/s on impact; the other side's velocity minus ours.
    EXPECT_NEAR(mine->relativeVelocity.y, 3.1f, 0.6f);
    EXPECT_NEAR(theirs->relativeVelocity.y, -3.1f, 0.6f);
    ASSERT_FALSE(mine->contacts.empty());
    for (const ContactPoint& p : mine->contacts) {
        EXPECT_NEAR(p.normal.y, 1, 1e-3f) << "the crate is pushed up";
        EXPECT_NEAR(p.point.y, 0, 0.05f);
        EXPECT_LT(p.separation, 0.03f);
    }
    // Both sides get the same contact points, with the normal turned round: it points towards the
    // side that hears the hook.
    ASSERT_EQ(theirs->contacts.size(), mine->contacts.size());
    EXPECT_NEAR(theirs->contacts[0].normal.y, -1, 1e-3f);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.05f) << "resting on the ground";
    EXPECT_EQ(story("crate").substr(0, 14), "CollisionEnter");

    // Lifted away by code: both sides hear the exit, with no contact points.
    records().clear();
    trace().clear();
    // Without gravity and speed the crate stays at height 5; otherwise it would start falling back
    // to the ground.
    body->setUseGravity(false);
    body->setVelocity({0, 0, 0});
    crate->setPosition({0, 5, 0});
    steps(2);
    EXPECT_EQ(story("crate"), "CollisionExit");
    EXPECT_EQ(story("ground"), "CollisionExit");
    ASSERT_EQ(records().size(), 2u);
    EXPECT_TRUE(records()[0].contacts.empty());
    (void)ground;
}

// Two balls fly at each other along x. If nothing is ignored they meet and bounce; if the pair or
// its layers are ignored they pass through without a hook.
TEST_F(PhysicsContactTest, IgnoredPairsAndLayersNeitherCollideNorReport) {
    struct Case {
        const char* what;
        int setup;  // 0 nothing, 1 ignore the pair, 2 ignore their layers, 3 ignore one of them with a third
        bool pass;
    };
    const Case cases[] = {{"plain", 0, false},
                          {"ignored pair", 1, true},
                          {"ignored layers", 2, true},
                          {"other pair ignored", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::start({});  // resets the layer matrix
        Engine::setFrameTime(0.02);
        Engine::setScene(std::make_unique<Scene>("t"));
        s = Engine::scene();
        trace().clear();
        // They start 2 apart and close at 4 units/s, so they touch at a gap of 0.5, after about
        // 0.38 s or 19 steps. Unhindered, 50 steps leave a near 1 and b near -1, so a ends up
        // right of b only if they passed.
        Object* a = ball("a", {-1, 0, 0}, {2, 0, 0});
        Object* b = ball("b", {1, 0, 0}, {-2, 0, 0});
        Object* third = box("third", {0, 10, 0}, {1, 1, 1});
        // The layers are set in every row, so rows differ only in what is ignored. Row 2 names
        // them as 9, 8, the reverse of a and b, so the rule must work in either order.
        a->setLayer(8);
        b->setLayer(9);
        if (c.setup == 1)
            Physics::ignoreCollision(*a->getComponent<Collider>(), *b->getComponent<Collider>());
        if (c.setup == 2) Physics::ignoreLayerCollision(9, 8);
        if (c.setup == 3)
            Physics::ignoreCollision(*a->getComponent<Collider>(), *third->getComponent<Collider>());
        steps(50);
        EXPECT_EQ(a->position().x > b->position().x, c.pass);
        EXPECT_EQ(trace().empty(), c.pass);
        // True only for the pair set by hand: ignoring the layers stops the contact too but does
        // not mark the two colliders.
        EXPECT_EQ(Physics::getIgnoreCollision(*a->getComponent<Collider>(), *b->getComponent<Collider>()),
                  c.setup == 1);
    }
}

TEST_F(PhysicsContactTest, ChildCollidersOfABodyReportToTheirObjectAndTheBodysObject) {
    box("ground", {0, -0.5f, 0}, {10, 1, 10});
    Object* car = s->createObject("car");
    car->setPosition({0, 1, 0});
    auto* body = car->addComponent<RigidBody>();
    car->addComponent<PhysContactLog>();
    Object* left = box("left", {-1, 0, 0}, {1, 1, 1}, false, car);
    // Placed at the root first: reparenting moves it into the body.
    Object* right = box("right", {1, 1, 0}, {1, 1, 1});
    // Makes the world take in the right box while it is still a root object with no body, so that
    // the reparenting below has to move it over to the car's body.
    Engine::scene()->system<PhysicsWorld>().syncTransforms();
    EXPECT_EQ(right->getComponent<Collider>()->attachedRigidBody(), nullptr);
    right->setParent(car, false);
    // Set after the reparenting, so the box ends beside the car's centre wherever the change of
    // parent left it.
    right->setLocalPosition({1, 0, 0});
    // A trigger riding on the body reports as the body's too, and does not push.
    Object* sensor = box("sensor", {0, 0, 0}, {0.5f, 3, 0.5f}, true, car);

    EXPECT_EQ(left->getComponent<Collider>()->attachedRigidBody(), body);
    EXPECT_EQ(sensor->getComponent<Collider>()->attachedRigidBody(), body);
    steps(60);
    EXPECT_EQ(right->getComponent<Collider>()->attachedRigidBody(), body);
    EXPECT_NEAR(car->position().y, 0.5f, 0.05f) << "the two boxes carry the car; the sensor does not";
    EXPECT_NEAR(left->position().y, 0.5f, 0.05f);

    const auto carHeard = of("car");
    auto count = [&](const std::vector<std::string>& v, const std::string& what) {
        return std::count(v.begin(), v.end(), what);
    };
    EXPECT_EQ(count(of("left"), "CollisionEnter:ground"), 1);
    EXPECT_EQ(count(of("right"), "CollisionEnter:ground"), 1);
    // The car hears one enter for each child box that lands, while the ground hears each box by
    // its own name.
    EXPECT_EQ(count(carHeard, "CollisionEnter:ground"), 2) << "once per child collider";
    EXPECT_EQ(count(of("ground"), "CollisionEnter:left"), 1);
    EXPECT_EQ(count(of("ground"), "CollisionEnter:right"), 1);
    EXPECT_EQ(count(of("sensor"), "TriggerEnter:ground"), 1);
    EXPECT_EQ(count(carHeard, "TriggerEnter:ground"), 1);
    // Triggers write no records, so the sensor can't show up here. Whichever child touched, the
    // ground must be given the car's body, and the car must be told which child it was.
    for (const Record& r : records()) {
        if (r.self == "ground") {
            EXPECT_EQ(r.rigidBody, body);
        } else if (r.self == "car") {
            EXPECT_TRUE(r.thisCollider == "left" || r.thisCollider == "right");
        }
    }
}

TEST_F(PhysicsContactTest, SceneEndedMidContactLeavesTheNextSceneItsOwnContacts) {
    // The cast is needed because getCollisionConfiguration() belongs to btCollisionDispatcher, not
    // to the btDispatcher interface. In Bullet the configuration holds the pools for contact
    // manifolds and collision algorithms, so the same configuration means the same pools.
    auto configOf = [](Scene& sc) {
        auto* d = static_cast<btCollisionDispatcher*>(PhysicsWorld::of(sc).bullet().getDispatcher());
        return d->getCollisionConfiguration();
    };
    const btCollisionConfiguration* first = nullptr;
    // Both rounds play the same landing. The second proves that a world using the first one's
    // pools still reports and holds contacts as a new one should.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        records().clear();
        trace().clear();
        box("ground", {0, -0.5f, 0}, {10, 1, 10});
        Object* crate = box("crate", {0, 1.0f, 0}, {1, 1, 1});
        crate->addComponent<RigidBody>();
        steps(40);
        EXPECT_EQ(story("crate").substr(0, 14), "CollisionEnter");
        EXPECT_NEAR(crate->position().y, 0.5f, 0.05f) << "resting on the ground";
        if (round == 0) {
            first = configOf(*s);
        } else {
            EXPECT_EQ(configOf(*s), first) << "the next world takes the last one's pools";
        }
        // Ended while the crate still rests on the ground: its contact's pieces go back to the pools.
        ASSERT_TRUE(Engine::setScene(std::make_unique<Scene>("Next")));
        // box() creates into s, so the second round needs the new scene here.
        s = Engine::scene();
    }
}
