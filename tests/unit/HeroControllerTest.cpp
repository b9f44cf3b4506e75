// HeroController: walking along its facing, a death that plays the animation and tells the game through
// "OnDeathAnimation"; and as a dynamic capsule on the ground: speeds, jumps, steps, the rope's kinematic
// hold, damage records and the kick's hit box.
#include "platform/kits/character/HeroController.h"

#include <cmath>

#include "game/hero/PlayerDeath.h"
#include "game/state/GameConstants.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/kits/character/KickHitBox.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Counts the kicks an enemy takes.
class KickTarget : public Component {
    SKY_COMPONENT(KickTarget, Component)
  public:
    // Kept apart so that two kicks of 25 cannot pass for one of 50.
    int kicks = 0, total = 0;
    // The kit does not know this test class, so kickDamage is reached through the name given here.
    // Under another name the counts would stay at 0.
    static void reflect(Reflector<KickTarget>& r) { r.method("kickDamage", &KickTarget::kickDamage); }
    void kickDamage(int amount) {
        ++kicks;
        total += amount;
    }
};
SKY_REGISTER(KickTarget)

class HeroControllerTest : public EngineTest {
  protected:
    // This hero gets no rigid body and no animator here; a test that wants an animator adds one.
    // The frame at the end lets the components start before the test changes anything.
    void SetUp() override {
        EngineTest::SetUp();
        hero = Engine::scene()->createObject("Hero");
        ctrl = hero->addComponent<HeroController>();
        hero->addComponent<PlayerDeath>();
        Engine::frame();
    }
    Object* hero = nullptr;
    HeroController* ctrl = nullptr;
};

}  // namespace

TEST_F(HeroControllerTest, WalksAlongItsOwnFacingAtWalkSpeed) {
    hero->setEulerAngles({0, 90, 0});  // facing +x
    ctrl->walkSpeed = 6;
    Input::setAxis("Vertical", 1);
    for (int i = 0; i < 30; ++i) Engine::frame();  // 30 frames of 1/60 s, each with the axis latched
    Input::setAxis("Vertical", 0);
    // A frame with the axis back at 0 must add nothing. Walking at 6 covers 0.1 a frame, so 30
    // frames give 3.0, and a single frame too many would give 3.1, far outside the tolerance.
    Engine::frame();
    const Vec3 p = hero->position();
    EXPECT_NEAR(p.x, 6 * 30 / 60.f, 1e-3);
    EXPECT_NEAR(p.z, 0, 1e-4);
}

TEST_F(HeroControllerTest, DeathAtZeroSetsTheAnimatorAndFailsTheLevel) {
    std::string err;
    // The controller has one state and no transitions, so nothing consumes the trigger and
    // getBool() can still read it after the death.
    auto c = AnimController::parse(R"({ "parameters": [ { "name": "dead", "type": "trigger" } ],
        "layers": [ { "states": [ { "name": "Idle" } ] } ] })",
                                   "hero.json", err);
    ASSERT_TRUE(c) << err;
    Animator* anim = hero->addComponent<Animator>();
    anim->setController(c);
    ctrl->health = 30;
    ctrl->takeDamage(20);
    EXPECT_EQ(ctrl->health, 10);
    EXPECT_FALSE(GameConstants::isLevelFail);
    // 25 is more than the 10 left: health has to stop at 0 and not go to -15.
    ctrl->takeDamage(25);
    EXPECT_EQ(ctrl->health, 0);
    EXPECT_TRUE(ctrl->dead());
    EXPECT_TRUE(anim->getBool("dead"));
    EXPECT_TRUE(GameConstants::isLevelFail);
    ctrl->takeDamage(5);
    EXPECT_EQ(ctrl->health, 0) << "no further hits once dead";
}

TEST_F(HeroControllerTest, HealthWrittenToZeroIsADeathToo) {
    ctrl->health = 0;  // no animator: the death still reaches the game
    // Writing health does not pass through takeDamage(), so the controller needs a frame to notice
    // the zero.
    Engine::frame();
    EXPECT_TRUE(ctrl->dead());
    EXPECT_TRUE(GameConstants::isLevelFail);
}

