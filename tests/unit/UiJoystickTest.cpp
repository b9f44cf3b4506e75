// On-screen joysticks: the handle's offset feeds the named input axes, -1 to 1 inside the unit circle, and
// letting go, resetting or hiding the stick puts them back to 0.
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/kits/input/Joystick.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

class UiJoystickTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene& s = *Engine::scene();
        Object* canvas = s.createObject("Canvas");
        canvas->addComponent<Canvas>();
        stickObj = s.createObject("Crawl", canvas);
        auto* rt = stickObj->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = {300, 300};  // centred there
        rt->size = {200, 200};
        stick = stickObj->addComponent<Joystick>();
        stick->horizontalAxis = "Mouse X1";
        stick->verticalAxis = "Mouse Y1";
        stick->handleRange = 100;
        Engine::frame();
    }
    Vec2 axes() const { return {Input::getAxis("Mouse X1"), Input::getAxis("Mouse Y1")}; }

    Object* stickObj = nullptr;
    Joystick* stick = nullptr;
};

void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5);
    EXPECT_NEAR(got.y, want.y, 1e-5);
}

}  // namespace

TEST_F(UiJoystickTest, DragFeedsTheAxesInsideTheUnitCircle) {
    Input::setAxis("Horizontal", 0.25f);  // another stick's axis: left alone
    EXPECT_TRUE(stick->pointerDown({300, 300}));
    expectNear(axes(), {0, 0});
    const float d = std::sqrt(0.5f);
    struct Case {
        Vec2 at, want;
    } cases[] = {{{350, 300}, {0.5f, 0}},
                 {{300, 200}, {0, -1}},
                 {{300, 900}, {0, 1}},
                 {{400, 400}, {d, d}},
                 {{250, 275}, {-0.5f, -0.25f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        stick->drag(c.at);
        Engine::frame();  // what the game reads in its next frame
        expectNear(axes(), c.want);
        expectNear(stick->handleOffset(), c.want * 100.f);
    }
    stick->pointerUp();
    Engine::frame();
    expectNear(axes(), {0, 0});
    stick->drag({400, 300});
    expectNear(axes(), {0, 0});  // no drag without a pointer down
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.25f);

    // Touching off-centre deflects at once.
    stick->pointerDown({300, 350});
    expectNear(axes(), {0, 0.5f});
}

TEST_F(UiJoystickTest, ResetAndHidingPutTheAxesToZero) {
    stick->pointerDown({380, 300});
    expectNear(axes(), {0.8f, 0});
    stick->classInfo().method("resetToZero")->call(stick, {});  // what the crawl's end and the console call
    expectNear(axes(), {0, 0});
    stick->drag({300, 260});
    expectNear(axes(), {0, -0.4f});  // the held pointer takes over again

    stickObj->setActive(false);
    Engine::frame();
    expectNear(axes(), {0, 0});
    EXPECT_FALSE(stick->dragging());
    EXPECT_FALSE(stick->pointerDown({380, 300})) << "a hidden stick takes no pointer";
    stick->setValue({1, 0});
    expectNear(axes(), {0, 0});

    // The console pushes it by its value.
    stickObj->setActive(true);
    std::string err;
    ASSERT_TRUE(stick->classInfo().field("value")->set(stick, Value(Vec2(0, 3)), err)) << err;
    expectNear(axes(), {0, 1});
}
