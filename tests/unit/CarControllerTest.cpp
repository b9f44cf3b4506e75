// The traffic car template on flat ground, driven through the controller from its driver's three outputs
// (the brain held off) and from the player's axes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "game/ai/AIVehicle.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneLoader.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/kits/traffic/Traffic.h"

using namespace sky;

namespace {

// Each test gets its own engine and scene: SetUp writes a small scene file, loads it, finds the
// car's parts and lets the car settle. Tests then set the brain's three outputs through drive(),
// which runs whole engine frames, and judge the result from the body, the controller and the
// values reported back to the brain. The raw pointers stay usable only while that scene keeps the
// car.
class CarControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Engine::start({SKYHOOK_SCENES, ""});
        // One file a test: ctest runs this file's tests side by side.
        const std::string file = ::testing::TempDir() + "car_flat_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
        // The ground box is 1 high and centred at y = -0.5, so its top lies at y = 0 and the
        // heights tested below are heights above the ground. The spawner's vehicles list is where
        // the pooling test takes its template from.
        std::ofstream(file) << R"({"name": "Flat", "objects": [
            {"name": "Ground", "position": [0, -0.5, 0],
             "components": [{"class": "BoxCollider", "fields": {"size": [600, 1, 600]}}]},
            {"name": "Camera", "position": [6, 2, -6], "rotation": [0, -45, 0], "components": [{"class": "Camera"}]},
            {"template": "TrafficCar", "id": "car", "position": [0, 0, 0]},
            {"name": "Spawner", "components": [{"class": "TrafficSpawner",
             "fields": {"maxHumans": 0, "maxVehicles": 0, "vehicles": ["@TrafficCar"]}}]}]})";
        std::string error;
        auto s = SceneLoader::loadFile(file, SKYHOOK_SCENES, error);
        ASSERT_TRUE(s) << error;
        // The scene moves into the engine here, so s is empty afterwards and the car is looked up
        // through Engine::scene().
        Engine::setScene(std::move(s));
        Engine::frame();
        car = Engine::scene()->find("TrafficCar");
        ASSERT_TRUE(car);
        brain = car->getComponent<AIVehicle>();
        controller = car->getComponent<CarController>();
        body = car->getComponent<RigidBody>();
        ASSERT_TRUE(brain && controller && body);
        brain->AIActive = false;  // the outputs are the test's
        // One second without input lets the springs settle. The test of the car at rest has no run
        // of its own and relies on this one.
        drive(0, 0, false, 1);
    }
    // The axis is set through a static call, so the 1 held by the player control test is put back
    // to 0 here.
    void TearDown() override {
        Input::setAxis("Vertical", 0);
        Engine::stop(false);
        Log::setEcho(true);
    }
    // Runs 60 frames for each second asked for, so 2.5 gives 150. The outputs are written once and
    // stay set after the return, until the next call changes them.
    void drive(float accel, float steer, bool brake, float seconds) {
        brain->AIAccel = accel;
        brain->AISteer = steer;
        brain->AIBrake = brake;
        for (int i = 0; i < std::lround(seconds * 60); ++i) Engine::frame();
    }
    // Length of the whole velocity, so it is never negative and includes vertical motion; tests
    // that care about direction read forwardSpeed.
    float speed() const { return glm::length(body->velocity()); }

    Object* car = nullptr;
    AIVehicle* brain = nullptr;
    CarController* controller = nullptr;
    RigidBody* body = nullptr;
};

TEST_F(CarControllerTest, StandsOnItsFourWheelsAtRest) {
    EXPECT_LT(speed(), 0.05f);
    EXPECT_NEAR(car->position().y, -0.08f, 0.02f);  // the springs give under the car's weight
    EXPECT_GT(car->up().y, 0.999f);
    for (const auto& w : controller->wheels) {
        ASSERT_TRUE(w.get());
        EXPECT_NEAR(w.get()->position().y, 0.35f, 0.01f) << w.get()->name();  // the tyre on the ground
    }
}

TEST_F(CarControllerTest, ThrottleDrivesToTopSpeedAndReportsItToTheDriver) {
    drive(1, 0, false, 8);
    EXPECT_GT(controller->forwardSpeed, 0.9f * controller->maxSpeed);
    EXPECT_LT(controller->forwardSpeed, 1.01f * controller->maxSpeed);
    EXPECT_NEAR(car->position().x, 0, 0.2f);  // straight on
    EXPECT_GT(car->position().z, 50);
    // The brain is given the speed times 2.7, so the tolerance of 0.5 is about 0.19 in the body's
    // own units.
    EXPECT_NEAR(brain->vehicleSpeed, speed() * 2.7f, 0.5f);  // the speed of the step before
    EXPECT_GT(brain->currentGear, 1);                        // the automatic gearbox shifted up
    EXPECT_GT(brain->motorRPM, CarController::kIdleRpm);
    // Half throttle levels off lower.
    drive(0.5f, 0, false, 8);
    // The square root of 0.5 is about 0.71, the share of top speed expected when resistance grows
    // with the square of the speed. The car comes into this run at full speed, so it has to slow
    // down to that level.
    EXPECT_NEAR(controller->forwardSpeed, controller->maxSpeed * std::sqrt(0.5f), 1.f);
}

