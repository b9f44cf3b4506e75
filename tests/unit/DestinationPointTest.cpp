// A tracked target: every hit takes 10 off its health bar; at 5 or below it dies once, counted as a kill,
// leaves its path, falls under physics and is gone 6 s later. A target whose own trigger fired can no
// longer die by hits.
#include "game/hero/DestinationPoint.h"

#include "game/state/GameConstants.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/ui/Slider.h"
#include "platform/kits/path/Path.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

class DestinationPointTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        makeTarget();
    }
    void makeTarget() {
        target = scene().createObject("Target");
        target->addComponent<BoxCollider>();
        body = target->addComponent<RigidBody>();
        body->setIsKinematic(true);
        mover = target->addComponent<PathMover>();
        mover->points = {{0, 0, 0}, {0, 0, 50}};
        point = target->addComponent<DestinationPoint>();
        bar = scene().createObject("HealthBar")->addComponent<Slider>();
        bar->setMaxValue(100);
        point->nextDestination = Handle<Object>(bar->object());
        frames(1);
    }
    Object* target = nullptr;
    RigidBody* body = nullptr;
    PathMover* mover = nullptr;
    DestinationPoint* point = nullptr;
    Slider* bar = nullptr;
};

}  // namespace

TEST_F(DestinationPointTest, HitsLowerTheBarAndTheTargetDiesOnceAtFiveOrBelow) {
    struct Case {
        float health;
        int hitsToDie;
    };
    const Case cases[] = {{25, 2}, {15, 1}, {16, 2}, {5, 1}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        makeTarget();
        GameConstants::enemyDeadCount = 0;
        bar->setValue(c.health);
        for (int i = 1; i < c.hitsToDie; ++i) point->spiderDamage();
        EXPECT_EQ(GameConstants::enemyDeadCount, 0);
        EXPECT_TRUE(body->isKinematic());
        EXPECT_TRUE(mover->moving());
        point->spiderDamage();
        EXPECT_EQ(GameConstants::enemyDeadCount, 1);
        EXPECT_FALSE(mover->moving());  // off its path, falling
        EXPECT_FALSE(mover->enabled());
        EXPECT_TRUE(point->oneTimeCheck);
        EXPECT_FALSE(body->isKinematic());
        point->spiderDamage();  // a dead target counts no more
        EXPECT_EQ(GameConstants::enemyDeadCount, 1);
        Handle<Object> gone(target);
        for (int i = 0; i < 58; ++i) Engine::frame(0.1);
        EXPECT_TRUE(gone);
        for (int i = 0; i < 4; ++i) Engine::frame(0.1);
        EXPECT_FALSE(gone);
    }
}

TEST_F(DestinationPointTest, ATargetWhoseTriggerFiredCannotDieByHits) {
    GameConstants::enemyDeadCount = 0;
    point->oneTimeCheck = true;
    bar->setValue(10);
    point->spiderDamage();
    EXPECT_FLOAT_EQ(bar->value(), 0);
    EXPECT_EQ(GameConstants::enemyDeadCount, 0);
    EXPECT_TRUE(body->isKinematic());
}