namespace {

// A hero standing on a floor: a dynamic capsule 2 high, his origin at its centre.
class PhysicalHeroTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene* s = Engine::scene();
        Object* floor = s->createObject("Floor");
        // The floor's top is at y = 0, so the hero standing on it has his origin at y = 1, the
        // height the tests compare with.
        floor->setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->setSize({100, 1, 100});
        hero = s->createObject("Hero");
        hero->setPosition({0, 1, 0});
        body = hero->addComponent<RigidBody>();
        // Without this, contacts with the floor and walls could tip the capsule over.
        body->setFreezeRotation(true);
        hero->addComponent<CapsuleCollider>()->setRadius(0.4f);
        std::string err;
        // The triggers have no transitions that would use them up, so a test can read them back
        // later. InputMagnitude is the value through which the game asks for a sprint.
        auto c = AnimController::parse(R"({ "parameters": [ { "name": "InputMagnitude", "type": "float" },
            { "name": "hit", "type": "trigger" }, { "name": "kick", "type": "trigger" } ],
            "layers": [ { "states": [ { "name": "Idle" } ] } ] })",
                                       "hero.json", err);
        anim = hero->addComponent<Animator>();
        anim->setController(c);
        // Added last, so that the body, the capsule and the animator are on the object before the
        // controller first runs.
        ctrl = hero->addComponent<HeroController>();
        ctrl->walkSpeed = 4;
        // Twelve frames let him settle on the floor, so the tests begin with him grounded.
        run(0.2f);
    }
    void TearDown() override {
        // Input is static and outlives the scene, and some tests end with the stick still pushed;
        // the next one must not start with it.
        Input::reset();
        EngineTest::TearDown();
    }
    void run(float seconds) {
        // The added 0.5 rounds to the nearest frame. Without it a product such as 0.15 x 60 could
        // come out just under 9 and lose a frame in the cast.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) Engine::frame(1 / 60.0);
    }
    // The position is the box's centre, so a box standing on the floor needs y at half its height,
    // such as 0.15 for one 0.3 high.
    Object* box(Vec3 pos, Vec3 size) {
        Object* o = Engine::scene()->createObject("Box");
        o->setPosition(pos);
        o->addComponent<BoxCollider>()->setSize(size);
        return o;
    }
    Object* hero = nullptr;
    RigidBody* body = nullptr;
    Animator* anim = nullptr;
    HeroController* ctrl = nullptr;
};

}  // namespace

TEST_F(PhysicalHeroTest, SpeedFollowsTheStickAndTheGamesSprint) {
    EXPECT_TRUE(ctrl->grounded());
    // With a walk speed of 4, half the stick gives 4 x 0.5 = 2 and the full stick 4; a sprint
    // magnitude of 1.5 gives 4 x 1.5 = 6.
    struct Case {
        float stick;
        bool sprint;
        float speed;
    } cases[] = {{0.5f, false, 2}, {1, false, 4}, {1, true, 6}};
    for (const Case& c : cases) {
        hero->setPosition({0, 1, 0});
        body->setVelocity({0, 0, 0});
        Input::setAxis("Vertical", c.stick);
        run(0.1f);  // up to speed
        // Measured from here, after the run-up, and over 60 frames, which are one second: the
        // distance covered then equals the speed.
        const float z0 = hero->position().z;
        for (int i = 0; i < 60; ++i) {
            if (c.sprint) anim->setFloat("InputMagnitude", 1.5f);  // as the game does every frame
            Engine::frame(1 / 60.0);
        }
        EXPECT_NEAR(hero->position().z - z0, c.speed, 0.15f) << "stick " << c.stick << " sprint " << c.sprint;
        EXPECT_NEAR(hero->position().y, 1, 0.02f);
        Input::setAxis("Vertical", 0);
        run(0.1f);
    }
    // Read 0.1 s after the stick was let go, so the slowing down is not counted as drift.
    const float z = hero->position().z;
    run(0.5f);
    EXPECT_NEAR(hero->position().z, z, 0.01f) << "stops when the stick is let go";
}