TEST_F(CarControllerTest, BrakeStopsItAndReverseBacksUp) {
    drive(1, 0, false, 4);
    // Without real speed first, the stop checked below would prove nothing.
    ASSERT_GT(speed(), 8);
    drive(1, 0, true, 2.5f);  // the brake wins over the throttle
    EXPECT_LT(speed(), 0.3f);
    drive(-0.5f, 0, false, 5);
    EXPECT_LT(controller->forwardSpeed, -1);
    EXPECT_GE(controller->forwardSpeed, -controller->maxReverseSpeed - 0.3f);
    EXPECT_EQ(brain->currentGear, -1);
}

TEST_F(CarControllerTest, PositiveSteeringTurnsRight) {
    // The car starts facing +z, so its right is +x. Multiplying x by xSign lets one bound of 3
    // serve both directions.
    struct Case {
        float steer;
        float xSign;
    } cases[] = {{0.6f, 1}, {-0.6f, -1}};
    for (const Case& c : cases) {
        // Pose and both velocities are reset and the car is held on the brake for a second, or the
        // second case would start from the first one's turn.
        car->setPositionAndRotation(Vec3(0, 0, 0), Quat(1, 0, 0, 0));
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
        drive(0, 0, true, 1);
        drive(0.6f, c.steer, false, 3);
        EXPECT_GT(car->position().x * c.xSign, 3) << c.steer;
        EXPECT_GT(car->up().y, 0.98f) << c.steer;  // it corners on its wheels
    }
}

// Tracks: with skid steering, steering alone turns a standing vehicle where it stands, the way it is
// steered; without it, steering alone turns nothing.
TEST_F(CarControllerTest, SkidSteeringTurnsOnTheSpot) {
    struct Case {
        float skid, steer;
        bool turns;
    } cases[] = {{1, 1, true}, {1, -1, true}, {0, 1, false}};
    for (const Case& c : cases) {
        // Gives each case its own number in the trace: 11, 9 and 1.
        SCOPED_TRACE(c.skid * 10 + c.steer);
        car->setPositionAndRotation(Vec3(0, 0, 0), Quat(1, 0, 0, 0));
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
        controller->skidSteer = c.skid;
        drive(0, 0, true, 1);
        drive(0, c.steer, false, 2);
        // Heading in degrees, 0 along +z and positive towards +x. It wraps at 180, so the sign
        // tells the side only while the car has turned less than half a circle.
        const float yaw = std::atan2(car->forward().x, car->forward().z) * 57.29578f;
        if (c.turns) {
            EXPECT_GT(yaw * c.steer, 20);
            EXPECT_LT(glm::length(Vec2(car->position().x, car->position().z)), 1.5f) << "on the spot";
        } else {
            EXPECT_LT(std::abs(yaw), 2);
        }
    }
}

// The player's axis and the AI throttle are both held at full in every case, so only the status
// and playerControl decide whether the car moves.
TEST_F(CarControllerTest, OnlyAnAIOrAPlayerInControlDrives) {
    struct Case {
        VehicleStatus status;
        bool playerControl;
        bool moves;
    } cases[] = {{VehicleStatus::EmptyOff, false, false},
                 {VehicleStatus::EmptyOn, false, false},
                 {VehicleStatus::Player, false, false},
                 {VehicleStatus::Player, true, true},
                 {VehicleStatus::AI, false, true}};
    Input::setAxis("Vertical", 1);
    for (const Case& c : cases) {
        // Movement is judged by z > 2 from the origin, so each case has to start back there.
        car->setPositionAndRotation(Vec3(0, 0, 0), Quat(1, 0, 0, 0));
        body->setVelocity(Vec3(0));
        brain->vehicleStatus = c.status;
        controller->playerControl = c.playerControl;
        drive(1, 0, false, 2);
        EXPECT_EQ(car->position().z > 2, c.moves) << static_cast<int>(c.status) << " " << c.playerControl;
    }
}

// The template is pooled: a car destroyed and spawned again is a fresh car on a fresh body that drives.
TEST_F(CarControllerTest, APooledCarSpawnedAgainDrives) {
    const Object* tmpl = Engine::scene()->findOne<TrafficSpawner>()->vehicles.at(0).get();
    ASSERT_TRUE(tmpl && tmpl->pooled());
    brain->vehicleStatus = VehicleStatus::EmptyOff;  // the first car stays out of the way
    // The second round spawns after the first copy was destroyed, so it is the one that covers
    // reuse. The copies start at x = 20 and x = 30, clear of the first car.
    for (int round = 0; round < 2; ++round) {
        Object* copy = Engine::scene()->instantiate(*tmpl, Vec3(20 + 10 * round, 0, 0));
        ASSERT_TRUE(copy);
        Engine::frame();
        auto* b = copy->getComponent<AIVehicle>();
        ASSERT_TRUE(b);
        // The copy has a brain of its own, so the fixture's switch does not cover it and its
        // outputs have to be taken over again.
        b->AIActive = false;
        b->vehicleStatus = VehicleStatus::AI;
        b->AIAccel = 1;
        for (int i = 0; i < 120; ++i) Engine::frame();
        EXPECT_GT(copy->position().z, 5) << "round " << round;
        EXPECT_GT(b->vehicleSpeed, 10) << "round " << round;
        EXPECT_NEAR(copy->position().y, -0.08f, 0.05f) << "round " << round;
        copy->destroy();
        Engine::frame();
    }
}

}  // namespace
