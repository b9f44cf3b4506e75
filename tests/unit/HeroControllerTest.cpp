// HeroController (the character-controller stand-in): walking along its facing, and a death that plays
// the animation and tells the game through "OnDeathAnimation".
#include "platform/kits/character/HeroController.h"

#include <gtest/gtest.h>

#include "game/hero/PlayerDeath.h"
#include "game/state/GameConstants.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Math.h"

using namespace sky;

namespace {

class HeroControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Engine::start({});
        Engine::setScene(std::make_unique<Scene>("t"));
        hero = Engine::scene()->createObject("Hero");
        ctrl = hero->addComponent<HeroController>();
        hero->addComponent<PlayerDeath>();
        Engine::frame();
    }
    void TearDown() override {
        Engine::stop(false);
        Log::setEcho(true);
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
    Engine::frame();
    const Vec3 p = hero->position();
    EXPECT_NEAR(p.x, 6 * 30 / 60.f, 1e-3);
    EXPECT_NEAR(p.z, 0, 1e-4);
}

TEST_F(HeroControllerTest, DeathAtZeroSetsTheAnimatorAndFailsTheLevel) {
    std::string err;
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
    Engine::frame();
    EXPECT_TRUE(ctrl->dead());
    EXPECT_TRUE(GameConstants::isLevelFail);
}