TEST_F(PhysicalHeroTest, JumpsFromTheGroundAndLands) {
    Input::tapButton("A");
    run(0.15f);
    EXPECT_FALSE(ctrl->grounded());
    EXPECT_GT(hero->position().y, 1.4f);
    Input::tapButton("A");  // no second jump in the air
    run(0.1f);
    // A second jump would bring the upward speed back near jumpSpeed. Instead gravity must have
    // taken more than 1 off it since the first.
    EXPECT_LT(body->velocity().y, ctrl->jumpSpeed - 1);
    run(1.5f);
    EXPECT_TRUE(ctrl->grounded());
    EXPECT_NEAR(hero->position().y, 1, 0.02f);
}

TEST_F(PhysicalHeroTest, StepsOntoALedgeButNotUpAWall) {
    box({0, 0.15f, 12}, {4, 0.3f, 20});  // a kerb 0.3 high
    // The wall's near face is at z = 3 - 1 = 2. With a capsule radius of 0.4 the hero's origin can
    // get to about 1.6, hence the limit of 1.65 below.
    box({10, 0.5f, 3}, {4, 1, 2});       // a wall 1 high
    Input::setAxis("Vertical", 1);
    run(1.5f);
    EXPECT_GT(hero->position().z, 2.5f);
    EXPECT_NEAR(hero->position().y, 1.3f, 0.05f) << "on the kerb";
    // The stick is still held, so from here he walks straight at the wall.
    hero->setPosition({10, 1, 0});
    run(1.5f);
    EXPECT_LT(hero->position().z, 1.65f) << "stopped by the wall";
    EXPECT_NEAR(hero->position().y, 1, 0.05f);
}

TEST_F(PhysicalHeroTest, HandsOffWhileTheBodyIsKinematic) {
    // While kinematic he hangs at y = 5 with the stick pushed and jump tapped: he must not walk,
    // jump or fall, nor gather a velocity that would throw him once released.
    body->setIsKinematic(true);
    hero->setPosition({0, 5, 0});
    Input::setAxis("Vertical", 1);
    Input::tapButton("A");
    run(0.5f);
    EXPECT_NEAR(hero->position().z, 0, 1e-4);
    EXPECT_NEAR(hero->position().y, 5, 1e-4);
    EXPECT_EQ(body->velocity(), Vec3(0));
}

TEST_F(PhysicalHeroTest, HitsAreRecordedAndPlayTheReaction) {
    ctrl->takeDamage(DamageRecord{15, "fire"});
    // The hero starts with 100 health, so a hit of 15 leaves 85.
    EXPECT_EQ(ctrl->health, 85);
    EXPECT_EQ(ctrl->lastDamage.amount, 15);
    EXPECT_EQ(ctrl->lastDamage.kind, "fire");
    EXPECT_EQ(ctrl->damageCount, 1);
    EXPECT_TRUE(anim->getBool("hit"));
    ctrl->takeDamage(0);  // no hit at all
    EXPECT_EQ(ctrl->damageCount, 1);
}

