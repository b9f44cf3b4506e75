// Rigid bodies: gravity and kinematic switching mid-flight, force modes, explosion force, kinematic moves
// that push, scale on shapes, the reflected names the console uses, and the memory bodies rejoining take.
#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/BulletHeap.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Builds small scenes of boxes and runs them one fixed step of 0.02 s at a time, so that expected
// speeds and distances can be worked out from the number of steps: steps(50) is one second.
class PhysicsBodyTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::setFrameTime(0.02);  // one physics step per frame
        s = Engine::scene();
    }

    // A box with the collider's starting size, one unit each way as the resting heights below rely
    // on. Objects belong to the scene, so the returned pointer is good only as long as that scene
    // lives.
    RigidBody* body(const std::string& name, Vec3 pos, bool gravity = true) {
        Object* o = s->createObject(name);
        o->setPosition(pos);
        o->addComponent<BoxCollider>();
        auto* rb = o->addComponent<RigidBody>();
        rb->setUseGravity(gravity);
        rb->setAngularDrag(0);
        return rb;
    }
    void ground() {
        Object* g = s->createObject("ground");
        // Half its height below zero, which puts the top at y = 0; a body at rest then has its
        // centre at half its own height.
        g->setPosition({0, -0.5f, 0});
        g->addComponent<BoxCollider>()->setSize({50, 1, 50});
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) Engine::frame();
    }

    Scene* s = nullptr;
};

}  // namespace

TEST_F(PhysicsBodyTest, KinematicMidFlightHoldsThePoseAndResumesWithTheKeptVelocity) {
    RigidBody* rb = body("crate", {0, 10, 0});
    steps(25);  // half a second of falling
    const Vec3 falling = rb->velocity();
    // 25 steps of 0.02 s are 0.5 s, which gives about -4.9.
    EXPECT_NEAR(falling.y, -9.81f * 0.5f, 0.1f);
    rb->setIsKinematic(true);
    const float heldAt = rb->object().position().y;
    steps(20);
    // Compared exactly: a held body must not drift at all.
    EXPECT_EQ(rb->object().position().y, heldAt);
    EXPECT_EQ(rb->velocity(), falling) << "kept while kinematic";
    rb->setIsKinematic(false);
    EXPECT_EQ(rb->velocity(), falling);
    // One step adds just 9.81 x 0.02, about 0.2. If the 20 held steps had counted as falling, the
    // speed would be off by almost 4.
    steps(1);
    EXPECT_NEAR(rb->velocity().y, falling.y - 9.81f * 0.02f, 1e-3f) << "falls on from where it was";
    EXPECT_LT(rb->object().position().y, heldAt);

    // A velocity given while kinematic is the one it resumes with.
    rb->setIsKinematic(true);
    rb->setVelocity({3, 0, 0});
    const Vec3 at = rb->object().position();
    steps(5);
    EXPECT_EQ(rb->object().position(), at);
    rb->setIsKinematic(false);
    // Without gravity the new velocity of 3 along x is all that is left: 10 steps cover 0.6 and y
    // has to stay.
    rb->setUseGravity(false);
    steps(10);
    EXPECT_NEAR(rb->object().position().x, at.x + 3 * 0.2f, 1e-3f);
    EXPECT_NEAR(rb->object().position().y, at.y, 1e-4f);
}

