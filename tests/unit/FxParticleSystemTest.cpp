// Particle systems: emission by rate and burst, lifetimes, the particle limit, flight, and playing states.
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/fx/ParticleSystem.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Steps particle systems in frames of 0.1 s, so that rates, lifetimes and durations turn into
// particle counts that can be worked out by hand. Most tests take a jet, a system with a straight,
// practically endless flow, change the settings they are about and count particles after some
// frames. Others go through a pooled template, emit directly or use the reflected fields.
class FxParticleSystemTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::setFrameTime(0.1);
        scene = Engine::scene();
    }
    // A straight jet along the object's forward, playing from its first frame.
    ParticleSystem* jet(float rate, float lifetime = 100.f) {
        Object* o = scene->createObject("Jet");
        o->setActive(false);  // settings in place before it wakes
        auto* ps = o->addComponent<ParticleSystem>();
        ps->emissionRate = rate;
        ps->startLifetime = lifetime;
        ps->coneAngle = 0;
        ps->radius = 0;
        // Long enough that no cycle ends during a test unless the test sets a shorter duration.
        ps->duration = 1000;
        o->setActive(true);
        return ps;
    }
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(FxParticleSystemTest, EmitsAtTheRateAndBurstsAtEveryCycleStart) {
    ParticleSystem* ps = jet(10);
    frames(7);
    EXPECT_EQ(ps->particleCount(), 7);
    ParticleSystem* fast = jet(25);
    frames(10);
    // 25 a second is 2.5 a frame, so the half left over has to be carried to the next frame;
    // dropping it would give 20 after ten frames.
    EXPECT_EQ(fast->particleCount(), 25);

    ParticleSystem* bursts = jet(0);
    bursts->duration = 0.5f;
    bursts->burstCount = 4;
    // The jet is already playing when its settings change, so it is stopped and played again to
    // begin a new run with a burst at time 0.
    bursts->stop();
    bursts->play();
    frames(1);
    EXPECT_EQ(bursts->particleCount(), 4);
    frames(10);  // cycles start at 0, 0.5 and 1.0 s of its time
    // Eleven frames reach 1.1 s, which takes in three cycle starts of 4 particles each, and with a
    // lifetime of 100 s none has died.
    EXPECT_EQ(bursts->particleCount(), 12);
}

