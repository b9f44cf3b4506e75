// The helicopter kit: the flight model's engine and ground probe, the rotors' range, the behaviour
// manager's current behaviour and lock, and a player controller hearing its action source.
#include <cmath>

#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/kits/heli/Heli.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

class HeliKitTest : public EngineTest {
  protected:
    // The ground box is 1 high and centred at -0.5, so its top lies at y = 0 and a height above
    // the ground is simply y. The helicopter's origin at 1.5, less half the capsule's height of 3,
    // puts its foot exactly on it.
    void SetUp() override {
        EngineTest::SetUp();
        Object* ground = scene().createObject("Ground");
        ground->setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->setSize({200, 1, 200});
        heli = scene().createObject("Heli");
        heli->setPosition({0, 1.5f, 0});
        body = heli->addComponent<RigidBody>();
        body->setMass(1500);
        body->setFreezeRotation(true);
        auto* capsule = heli->addComponent<CapsuleCollider>();
        capsule->setRadius(1.3f);
        capsule->setHeight(3);  // its foot at the origin's rest height, 1.5 down
        model = heli->addComponent<FlightModel>();
        model->InitializeModel(*heli);
        // One frame lasts as long as the 0.02 s that step() hands the model, so body and model
        // advance together and 50 steps make one second.
        Engine::setFrameTime(0.02);
    }
    // The codes are applied again on every pass, as a held button would be, then the model steps,
    // then the engine moves the body. An empty list stands for nothing pressed.
    void step(const ActionList& codes, int n) {
        for (int i = 0; i < n; ++i) {
            model->applyActions(codes);
            model->step(0.02f);
            frames(1);
        }
    }
    Object* heli = nullptr;
    RigidBody* body = nullptr;
    FlightModel* model = nullptr;
};

TEST_F(HeliKitTest, TheEngineRestsOnTheGroundRunsUpWhenAskedAndTheProbeSkipsItsOwnBody) {
    frames(2);
    step({}, 10);
    EXPECT_NEAR(model->groundDistance, 1.5f, 0.1f) << "the ray passes its own capsule";
    EXPECT_NEAR(model->groundPoint.y, 0, 0.05f);
    EXPECT_EQ(model->engineForce, 0) << "idle on the ground";
    // 100 steps are 2 s of run-up. The force must end on the maximum itself, not above it, which
    // makes engineValue() exactly 1.
    step({ActionCode::EngineUpSpeedPressed}, 100);
    EXPECT_FLOAT_EQ(model->engineForce, model->maxEngineForce);
    EXPECT_FLOAT_EQ(model->engineValue(), 1);
    // At full power, climbing, it leaves the ground; off it the engine holds the hover.
    step({ActionCode::EngineUpSpeedPressed, ActionCode::SpeedUpPressed}, 100);
    EXPECT_TRUE(model->airborne());
    step({}, 50);
    EXPECT_NEAR(model->engineValue(), model->hoverShare, 1e-4f);
    // After 4 s of running down the force must stop at 0 and not turn negative.
    step({ActionCode::EngineDownSpeedPressed}, 200);
    EXPECT_EQ(model->engineForce, 0);
}

TEST_F(HeliKitTest, MovingTiltsTheAirframeAndPushesAlongTheLevelFacing) {
    Object* frame = scene().createObject("Airframe");
    frame->setParent(heli, false);
    model->tiltTarget = frame;
    // Gravity is off so that a fall cannot hide a climb in the check of v.y below.
    body->setUseGravity(false);
    heli->setPosition({0, 20, 0});
    // Pitch and yaw are both set to tell the level facing from the nose's direction: a push along
    // a nose raised by 30 degrees would put sin 30, half of it, into y.
    heli->setEulerAngles({-30, 90, 0});  // nose up, facing +x
    frames(1);
    step({ActionCode::EngineUpSpeedPressed}, 60);
    step({ActionCode::ForwardPressed, ActionCode::LeftPressed}, 40);
    EXPECT_NEAR(model->tiltPitch, model->maxTilt, 1e-3f);
    EXPECT_NEAR(model->tiltRoll, -model->maxTilt, 1e-3f);
    const Vec3 v = body->velocity();
    EXPECT_GT(v.x, 1) << "forward along the level facing";
    EXPECT_GT(v.z, 0.5f) << "left of +x is +z";
    EXPECT_NEAR(v.y, 0, 0.05f) << "a nose-up facing does not make forward climb";
}