TEST_F(PhysicsBodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expect;  // velocity after one step of 0.02 s, mass 2, push 10 along x
    };
    // With mass 2 and a step of 0.02 s the push of 10 gives 0.1, 0.2, 5 and 10. Force and
    // Acceleration are spread over the step, the other two act in full; Force and Impulse are
    // divided by the mass, the other two ignore it.
    const Case cases[] = {{ForceMode::Force, 10 / 2.f * 0.02f},
                          {ForceMode::Acceleration, 10 * 0.02f},
                          {ForceMode::Impulse, 10 / 2.f},
                          {ForceMode::VelocityChange, 10}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Ten units apart, since the bodies of earlier cases are still moving along x and must not
        // run into this one.
        RigidBody* rb = body("b" + std::to_string(i), {i * 10.f, 0, 0}, false);
        ++i;
        rb->setMass(2);
        rb->addForce({10, 0, 0}, c.mode);
        steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expect, 1e-4f);
        steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expect, 1e-4f) << "a force lasts one step";
    }
    // Kinematic bodies are not pushed.
    RigidBody* k = body("k", {0, 20, 0}, false);
    k->setIsKinematic(true);
    k->addForce({100, 0, 0}, ForceMode::Impulse);
    steps(2);
    // Exactly where it was placed: the impulse neither moves it now nor waits for a later step.
    EXPECT_EQ(k->object().position(), Vec3(0, 20, 0));
}

TEST_F(PhysicsBodyTest, ExplosionPushesNearerHarderAndLeavesWhatIsOutsideAlone) {
    RigidBody* nearBody = body("near", {2, 0, 0}, false);
    RigidBody* farBody = body("far", {0, 0, -4}, false);
    RigidBody* outside = body("outside", {0, 0, 9}, false);
    RigidBody* lifted = body("lifted", {-3, 0, 0}, false);
    // The velocities are read before any step runs, so the impulse has to take effect at once.
    for (RigidBody* rb : {nearBody, farBody, outside})
        rb->addExplosionForce(100, {0, 0, 0}, 6, 0, ForceMode::Impulse);
    lifted->addExplosionForce(100, {0, 0, 0}, 6, 3, ForceMode::Impulse);
    // Distances to the nearest face: 1.5, 3.5, 8.5 (outside the radius of 6).
    EXPECT_NEAR(glm::length(nearBody->velocity()), 100 * (1 - 1.5f / 6), 1);
    EXPECT_NEAR(glm::length(farBody->velocity()), 100 * (1 - 3.5f / 6), 1);
    EXPECT_EQ(outside->velocity(), Vec3(0));
    EXPECT_GT(nearBody->velocity().x, 0);
    EXPECT_NEAR(nearBody->velocity().y, 0, 1e-3f);
    // Pushed away from the centre, so the body at z = -4 goes further towards negative z.
    EXPECT_LT(farBody->velocity().z, 0);
    EXPECT_LT(lifted->velocity().x, 0);
    EXPECT_GT(lifted->velocity().y, 0) << "the upward modifier lifts";
    steps(5);
    EXPECT_GT(nearBody->object().position().x, 2.5f);
    EXPECT_EQ(outside->object().position(), Vec3(0, 0, 9));
}

TEST_F(PhysicsBodyTest, KinematicMovePositionSweepsAndPushesDynamicBodies) {
    RigidBody* pusher = body("pusher", {0, 0, 0}, false);
    pusher->setIsKinematic(true);
    RigidBody* ball = body("ball", {1.5f, 0, 0}, false);
    // 0.1 per step is 5 units a second. The boxes are one unit wide and 1.5 apart, so they touch
    // once the pusher has come 0.5, and the rest of the way it has to drive the other one along.
    for (int i = 1; i <= 20; ++i) {
        pusher->movePosition({i * 0.1f, 0, 0});
        steps(1);
    }
    EXPECT_NEAR(pusher->object().position().x, 2.0f, 1e-4f) << "the object follows the move after the step";
    // The pusher ends at x = 2, so a box that was not passed through has its centre at about 3 or
    // beyond; 2.9 leaves room for a slight overlap.
    EXPECT_GT(ball->object().position().x, 2.9f) << "pushed ahead";
    EXPECT_GT(ball->velocity().x, 1);
    // A dynamic body's movePosition is a jump to that place.
    ball->movePosition({0, 30, 0});
    steps(1);
    EXPECT_NEAR(ball->object().position().y, 30, 1e-3f);
}

