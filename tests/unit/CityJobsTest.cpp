// City jobs: the second leg's clock by pick-up spot, and a job that ends when its car is gone from under
// the driver.
#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "game/vehicles/Civilian.h"
#include "game/vehicles/DriveVehicle.h"
#include "game/vehicles/VehicleControl.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

using CityJobsTest = EngineTest;

// The table tests both edges of the range, 6 against 7 and 10 against 11, and shows that -1 gets
// the ordinary 150 seconds.
TEST_F(CityJobsTest, FarSpotsSevenToTenGiveTheSecondLegTwiceTheTime) {
    const struct {
        int spot;
        float seconds;
    } cases[] = {{0, 150}, {6, 150}, {7, 300}, {8, 300}, {10, 300}, {11, 150}, {-1, 150}};
    for (const auto& c : cases) EXPECT_EQ(Civilian::legTime(c.spot), c.seconds) << "spot " << c.spot;
}

// Takes the hero through getting in, driving with a job running, and losing the car, then checks
// that both the driver's state and the manager's pending calls have moved on.
TEST_F(CityJobsTest, ACarGoneWhileItsJobRunsEndsTheJob) {
    GameConstants::activeMode = 1;
    auto* gpm = scene().createObject("GamePlayManager")->addComponent<GamePlayManager>();
    Object* car = scene().createObject("Taxi");
    car->addComponent<VehicleControl>()->type = 0;
    Object* hero = scene().createObject("Hero");
    auto* drive = hero->addComponent<DriveVehicle>();
    // The offset is in the car's own space, so the hero stands beside it whatever its pose.
    hero->setPosition(car->transformPoint(Vec3(-1.6f, 0, 0.3f)));  // at the door
    frames(1);
    ASSERT_TRUE(drive->getIn());
    // Getting in takes time, so a second's worth of frames passes before the Driving state is
    // expected.
    frames(60);
    ASSERT_EQ(drive->state, static_cast<int>(DriveVehicle::State::Driving));
    EXPECT_TRUE(drive->isMission);
    EXPECT_TRUE(gpm->isInvoking(&GamePlayManager::taxiMission));

    car->destroy();
    frames(2);
    EXPECT_EQ(drive->state, static_cast<int>(DriveVehicle::State::OnFoot));
    EXPECT_FALSE(drive->isMission);
    EXPECT_TRUE(gpm->isInvoking(&GamePlayManager::hideTaxiUI));  // endMission ran
    EXPECT_TRUE(GameConstants::isStafing);
}
