// The tank's guns: the barrel's angle limit, and the recharge that ends a missile's lock whoever set it.
#include "game/vehicles/TankTurretController.h"

#include "game/state/GameConstants.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Fires the tank's guns and counts frames until the static GameConstants::isRocket flag clears.
// The fixture wires the component to a button, a bar image and a missile template; a shot adds a
// missile, locks the button and sets the flag, and later frames fill the bar until the flag drops
// and the button works again. One test sets the flag itself, to show that the recharge ends that
// lock too.
class TankTurretControllerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        guns = scene().createObject("Tank")->addComponent<TankTurretController>();
        Object* btn = scene().createObject("MissileButton");
        button = btn->addComponent<Button>();
        guns->missileBtn = btn;
        Object* bar = scene().createObject("LoadingBar");
        fill = bar->addComponent<Image>();
        fill->setFillAmount(0);
        guns->missileLoadingBar = bar;
        Object* tmpl = scene().createTemplate("Missile");
        tmpl->setTag("missile");
        guns->missileObj = tmpl;
        // At 0.05 s a frame the 2 s recharge takes 40 frames.
        Engine::setFrameTime(0.05);
    }
    // Frames until the rocket flag clears, at most `limit`.
    static size_t missiles() { return scene().findAllWithTag("missile").size(); }
    // A result equal to the limit can mean the flag never cleared, so callers pass 100, far above
    // the 40 frames expected.
    int framesToClear(int limit) {
        int n = 0;
        while (GameConstants::isRocket && n < limit) {
            Engine::frame();
            ++n;
        }
        return n;
    }
    TankTurretController* guns = nullptr;
    Button* button = nullptr;
    Image* fill = nullptr;
};

}  // namespace

TEST(TankClampAngle, KeepsTheBarrelWithinTwentyDownAndFiveUp) {
    struct Case {
        float angle, want;
    };
    // Angles above 180 count as negative turns, and results come back within 0 to 360: 300 is -60,
    // held at -20, given as 340. The switch lies between 180, which goes to 5, and 181, which goes
    // to 340.
    const Case cases[] = {
        {0, 0},     {3, 3},           {5, 5},     {6, 5},        {90, 5},
        {180, 5},   {181, 340},       {300, 340}, {339.9f, 340}, {340, 340},
        {350, 350}, {359.5f, 359.5f}, {-10, 350}, {-25, 340},    {-1, 359},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(TankTurretController::ClampAngle(c.angle, -20, 5), c.want);
    }
}

TEST_F(TankTurretControllerTest, ASecondShotDuringTheRechargeFiresNothing) {
    guns->toggleRocket(1);
    EXPECT_TRUE(GameConstants::isRocket);
    EXPECT_FALSE(button->interactable);
    // The template has the same tag, so a count of 1 also shows that the search passes templates
    // over.
    EXPECT_EQ(missiles(), 1u);
    guns->toggleRocket(0);  // a release is no shot
    Engine::frame();
    guns->toggleRocket(1);
    EXPECT_EQ(missiles(), 1u);
    EXPECT_NEAR(fill->fillAmount(), 0.025f, 1e-5);
    EXPECT_NEAR(framesToClear(100), 39, 1);  // 2 s at 0.05 s a frame, the first already run
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(guns->radialBarCheck);
    EXPECT_EQ(fill->fillAmount(), 0);
}

TEST_F(TankTurretControllerTest, TheFlagSetByThePowerClearsAfterTwoSecondsEvenAfterAFullBar) {
    guns->toggleRocket(1);
    ASSERT_LT(framesToClear(100), 100);
    ASSERT_TRUE(guns->radialBarCheck);
    GameConstants::isRocket = true;  // the fire-from-above power
    guns->toggleRocket(1);           // blocked
    EXPECT_EQ(missiles(), 1u);
    EXPECT_NEAR(framesToClear(100), 40, 1);
    EXPECT_TRUE(guns->radialBarCheck);
}

TEST_F(TankTurretControllerTest, WithoutABarTheRechargeEndsAtOnce) {
    guns->missileLoadingBar = Handle<Object>();
    guns->toggleRocket(1);
    // The flag outlasts the shot itself and goes in the first frame after it, hence 1 and not 0.
    EXPECT_EQ(framesToClear(100), 1);
}
