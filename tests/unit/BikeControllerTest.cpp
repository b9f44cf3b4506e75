// A motorbike built on flat ground and ridden from the player's axes: two wheels that stand up by
// themselves, lean into their turns and give less steering the faster they go; the vehicle screen's speed
// meter reads it in km/h.
#include <cmath>

#include "platform/engine/core/Input.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/vehicles/Vehicles.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

constexpr float kPi = 3.14159265f;

class BikeControllerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Object* ground = scene().createObject("Ground");
        ground->setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->setSize({1000, 1, 1000});
        bike = scene().createObject("Bike");
        body = bike->addComponent<RigidBody>();
        body->setMass(220);
        body->setAngularDrag(1);
        auto* box = bike->addComponent<BoxCollider>();
        box->setSize({0.5f, 0.9f, 1.9f});
        box->setCenter({0, 0.75f, 0});
        ctrl = bike->addComponent<BikeController>();
        ctrl->engineForce = 2600;
        ctrl->maxSpeed = 20;
        ctrl->status = static_cast<int>(CarStatus::Player);
        ctrl->playerControl = true;
        ride(0, 0, 1);
    }
    void TearDown() override {
        Input::setAxis("Vertical", 0);
        Input::setAxis("Horizontal", 0);
        EngineTest::TearDown();
    }
    void ride(float throttle, float steer, float seconds) {
        Input::setAxis("Vertical", throttle);
        Input::setAxis("Horizontal", steer);
        frames(static_cast<int>(std::lround(seconds * 60)));
    }
    float heading() const { return std::atan2(bike->forward().x, bike->forward().z); }
    // Turning rate (radians a second, positive to the right) and speed over the next half second.
    struct Turn {
        float rate, speed;
    };
    Turn turning(float throttle, float steer) {
        const float from = heading();
        float speed = 0;
        for (int i = 0; i < 30; ++i) {
            ride(throttle, steer, 1 / 60.f);
            speed += glm::length(body->velocity()) / 30;
        }
        float turned = heading() - from;
        if (turned > kPi) turned -= 2 * kPi;
        if (turned < -kPi) turned += 2 * kPi;
        return {turned * 2, speed};
    }

    Object* bike = nullptr;
    RigidBody* body = nullptr;
    BikeController* ctrl = nullptr;
};

}  // namespace

TEST_F(BikeControllerTest, StandsUpAtRestAndRidesStraightToSpeed) {
    EXPECT_LT(glm::length(body->velocity()), 0.1f);
    EXPECT_GT(bike->up().y, 0.995f);
    ride(1, 0, 6);
    EXPECT_GT(ctrl->forwardSpeed, 0.6f * ctrl->maxSpeed);
    EXPECT_LT(ctrl->forwardSpeed, 1.01f * ctrl->maxSpeed);
    EXPECT_GT(bike->up().y, 0.99f);
    EXPECT_NEAR(ctrl->lean, 0, 2);
    EXPECT_NEAR(bike->position().x, 0, 0.5f);  // straight on
    EXPECT_NEAR(ctrl->speed, glm::length(body->velocity()) * BikeController::kSpeedScale, 0.5f);
    // The brake stops it, still upright.
    Input::setAxis("Vertical", 0);
    Input::setButton("Brake", true);
    frames(240);
    Input::setButton("Brake", false);
    EXPECT_LT(glm::length(body->velocity()), 0.3f);
    EXPECT_GT(bike->up().y, 0.99f);
}

TEST_F(BikeControllerTest, LeansIntoItsTurnsAndStandsUpAgain) {
    for (const float steer : {0.6f, -0.6f}) {
        const float side = steer > 0 ? 1.f : -1.f;
        bike->setPositionAndRotation(Vec3(0), Quat(1, 0, 0, 0));
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
        ride(1, 0, 3);
        const Vec3 before = bike->position();
        ride(0.6f, steer, 1.5f);
        EXPECT_GT(ctrl->lean * side, 6) << steer;                  // into the turn
        EXPECT_LT(ctrl->lean * side, ctrl->maxLean + 3) << steer;  // and no further than it may
        EXPECT_GT((bike->position().x - before.x) * side, 2) << steer;
        EXPECT_GT(bike->up().y, 0.85f) << steer;  // leaning, not lying down
        ride(0.6f, 0, 2);
        EXPECT_NEAR(ctrl->lean, 0, 3) << steer;
    }
}

TEST_F(BikeControllerTest, SteeringGivesLessTheFasterItGoes) {
    // Full lock at a walking pace turns on a few metres.
    ride(0.15f, 0, 2);
    const Turn slow = turning(0.15f, 1);
    ASSERT_GT(slow.speed, 2);
    ASSERT_LT(slow.speed, 5);
    ASSERT_GT(slow.rate, 0);
    const float slowRadius = slow.speed / slow.rate;
    EXPECT_LT(slowRadius, 7);
    // At speed the same lock turns only as hard as the tyres hold (the whole lock would roll it over), and
    // the bike stays up.
    ride(1, 0, 5);
    const Turn fast = turning(1, 1);
    ASSERT_GT(fast.speed, 15);
    ASSERT_GT(fast.rate, 0);
    EXPECT_GT(fast.speed / fast.rate, 4 * slowRadius);
    EXPECT_LT(fast.speed * fast.rate, 14);  // sideways m/s²
    EXPECT_GT(bike->up().y, 0.8f);
}

TEST_F(BikeControllerTest, SpeedMeterShowsKilometresPerHour) {
    Object* value = scene().createObject("SpeedValue");
    auto* text = value->addComponent<Text>();
    auto* meter = value->addComponent<SpeedMeter>();
    meter->target = bike;
    meter->text = text;
    frames(1);
    EXPECT_EQ(text->text, "0");
    ride(1, 0, 4);
    const float metresPerSecond = glm::length(body->velocity());
    ASSERT_GT(metresPerSecond, 8);
    EXPECT_NEAR(meter->shown, metresPerSecond * 3.6f, 1.5f);
    EXPECT_EQ(text->text, std::to_string(meter->shown));
}