TEST_F(FxParticleSystemTest, ParticlesDieAtTheirLifetimeAndStoppedSystemsRunDry) {
    ParticleSystem* ps = jet(10, 0.5f);
    frames(20);
    // One particle is born each frame and lives five frames, so 10 * 0.5 = 5 are in flight once it
    // has settled.
    EXPECT_EQ(ps->particleCount(), 5) << "rate times lifetime";
    for (const ParticleSystem::Particle& p : ps->particles()) EXPECT_LT(p.age, 0.5f);
    ps->stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "its particles are still flying";
    frames(4);
    // The five were born a frame apart and go the same way: four frames leave one, the fifth takes
    // the last.
    EXPECT_EQ(ps->particleCount(), 1);
    frames(1);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(FxParticleSystemTest, NonLoopingSystemEmitsForItsDurationThenEndsWithItsParticles) {
    ParticleSystem* ps = jet(0, 1.5f);
    ps->looping = false;
    ps->duration = 1.f;
    ps->emissionRate = 10;
    frames(15);
    // Emission ends after 1 s with 10 particles, and at 1.5 s the oldest has not yet used up its
    // lifetime of 1.5 s.
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "its particles are still flying";
    // The clock of a system that does not loop stops at its duration while the last particles fly
    // on.
    EXPECT_EQ(ps->time(), 1.f);
    frames(10);
    // The last particle was born at about 1 s and is gone by 2.5 s, which is where these frames
    // end.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->play();
    frames(1);
    EXPECT_EQ(ps->particleCount(), 1) << "play starts a new run";
}

// A one-shot blast takes its object (its light, its sound) with it once it has played out, a pooled copy
// as well, which then plays again when spawned; a looping system or one without the setting stays.
TEST_F(FxParticleSystemTest, OneShotEffectsGoOnceTheyHavePlayedOut) {
    Object* tmpl = scene->createTemplate("Blast");
    // Set on the template so that its copies are parked for reuse when they are destroyed.
    tmpl->setPooled(true);
    auto* ps = tmpl->addComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->emissionRate = 0;
    ps->burstCount = 5;
    ps->startLifetime = 0.3f;
    ps->destroyWhenDone = true;
    // The control case: a one-shot system as well, but without destroyWhenDone.
    ParticleSystem* kept = jet(0, 0.3f);
    kept->looping = false;
    kept->duration = 0.5f;
    // The second round gets the copy that the first one parked, so it also checks that a reused
    // system plays its burst again.
    for (int round = 0; round < 2; ++round) {
        Object* copy = scene->instantiate(*tmpl, Vec3(0));
        ASSERT_TRUE(copy);
        // The handle turns empty once the copy has gone, also when it went to the pool; the raw
        // pointer could not show that.
        Handle<Object> blast(copy);
        frames(2);
        ASSERT_TRUE(blast) << "round " << round << ": still burning";
        EXPECT_EQ(blast->getComponent<ParticleSystem>()->particleCount(), 5) << "round " << round;
        frames(6);  // emission ends at 0.5 s, its particles are gone by then
        EXPECT_FALSE(blast) << "round " << round;
    }
    // One parked copy after two rounds means that the second round reused it; a new copy would
    // have made two.
    EXPECT_EQ(scene->parkedCount(*tmpl), 1) << "the copy went back to the pool";
    // It has played out too, yet its object is still there and active.
    EXPECT_TRUE(kept->object().activeInHierarchy() && !kept->isPlaying());
}

TEST_F(FxParticleSystemTest, MaxParticlesCapsEmissionWithoutReallocating) {
    ParticleSystem* ps = jet(100);
    ps->maxParticles = 3;
    frames(1);
    // The address of the storage is kept to compare later: if the vector had grown, the data would
    // usually have moved.
    const ParticleSystem::Particle* storage = ps->particles().data();
    const size_t capacity = ps->capacity();
    EXPECT_GE(capacity, 3u);
    frames(20);
    EXPECT_EQ(ps->particleCount(), 3);
    // The system is already at its limit of 3, so a direct emit adds nothing either.
    ps->emit(10);
    EXPECT_EQ(ps->particleCount(), 3);
    EXPECT_EQ(ps->particles().data(), storage);
    EXPECT_EQ(ps->capacity(), capacity);

    ps->maxParticles = 50;
    ps->stop();
    ps->clear();
    ps->play();  // a bigger limit takes its storage when the system starts
    EXPECT_GE(ps->capacity(), 50u);
    ps->maxParticles = -5;
    ps->clear();
    frames(2);
    EXPECT_EQ(ps->particleCount(), 0) << "a nonsense limit emits nothing, without a crash";
}

TEST_F(FxParticleSystemTest, ParticlesFlyAlongTheEmitterForwardUnderGravity) {
    ParticleSystem* ps = jet(0);
    ps->object().setPosition(Vec3(1, 2, 3));
    ps->object().setEulerAngles(Vec3(0, 90, 0));  // forward is +x
    ps->startSpeed = 2.f;
    ps->emit(1);
    frames(5);
    ASSERT_EQ(ps->particleCount(), 1);
    const ParticleSystem::Particle& p = ps->particles()[0];
    // 2 units a second for 0.5 s is 1 unit along +x, from (1, 2, 3) to (2, 2, 3).
    EXPECT_NEAR(glm::distance(p.position, Vec3(2, 2, 3)), 0, 1e-4f);
    EXPECT_NEAR(p.age, 0.5f, 1e-5f);

    ps->clear();
    ps->gravityModifier = 1.f;
    ps->emit(1);
    frames(10);
    // Ten frames are 1 s of gravity, which gives 9.81 downwards and leaves the forward speed as it
    // was.
    EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f, 1e-3f);
    EXPECT_NEAR(ps->particles()[0].velocity.x, 2.f, 1e-5f);
}

