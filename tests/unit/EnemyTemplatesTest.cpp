// The enemies as the levels place them (scenes/templates). Each robot stands on a rig of its own, notices
// the hero, walks to him and shoots him down with shots that hurt him through his character controller and
// leave robots unharmed; the mech's steps sound while it walks and stop when it stands to fire. The kit's
// AI character runs up to him and strikes him, and its death is counted once.
#include <gtest/gtest.h>

#include <string>

#include "game/ai/RobotController.h"
#include "game/state/GameConstants.h"
#include "platform/engine/anim/Rig.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneLoader.h"
#include "platform/kits/character/Character.h"

using namespace sky;

namespace {

class EnemyTemplatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Engine::start({SKYHOOK_SCENES, ""});
        std::string error;
        auto s = SceneLoader::loadFile(SKYHOOK_FIXTURES "/enemies/EnemyRange.json", SKYHOOK_SCENES, error);
        ASSERT_TRUE(s) << error;
        Engine::setScene(std::move(s));
        Engine::frame();
    }
    void TearDown() override {
        Engine::stop(false);
        Log::setEcho(true);
    }
    static Object& byId(const char* id) { return *static_cast<Object*>(Engine::scene()->findId(id)); }
    static void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) Engine::frame();
    }
};

TEST_F(EnemyTemplatesTest, EachRobotWalksUpToTheHeroAndShootsHimDown) {
    struct Case {
        const char* id;
        bool mech;
        float range;
    };
    for (const Case& c : {Case{"robot", false, 8}, Case{"gorilla", true, 11}}) {
        SCOPED_TRACE(c.id);
        Object& hero = byId("hero");
        Object& robot = byId(c.id);
        auto* brain = robot.getComponent<RobotController>();
        ASSERT_TRUE(brain);
        EXPECT_TRUE(robot.compareTag("robot"));
        EXPECT_EQ(brain->isMech, c.mech);
        ASSERT_TRUE(robot.getComponent<Rig>()->bound());
        // its muzzles ride on the rig's bones, so they move with its arms or chest
        ASSERT_EQ(brain->laserSP.size(), 2u);
        for (const Handle<Object>& m : brain->laserSP) {
            ASSERT_TRUE(m);
            EXPECT_GE(Rig::boneIndex(m->parent()->name()), 0);
        }
        auto* heroKit = hero.getComponent<HeroController>();
        const int heroBefore = heroKit->health;
        const int robotBefore = brain->currentHealth;
        // The hero just inside its look radius, beyond its range, on the line between the two robots.
        const float towards = robot.position().z > 0 ? -1.f : 1.f;
        hero.setPosition({0, 1, robot.position().z + towards * (brain->lookRadius - 0.5f)});
        seconds(0.1f);
        EXPECT_TRUE(brain->playerDetected);
        if (c.mech) {
            EXPECT_TRUE(brain->walkSOund->isPlaying());
        }
        seconds(4);
        EXPECT_LE(brain->distance, c.range + 0.3f) << brain->distance;
        EXPECT_LT(heroKit->health, heroBefore);
        EXPECT_EQ(heroKit->lastDamage.kind, "laser");
        EXPECT_EQ(brain->currentHealth, robotBefore);  // its own shots pass it by
        if (c.mech) {
            EXPECT_FALSE(brain->walkSOund->isPlaying());
        }
        brain->Damage(brain->currentHealth);
        EXPECT_TRUE(brain->isDead);
        seconds(0.1f);
    }
}

TEST_F(EnemyTemplatesTest, TheKitsAiCharacterRunsUpStrikesAndDiesCountedOnce) {
    Object& hero = byId("hero");
    Object& merc = byId("merc");
    EXPECT_TRUE(merc.compareTag("Enemy2"));
    ASSERT_TRUE(merc.getComponent<Rig>()->bound());
    auto* ai = merc.getComponent<AiCharacter>();
    ASSERT_TRUE(ai);
    auto* heroKit = hero.getComponent<HeroController>();
    const int before = heroKit->health;
    hero.setPosition({15, 1, 0});
    seconds(4);
    EXPECT_TRUE(ai->engaged);
    EXPECT_LE(glm::distance(merc.position(), hero.position()), ai->attackDistance + 0.2f);
    EXPECT_LT(heroKit->health, before);
    // the powers lower the kit's health by message
    GameConstants::enemyDeadCount = 0;
    EXPECT_EQ(merc.sendMessage("loseHealth", Value(int64_t{101})), 1);
    EXPECT_TRUE(ai->dead());
    merc.sendMessage("loseHealth", Value(int64_t{101}));
    seconds(0.1f);
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
}

}  // namespace
