// A robot's volley rhythm: standing in range, volleys leave every fireRate whatever the re-check interval,
// the re-check chain keeps at most one delayed call pending at any time, and it ends once the hero leaves
// the range. A robot without muzzles fires nothing and behaves otherwise as any.
#include "game/ai/RobotController.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/nav/NavAgent.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

class RobotControllerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        shot = scene().createTemplate("Shot");
        hero = scene().createObject("Hero");
        hero->setTag("Player");
        hero->setPosition({0, 0, 5});
        Object* o = scene().createObject("Robot");
        o->setTag("robot");
        o->addComponent<NavAgent>()->setStoppingDistance(8);
        robot = o->addComponent<RobotController>();
        robot->laserObj = Handle<Object>(shot);
        for (float x : {-0.5f, 0.5f}) {
            Object* m = scene().createObject("Muzzle", o);
            m->setLocalPosition({x, 1, 0.5f});
            robot->laserSP.push_back(Handle<Object>(m));
        }
    }
    void restart() {
        TearDown();
        SetUp();
    }
    int shotsAlive() const {
        int n = 0;
        for (Object* r : scene().roots()) n += r->name().starts_with("Shot");
        return n;
    }
    int pending() const {
        return robot->isInvoking(&RobotController::hideLaser) +
               robot->isInvoking(&RobotController::shootLaser);
    }
    Object* shot = nullptr;
    Object* hero = nullptr;
    RobotController* robot = nullptr;
};

}  // namespace

TEST_F(RobotControllerTest, VolleysEveryFireRateWithOneRecheckPendingAtMost) {
    struct Case {
        float fireRate, interval;
        int volleysIn3s;  // the first at once, then one every fireRate (each at the first frame after it)
    };
    for (const Case& c :
         {Case{0.5f, 0.5f, 6}, Case{0.5f, 0.1f, 6}, Case{1.0f, 0.3f, 3}, Case{0.25f, 1.0f, 12}}) {
        SCOPED_TRACE(c.fireRate);
        restart();
        robot->fireRate = c.fireRate;
        robot->interval = c.interval;
        int most = 0;
        for (int i = 0; i < 180; ++i) {
            frames(1);
            most = std::max(most, pending());
        }
        EXPECT_EQ(shotsAlive(), 2 * c.volleysIn3s);
        EXPECT_EQ(most, 1);
        // out of range: no more volleys, and the chain runs out within one interval
        hero->setPosition({0, 0, 9});
        frames(30);
        EXPECT_EQ(shotsAlive(), 2 * c.volleysIn3s);
        frames(35);
        EXPECT_EQ(pending(), 0);
    }
}

TEST_F(RobotControllerTest, WithoutMuzzlesItFiresNothingButStillTakesAim) {
    robot->laserSP.clear();
    frames(60);
    EXPECT_TRUE(robot->playerDetected);
    EXPECT_EQ(shotsAlive(), 0);
    EXPECT_GT(robot->nextFire, 0);
}

// A pooled shot: as it starts the robot puts in the pool every shot it can have in the air at once (one a
// muzzle for each volley of a shot's life, the first and the last in the same frame, up to kMaxWarmVolleys),
// so however long it fires, its volleys are served from there: no copy is built in the fight.
TEST_F(RobotControllerTest, PutsTheShotsItCanHaveInTheAirInThePoolAsItStarts) {
    struct Case {
        float fireRate;
        int warmed;  // shots put in the pool
    };
    for (const Case& c : {Case{0.5f, 18}, Case{0.3f, 28}, Case{1.0f, 10}, Case{0.05f, 32}}) {
        SCOPED_TRACE(c.fireRate);
        restart();
        shot->setPooled(true);
        robot->fireRate = c.fireRate;
        frames(1);
        EXPECT_EQ(scene().parkedCount(*shot) + shotsAlive(), c.warmed);
        if (c.warmed == 2 * RobotController::kMaxWarmVolleys) continue;  // beyond that it builds more
        int built = 0;
        for (int i = 0; i < 420; ++i) {
            frames(1);
            built = std::max(built, scene().parkedCount(*shot) + shotsAlive() - c.warmed);
        }
        EXPECT_GT(shotsAlive(), 0);
        EXPECT_EQ(built, 0);
    }
}