TEST_F(PhysicsBodyTest, ScaleAndCentreShapeTheBody) {
    ground();
    RigidBody* tall = body("tall", {0, 5, 0});
    // A unit box scaled to three units tall, so it comes to rest with its centre at 1.5. Frozen
    // rotation keeps it from toppling, which would change that height.
    tall->object().setLocalScale({1, 3, 1});
    tall->setFreezeRotation(true);
    Object* o = s->createObject("capsule");
    o->setPosition({4, 5, 0});
    auto* cap = o->addComponent<CapsuleCollider>();
    cap->setCenter({0, 1, 0});  // the pivot at its feet
    auto* rb = o->addComponent<RigidBody>();
    rb->setFreezeRotation(true);
    steps(250);  // lands within a second, then two seconds at rest put it to sleep
    EXPECT_NEAR(tall->object().position().y, 1.5f, 0.05f);
    // The pivot ends at the ground while the centre of mass is one unit higher, so the offset of
    // the collider has to reach both the shape and the mass.
    EXPECT_NEAR(o->position().y, 0, 0.05f);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 1, 0.05f);
    EXPECT_TRUE(rb->isSleeping()) << "at rest for seconds";
    rb->addForce({0, 500, 0}, ForceMode::Impulse);
    // No step runs in between: the impulse itself wakes the body.
    EXPECT_FALSE(rb->isSleeping());
}

