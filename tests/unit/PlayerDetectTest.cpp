// The robot's searchlight: it sweeps Angle degrees to each side of its mount, there and back in 2 / speed
// seconds, about its own upright, so it turns with the robot carrying it.
#include "game/ai/PlayerDetect.h"

#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Time.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

float wrap(float deg) {  // to (-180, 180]
    deg = std::fmod(deg, 360.f);
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
    return deg;
}

}  // namespace

class PlayerDetectTest : public EngineTest {};

TEST_F(PlayerDetectTest, SweepsBetweenItsEndsAboutItsMountAndTurnsWithItsRobot) {
    Object* robot = scene().createObject("Robot");
    Object* lamp = scene().createObject("Lamp", robot);
    lamp->setLocalEulerAngles({0, 30, 0});
    auto* light = lamp->addComponent<PlayerDetect>();
    light->speed = 2;
    frames(1);
    EXPECT_FLOAT_EQ(light->pointA.y, 100);
    EXPECT_FLOAT_EQ(light->pointB.y, -40);
    // The yaw at each game time: t = ping-pong(time x speed) from pointA (t = 0) to pointB (t = 1).
    const double steps[] = {0.1, 0.25, 0.5, 0.75, 1.0, 1.4};
    double at = Time::timeExact();
    for (double when : steps) {
        SCOPED_TRACE(when);
        const int n = static_cast<int>(std::lround((when - at) * 60));
        frames(n);
        at = Time::timeExact();
        double t = std::fmod(at * 2, 2.0);
        if (t > 1) t = 2 - t;
        EXPECT_NEAR(wrap(lamp->localEulerAngles().y), wrap(static_cast<float>(100 - 140 * t)), 0.05);
    }
    // Mounted on a robot that turns, the sweep turns with it.
    robot->setEulerAngles({0, 90, 0});
    frames(1);
    double t = std::fmod(Time::timeExact() * 2, 2.0);
    if (t > 1) t = 2 - t;
    EXPECT_NEAR(wrap(lamp->eulerAngles().y), wrap(90 + static_cast<float>(100 - 140 * t)), 0.05);
}
