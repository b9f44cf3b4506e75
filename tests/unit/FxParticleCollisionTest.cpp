// Particles against colliders: a hit kills or bounces the particle, and both sides hear onParticleHit.
#include "platform/engine/core/Engine.h"
#include "platform/engine/fx/ParticleSystem.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/RigidBody.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Records the names of the objects a particle hit was reported with, one log on the wall and one
// on the emitter, so that both sides of a hit can be compared. The fixture shoots particles
// straight along +z at a wall, one unit a frame, so the frame of the hit is known beforehand.
// Tests emit by hand, step the engine and then read the logs and the particles. The emitter sits
// at the origin, which makes a particle's z its distance flown.
class HitLog : public Component {
    SKY_COMPONENT(HitLog, Component)
  public:
    std::vector<std::string> others;  // one entry per call
    void onParticleHit(Object& other) override { others.push_back(other.name()); }
};
SKY_REGISTER(HitLog)

class FxParticleCollisionTest : public EngineTest {
  public:  // the case table below reaches in
    void SetUp() override {
        EngineTest::SetUp();
        Engine::setFrameTime(0.1);
        scene = Engine::scene();
        // A wall across +z, its near face at z = 4.5.
        wall = scene->createObject("Wall");
        wall->setPosition(Vec3(0, 0, 5));
        wall->addComponent<BoxCollider>()->setSize(Vec3(4, 4, 1));
        wallLog = wall->addComponent<HitLog>();
        Object* o = scene->createObject("Fire");
        // Kept inactive while it is set up, so that playOnAwake is already off when the object
        // wakes.
        o->setActive(false);
        ps = o->addComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->emissionRate = 0;
        // No cone and no radius: the particles leave from one point in one direction, and all of
        // them meet the wall in the same frame.
        ps->coneAngle = 0;
        ps->radius = 0;
        ps->startSpeed = 10;  // a unit a frame
        ps->startLifetime = 10;
        ps->collision = true;
        fireLog = o->addComponent<HitLog>();
        o->setActive(true);
    }
    Scene* scene = nullptr;
    Object* wall = nullptr;
    HitLog* wallLog = nullptr;
    HitLog* fireLog = nullptr;
    ParticleSystem* ps = nullptr;
};

}  // namespace

TEST_F(FxParticleCollisionTest, HitParticlesDieAndBothSidesHearItOncePerFrame) {
    ps->emit(3);
    frames(4);
    // After four frames they are at z = 4, still short of the face at 4.5.
    EXPECT_EQ(ps->particleCount(), 3);
    EXPECT_TRUE(wallLog->others.empty());
    frames(1);  // the step from z 4 to 5 crosses the face
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(wallLog->others, std::vector<std::string>{"Fire"}) << "three particles, one call that frame";
    EXPECT_EQ(fireLog->others, std::vector<std::string>{"Wall"});
    frames(3);
    // The particles died at the hit, so later frames have nothing to report.
    EXPECT_EQ(wallLog->others.size(), 1u);
}

TEST_F(FxParticleCollisionTest, BouncingParticlesTurnBackWithTheirShareOfSpeed) {
    ps->bounce = 0.5f;
    ps->emit(1);
    frames(5);
    ASSERT_EQ(ps->particleCount(), 1);
    const ParticleSystem::Particle& p = ps->particles()[0];
    // The speed of 10 times the bounce of 0.5 gives 5, now pointing away from the wall.
    EXPECT_NEAR(p.velocity.z, -5.f, 1e-3f);
    EXPECT_LT(p.position.z, 4.5f);
    EXPECT_EQ(wallLog->others.size(), 1u);
    frames(2);
    // At 5 units a second it goes back 0.5 a frame, so two frames take it from close to 4.5 to
    // about 3.5.
    EXPECT_LT(ps->particles()[0].position.z, 4.f) << "flying away, no second hit";
    EXPECT_EQ(wallLog->others.size(), 1u);
}

TEST_F(FxParticleCollisionTest, MaskedLayersTriggersAndCollisionOffLetParticlesThrough) {
    struct Case {
        const char* what;
        // A plain function pointer is enough as the lambdas capture nothing; they reach the
        // fixture through their argument.
        void (*setup)(FxParticleCollisionTest&);
    };
    const Case cases[] = {
        {"collision off", [](FxParticleCollisionTest& t) { t.ps->collision = false; }},
        {"masked layer",
         [](FxParticleCollisionTest& t) {
             t.wall->setLayer(9);
             // Clears bit 9 and leaves the other bits set, so the wall's new layer is the one left
             // out.
             t.ps->collidesWith = ~(1 << 9);
         }},
        {"trigger",
         [](FxParticleCollisionTest& t) { t.wall->getComponent<BoxCollider>()->setIsTrigger(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an untouched scene. The set-up done before the test body is taken down
        // first, and the one from the last round is left for the usual TearDown. The case's own
        // change has to come after SetUp, which renews wall and ps.
        TearDown();
        SetUp();
        c.setup(*this);
        ps->emit(1);
        frames(8);
        ASSERT_EQ(ps->particleCount(), 1);
        // Eight frames bring the particle to about z = 8, beyond the wall's far face at 5.5.
        EXPECT_GT(ps->particles()[0].position.z, 7.f);
        EXPECT_TRUE(wallLog->others.empty());
    }
}

TEST_F(FxParticleCollisionTest, AColliderOnAChildTellsItsBodyObjectToo) {
    // The hull below takes the same place, so the wall's collider must be off for the hit to be
    // the hull's.
    wall->getComponent<BoxCollider>()->setEnabled(false);
    Object* robot = scene->createObject("Robot");
    robot->setPosition(Vec3(0, 0, 5));
    robot->addComponent<RigidBody>()->setIsKinematic(true);
    auto* robotLog = robot->addComponent<HitLog>();
    // The hull has the collider but no body of its own; the body is on its parent, which is why
    // both objects are told.
    Object* hull = scene->createObject("Hull", robot);
    hull->addComponent<BoxCollider>()->setSize(Vec3(4, 4, 1));
    auto* hullLog = hull->addComponent<HitLog>();
    ps->emit(1);
    frames(6);
    EXPECT_EQ(hullLog->others, std::vector<std::string>{"Fire"});
    EXPECT_EQ(robotLog->others, std::vector<std::string>{"Fire"});
    // The emitter hears of the collider's object first and of the body's object after it.
    EXPECT_EQ(fireLog->others, (std::vector<std::string>{"Hull", "Robot"}));
}