TEST_F(PhysicalHeroTest, AKickHitsEachEnemyItTouchesOnce) {
    Scene* s = Engine::scene();
    Object* hitBox = s->createObject("KickBox", hero);
    hitBox->setLocalPosition({0, 0, 0.8f});
    hitBox->addComponent<BoxCollider>()->setIsTrigger(true);
    hitBox->addComponent<KickHitBox>()->damage = 25;
    ctrl->kickHitBox = hitBox;
    ctrl->kickTime = 0.3f;
    Object* enemy = box({0, 1, 1.2f}, {0.6f, 2, 0.6f});
    enemy->setTag("Enemy");
    auto* target = enemy->addComponent<KickTarget>();
    // The bystander stands about as close as the enemy and takes kickDamage too, so the missing
    // tag is what spares it.
    Object* bystander = box({-0.3f, 1, 1.1f}, {0.3f, 2, 0.3f});
    auto* untouched = bystander->addComponent<KickTarget>();
    // Called by hand because the controller already started in SetUp(), before it had a kick box
    // to hide.
    ctrl->onStart();  // the box hides until a kick
    run(0.1f);
    EXPECT_FALSE(hitBox->activeSelf());
    EXPECT_EQ(target->kicks, 0);
    Input::tapButton("kick");
    // Half a second outlasts the kick time of 0.3 s. The box overlaps the enemy for many frames in
    // that time, yet must count once and be hidden again at the end.
    run(0.5f);
    EXPECT_TRUE(anim->getBool("kick") || target->kicks == 1);
    EXPECT_EQ(target->kicks, 1);
    EXPECT_EQ(target->total, 25);
    EXPECT_EQ(untouched->kicks, 0) << "only \"Enemy\" takes kicks";
    EXPECT_FALSE(hitBox->activeSelf());
    Input::tapButton("kick");
    run(0.5f);
    EXPECT_EQ(target->kicks, 2) << "the next kick lands again";
}

TEST_F(PhysicalHeroTest, WalksUpAGentleSlopeButNotASteepOne) {
    struct Case {
        float degrees;
        bool climbs;
    } cases[] = {{20, true}, {60, false}};
    for (const Case& c : cases) {
        // A long ramp rising along +z from z = 2, under the hero's path.
        Object* ramp = box({0, 0, 0}, {4, 1, 40});
        ramp->setEulerAngles({-c.degrees, 0, 0});
        const float s = std::sin(c.degrees * kDeg2Rad), k = std::cos(c.degrees * kDeg2Rad);
        // The centre lies half the length, 20, up the slope direction (0, s, k) from the low end.
        // Lowering it by 0.5 x k cancels the rise of half the thickness, so the top face begins at
        // floor height and he meets no step.
        ramp->setPosition(Vec3(0, -0.5f * k, 2) + Vec3(0, s, k) * 20.f);
        hero->setPosition({0, 1, 0});
        body->setVelocity({0, 0, 0});
        Input::setAxis("Vertical", 1);
        // Two seconds at 4 cover up to 8. At 20 degrees a rise of 1.5 needs about 4.1 along z,
        // which fits; at 60 degrees a third of a unit would already break the 1.6 limit.
        run(2);
        Input::setAxis("Vertical", 0);
        run(0.5f);
        if (c.climbs)
            EXPECT_GT(hero->position().y, 2.5f) << c.degrees << " degrees";
        else
            EXPECT_LT(hero->position().y, 1.6f) << c.degrees << " degrees";
        ramp->destroy();
        // The ramp goes at the end of a frame, so a few frames pass before the next one is built
        // in its place.
        run(0.1f);
    }
}

TEST_F(PhysicalHeroTest, TurnsTowardsTheMovementOrAlongTheCameraWhileStrafing) {
    Object* cam = Engine::scene()->createObject("Cam");
    // The downward tilt matters: a facing copied from the camera unchanged would lean the hero
    // forward, which the check of forward().y would catch.
    cam->setEulerAngles({10, 0, 0});  // looking along +z, a little down
    ctrl->camera = cam;
    Input::setAxis("Horizontal", 1);  // to the camera's right: +x
    run(0.5f);
    EXPECT_NEAR(glm::dot(hero->forward(), Vec3(1, 0, 0)), 1, 1e-3) << "faces where he runs";
    EXPECT_GT(hero->position().x, 1.2f);
    // The stick still points right, so the facing has to leave the movement and swing from +x to
    // +z.
    ctrl->strafe = true;
    run(0.5f);
    EXPECT_NEAR(glm::dot(hero->forward(), Vec3(0, 0, 1)), 1, 1e-3) << "turned along the camera";
    EXPECT_NEAR(hero->forward().y, 0, 1e-4) << "upright";
    Input::setAxis("Horizontal", 0);
}