// Colliders of one class and equal dimensions share one Bullet shape; a collider resized or rescaled gets
// its own and leaves the others theirs, and each still collides as its own size says.
TEST_F(PhysicsBodyTest, EqualShapesAreSharedAndAResizedOneIsItsOwn) {
    ground();
    RigidBody* a = body("a", {0, 3, 0});
    RigidBody* b = body("b", {3, 3, 0});
    RigidBody* c = body("c", {6, 3, 0});
    c->object().setLocalScale({2, 2, 2});
    Object* ball = s->createObject("ball");
    ball->setPosition({9, 3, 0});
    ball->addComponent<SphereCollider>()->setRadius(0.5f);
    // The shapes are compared after a step, when the colliders have been taken into the world; the
    // ASSERT below makes sure they exist, since two null pointers would count as equal.
    steps(1);
    auto* ca = a->object().getComponent<BoxCollider>();
    auto* cb = b->object().getComponent<BoxCollider>();
    auto* cc = c->object().getComponent<BoxCollider>();
    ASSERT_TRUE(ca->shape() && cc->shape());
    EXPECT_EQ(ca->shape(), cb->shape());
    EXPECT_NE(ca->shape(), cc->shape());
    // The sphere is one unit across like the box, but its class differs, so it may not share.
    EXPECT_NE(ca->shape(), ball->getComponent<SphereCollider>()->shape());

    // Changed while a and b share a shape, so an edit made in place would make a taller too; the
    // resting height of a below would show it.
    cb->setSize({1, 2, 1});
    steps(150);
    EXPECT_NE(ca->shape(), cb->shape());
    EXPECT_NEAR(a->object().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(b->object().position().y, 1.0f, 0.05f) << "resized: two units tall";
    // A unit box at scale 2 is two units tall, so it rests at 1 as b does, though by its scale and
    // not its size.
    EXPECT_NEAR(c->object().position().y, 1.0f, 0.05f);
    cc->object().setLocalScale({1, 1, 1});
    steps(1);
    // Sharing goes by the present dimensions, so a collider that returns to them gets the common
    // shape again.
    EXPECT_EQ(ca->shape(), cc->shape()) << "back to a unit box";
}

TEST_F(PhysicsBodyTest, ConsoleNamesReachTheBodyAndColliders) {
    RigidBody* rb = body("crate", {0, 0, 0}, false);
    const ClassInfo& info = rb->classInfo();
    for (const char* f :
         {"mass", "isKinematic", "useGravity", "velocity", "angularVelocity", "freezeRotation", "drag"})
        EXPECT_NE(info.field(f), nullptr) << f;
    std::string err;
    // Set by name and read back through the class's own method, which shows that the field reaches
    // the body and not a copy.
    ASSERT_TRUE(info.field("isKinematic")->set(rb, Value(true), err)) << err;
    EXPECT_TRUE(rb->isKinematic());
    ASSERT_TRUE(info.field("velocity")->set(rb, Value(Vec3(1, 2, 3)), err)) << err;
    EXPECT_EQ(info.field("velocity")->get(rb).asVec3(), Vec3(1, 2, 3));
    // A text is no number, so the setter has to answer false.
    EXPECT_FALSE(info.field("mass")->set(rb, Value(std::string("heavy")), err));

    auto* box = rb->object().getComponent<BoxCollider>();
    for (const char* f : {"isTrigger", "center", "size", "enabled"})
        EXPECT_NE(box->classInfo().field(f), nullptr) << f;
    ASSERT_TRUE(box->classInfo().field("size")->set(box, Value(Vec3(2, 2, 2)), err));
    EXPECT_EQ(box->size(), Vec3(2, 2, 2));
    // Looked up by class alone, so no object with a capsule is needed.
    for (const char* f : {"radius", "height", "direction"})
        EXPECT_NE(ClassInfo::of<CapsuleCollider>().field(f), nullptr) << f;
    EXPECT_NE(ClassInfo::of<SphereCollider>().field("radius"), nullptr);
    EXPECT_NE(ClassInfo::find("BoxCollider"), nullptr) << "usable from scene files";
    EXPECT_NE(ClassInfo::findStatic("Physics")->field("gravity"), nullptr);
}

TEST_F(PhysicsBodyTest, GravitySettingAppliesToBodiesInFlight) {
    RigidBody* rb = body("crate", {0, 0, 0});
    steps(1);
    Physics::setGravity({0, 0, 0});
    // One step under gravity gave it about -0.2. Without gravity that speed has to stay as it is,
    // neither growing nor being reset.
    const Vec3 v = rb->velocity();
    steps(10);
    EXPECT_NEAR(rb->velocity().y, v.y, 1e-5f);
}

// Static things never wake what sleeps on them, so moving or removing one by code has to.
TEST_F(PhysicsBodyTest, BodyAsleepOnAStaticColliderFallsWhenCodeMovesOrRemovesIt) {
    enum class Take { MoveDown, MoveParent, Disable, Destroy };
    for (Take take : {Take::MoveDown, Take::MoveParent, Take::Disable, Take::Destroy}) {
        SCOPED_TRACE(static_cast<int>(take));
        // Each round gets a scene of its own, so a crate still falling from the round before
        // cannot interfere. s has to be fetched again because body() builds in it and the old
        // scene is gone.
        Engine::setScene(std::make_unique<Scene>("t"));
        s = Engine::scene();
        Object* holder = s->createObject("holder");
        Object* shelf = s->createObject("shelf", holder);
        shelf->setPosition({0, 2, 0});
        shelf->addComponent<BoxCollider>()->setSize({4, 0.2f, 4});
        // The shelf's top is at 2.1, so the crate rests with its centre at 2.6; starting at 2.7 it
        // drops only a little and soon sleeps.
        RigidBody* rb = body("crate", {0, 2.7f, 0});
        steps(200);  // settled and asleep
        // Without this a crate that never slept would pass the checks below and prove nothing.
        ASSERT_TRUE(rb->isSleeping());
        const float restY = rb->object().position().y;
        switch (take) {
            case Take::MoveDown:
                shelf->setPosition({0, 1, 0});
                break;
            case Take::MoveParent:
                // The shelf itself is not touched: its place changes only through the parent, and
                // that has to wake the crate as well.
                holder->setPosition({0, -1, 0});
                break;
            case Take::Disable:
                shelf->getComponent<Collider>()->setEnabled(false);
                break;
            case Take::Destroy:
                shelf->destroy();
                break;
        }
        // 0.6 s is long enough to fall the one unit to a lowered shelf, well past the 0.5 asked
        // for, and too short to fall asleep again there.
        steps(30);
        EXPECT_FALSE(rb->isSleeping());
        EXPECT_LT(rb->object().position().y, restY - 0.5f);
    }
}

TEST_F(PhysicsBodyTest, DormantKinematicBodyStaysOutOfBulletUntilItTurnsDynamicOrGainsACollider) {
    Object* bone = s->createObject("bone");
    bone->setPosition({0, 5, 0});
    auto* rb = bone->addComponent<RigidBody>();
    rb->setIsKinematic(true);
    rb->setDormantWhenKinematic(true);
    steps(1);
    btDiscreteDynamicsWorld& bullet = PhysicsWorld::of(*s).bullet();
    // Taken while the bone has a dormant body and no collider, so every later count tells whether
    // that one body is in Bullet's world.
    const int before = bullet.getNumCollisionObjects();
    rb->movePosition({1, 5, 0});  // a move is still where it goes
    steps(1);
    EXPECT_EQ(bone->position(), Vec3(1, 5, 0));

    auto* box = bone->addComponent<BoxCollider>();  // a shape: in the world
    steps(1);
    EXPECT_EQ(bullet.getNumCollisionObjects(), before + 1);
    // Disabling the collider leaves the kinematic body without a shape again, so it has to drop
    // out as it was before.
    box->setEnabled(false);
    steps(1);
    EXPECT_EQ(bullet.getNumCollisionObjects(), before);
    rb->setIsKinematic(false);  // dynamic: it falls
    steps(10);
    // Dynamic, it belongs in the world even though its collider is still disabled, since otherwise
    // nothing would make it fall.
    EXPECT_EQ(bullet.getNumCollisionObjects(), before + 1);
    EXPECT_LT(bone->position().y, 5.f);
}

// Bodies and triggers that leave the world and come back (pooled shots, pedestrians) reuse the pieces
// Bullet freed, so a warm scene takes nothing more from the system heap; and they still collide.
TEST_F(PhysicsBodyTest, BodiesLeavingAndRejoiningTheWorldTakeNoNewMemoryOnceWarm) {
    ground();
    std::vector<RigidBody*> crates;
    for (int i = 0; i < 8; ++i) {
        crates.push_back(body("crate", {static_cast<float>(i) * 2.f, 1.f, 0}));
        // A child of the crate, so the trigger leaves and rejoins the world together with it and
        // both kinds of collider are covered.
        Object* zone = s->createObject("zone", &crates.back()->object());
        zone->addComponent<SphereCollider>()->setIsTrigger(true);
    }
    // The step after each change lets the world carry it out; without the first one a crate could
    // be switched off and on again without ever having left.
    auto cycle = [&] {
        for (RigidBody* rb : crates) rb->object().setActive(false);
        steps(1);
        for (RigidBody* rb : crates) rb->object().setActive(true);
        steps(1);
    };
    // Warm-up: these rounds may still take memory from the system, so the count starts after them.
    for (int i = 0; i < 20; ++i) cycle();
    const uint64_t before = BulletHeap::systemAllocations();
    // A counter stuck at zero would make the comparison after the next 50 rounds pass without
    // proving anything.
    ASSERT_GT(before, 0u) << "Bullet's pieces come from the heap";
    for (int i = 0; i < 50; ++i) cycle();
    EXPECT_EQ(BulletHeap::systemAllocations(), before);
    // One second to settle. The crates are one unit tall and lie on a ground whose top is at 0,
    // hence 0.5; a crate that came back without its collisions would have fallen through.
    steps(50);
    for (RigidBody* rb : crates)
        EXPECT_NEAR(rb->object().position().y, 0.5f, 0.05f) << "resting on the ground";
}