TEST_F(HeliKitTest, RotorSpeedStaysWithin0To3000) {
    RotorController& r = *heli->addComponent<RotorController>();
    // Values outside the range land on its nearer end. NaN compares false with everything, so it
    // could slip through a plain comparison; it has to come out as 0.
    const struct {
        float in, out;
    } cases[] = {{-5, 0}, {0, 0}, {1200, 1200}, {3000, 3000}, {4000, 3000}, {NAN, 0}};
    for (auto c : cases) {
        r.setSpeed(c.in);
        EXPECT_EQ(r.speed(), c.out) << c.in;
    }
}

class HeliTestStepper : public BehaviourBase {
    SKY_COMPONENT(HeliTestStepper, BehaviourBase)
  public:
    int steps = 0;
    void behaviourStep() override { ++steps; }
};

TEST_F(HeliKitTest, OnlyTheCurrentOrLockingBehaviourSteps) {
    auto* m = heli->addComponent<BehaviourManager>();
    auto* walk = heli->addComponent<HeliTestStepper>();
    auto* fly = heli->addComponent<HeliTestStepper>();
    frames(1);
    m->subscribeBehaviour(*walk);
    m->subscribeBehaviour(*fly);
    // Both steppers are of one class on one object, so the code must tell instances apart, or
    // choosing one would choose both.
    ASSERT_NE(walk->behaviourCode, fly->behaviourCode);
    m->registerDefaultBehaviour(walk->behaviourCode);
    m->registerBehaviour(fly->behaviourCode);
    frames(5);
    EXPECT_EQ(walk->steps, 0);
    EXPECT_GT(fly->steps, 0);
    m->lockTempBehaviour(walk->behaviourCode);
    m->lockTempBehaviour(fly->behaviourCode);  // the first lock holds
    // fly has stepped already, so its lock-out shows as a count that stays where it was, not as 0.
    const int flown = fly->steps;
    frames(5);
    EXPECT_EQ(fly->steps, flown);
    // With the lock released and fly's registration withdrawn, the default behaviour is what
    // remains.
    m->unlockTempBehaviour(walk->behaviourCode);
    m->unregisterBehaviour(fly->behaviourCode);
    EXPECT_TRUE(m->isCurrentBehaviour(walk->behaviourCode));
}

class HeliTestSource : public ActionSource {
    SKY_COMPONENT(HeliTestSource, ActionSource)
};

TEST_F(HeliKitTest, APlayerControllerTakesTheRuntimeSourceAndStepsItsModel) {
    Object* input = scene().createObject("Input");
    auto* src = input->addComponent<HeliTestSource>();
    // Set before the player's first frame, since by the end of that frame the player must have
    // taken its source from this static.
    ActionSource::runtime = Handle<ActionSource>(*src);
    auto* player = heli->addComponent<PlayerController>();
    frames(1);
    EXPECT_EQ(player->InputController.get(), src);
    EXPECT_EQ(player->PhysicsModel.get(), model);
    const ActionList up{ActionCode::EngineUpSpeedPressed};
    for (int i = 0; i < 20; ++i) {
        // The test never calls applyActions() or step() itself, so any engine force below shows
        // that the player passed the codes on and stepped the model.
        src->AcionPressed.raise(up);
        frames(1);
    }
    EXPECT_GT(model->engineForce, 0);
    // The static outlives this test's scene; left set, it would carry over into later tests.
    ActionSource::runtime.reset();
}

}  // namespace