TEST_F(FxParticleSystemTest, ShapesStartParticlesInsideTheirVolume) {
    ParticleSystem* cone = jet(0);
    cone->radius = 2.f;
    cone->coneAngle = 30.f;
    cone->startSpeed = 1.f;
    cone->emit(200);
    for (const ParticleSystem::Particle& p : cone->particles()) {
        EXPECT_LE(glm::length(p.position), 2.f + 1e-4f);
        // The cone starts its particles on a flat disc across its axis, so z is 0 and the radius
        // bounds just x and y.
        EXPECT_NEAR(p.position.z, 0.f, 1e-5f);
        // The speed is 1, so velocity.z is the cosine of the angle to the axis; within 30 degrees
        // it is at least about 0.866.
        EXPECT_GE(p.velocity.z, std::cos(30.f * 0.0174533f) - 1e-4f) << "within the cone";
    }
    ParticleSystem* ball = jet(0);
    ball->shape = ParticleShape::Sphere;
    ball->radius = 0.5f;
    ball->emit(200);
    float lowest = 1;
    for (const ParticleSystem::Particle& p : ball->particles()) {
        EXPECT_LE(glm::length(p.position), 0.5f + 1e-4f);
        lowest = std::min(lowest, p.velocity.z);
    }
    // A negative z is backwards for this emitter, which the cone above cannot produce; 200
    // particles are plenty to find one.
    EXPECT_LT(lowest, -0.5f) << "a sphere throws every way";
}

TEST_F(FxParticleSystemTest, TimeScalePauseAndDeactivationHoldOrEndIt) {
    ParticleSystem* ps = jet(10);
    frames(3);
    Time::setTimeScale(0.f);
    frames(10);
    // Frames still run, but at time scale 0 no game time passes, so nothing is emitted and nothing
    // ages.
    EXPECT_EQ(ps->particleCount(), 3);
    Time::setTimeScale(1.f);
    ps->pause();
    frames(10);
    EXPECT_EQ(ps->particleCount(), 3);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FALSE(ps->isPlaying());
    ps->play();
    frames(1);
    // Play after a pause goes on from where it was: the three particles are kept and one frame
    // adds a fourth.
    EXPECT_EQ(ps->particleCount(), 4);
    ps->object().setActive(false);
    // Deactivation drops the particles at once, unlike stop, which lets them fly to their end.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->object().setActive(true);
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake again";
    ps->playOnAwake = false;
    ps->object().setActive(false);
    ps->object().setActive(true);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(FxParticleSystemTest, ReflectedStateDrivesPlayingAndEffectsKeepTheGameRandomStream) {
    ParticleSystem* ps = jet(0);
    const ClassInfo& cls = ps->classInfo();
    std::string err;
    // Writing the count through reflection makes the system hold that many particles, though its
    // rate is 0.
    ASSERT_TRUE(cls.field("particleCount")->set(ps, Value(6), err));
    EXPECT_EQ(cls.field("particleCount")->get(ps), Value(6));
    ASSERT_TRUE(cls.field("isPlaying")->set(ps, Value(false), err));
    // Setting isPlaying to false removes the particles as well, where a call to stop would leave
    // them flying.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(cls.field("isPlaying")->get(ps), Value(false));

    Random::seed(7);
    const float first = Random::value();
    Random::seed(7);
    ps->emit(50);
    // The same seed gives the same first value even with 50 particles emitted in between, so
    // effects draw from another stream. Taking their numbers from Random would change game results
    // whenever an effect plays.
    EXPECT_EQ(Random::value(), first);
}
