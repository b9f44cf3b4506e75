// GyroscopeViewController: the helicopter's pitch ladder and roll bar follow its attitude, and the angle
// labels show whole degrees truncated towards zero.
#include "game/hero/GyroscopeViewController.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

using GyroscopeViewControllerTest = EngineTest;

TEST_F(GyroscopeViewControllerTest, LadderBarAndLabelsFollowPitchAndRoll) {
    struct Case {
        Vec3 euler;  // the helicopter's pitch, yaw, roll
        const char* pitchLabel;
        const char* rollLabel;
        float ladderY;  // pitch x 1.5
        float barTurn;  // about z, degrees
    };
    const Case cases[] = {
        {{0, 0, 0}, "0*", "0*", 0, 0},           // level with the horizon
        {{-0.9f, 0, 0}, "0*", "0*", -1.35f, 0},  // nose up 0.9: not "-1*"
        {{0.9f, 47, 0}, "0*", "0*", 1.35f, 0},   // whatever the heading
        {{30, 0, 0}, "30*", "0*", 45, 0},        // nose down is positive
        {{-12.7f, 200, 0}, "-12*", "0*", -19.05f, 0},
        {{0, 0, 20}, "0*", "-20*", 0, 20},  // rolled: +roll raises the right side
        {{0, 90, -35.5f}, "0*", "35*", 0, -35.5f},
    };
    Scene* s = Engine::scene();
    Object* heli = s->createObject("Heli");
    auto* pitchTxt = s->createObject("Pitch")->addComponent<Text>();
    auto* rollTxt = s->createObject("Roll")->addComponent<Text>();
    auto* ladder = s->createObject("Ladder")->addComponent<RectTransform>();
    auto* bar = s->createObject("Bar")->addComponent<RectTransform>();
    bar->anchoredPosition = Vec2(-300, 40);
    auto* g = s->createObject("Gyro")->addComponent<GyroscopeViewController>();
    g->VerticalAngle = pitchTxt;
    g->HorisontalAngle = rollTxt;
    g->Vertical = ladder;
    g->Horisontal = bar;

    Engine::frame(1 / 60.0);  // no target: nothing is touched
    EXPECT_EQ(pitchTxt->text, "");
    g->TargetPlayer = heli;
    for (const Case& c : cases) {
        heli->setEulerAngles(c.euler);
        Engine::frame(1 / 60.0);
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        EXPECT_EQ(pitchTxt->text, c.pitchLabel);
        EXPECT_EQ(rollTxt->text, c.rollLabel);
        EXPECT_NEAR(ladder->anchoredPosition.y, c.ladderY, 1e-2);
        EXPECT_FLOAT_EQ(ladder->anchoredPosition.x, -300) << "the ladder stays in line with the bar";
        EXPECT_NEAR(angle(bar->object().localRotation(), angleAxis(c.barTurn, Vec3(0, 0, 1))), 0, 0.05f);
    }
    EXPECT_EQ(GyroscopeViewController::angleLabel(-0.9f), "0*");
    EXPECT_EQ(GyroscopeViewController::angleLabel(89.99f), "89*");
}
