// Sliders: the value stays in its range and whole when asked, a change runs onValueChanged with the new
// value, and the pointer moves it along its rectangle.
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Slider.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Each handler stores its argument or counts the call, so a test can compare the whole sequence
// and a missing or extra call shows up.
class UiSliderProbe : public Component {
    SKY_COMPONENT(UiSliderProbe, Component)
  public:
    std::vector<float> speeds;
    std::vector<int> levels;
    int refreshes = 0;
    // The bindings in the tests spell these names out, as in "#m.setLevel(9)", so a renamed method
    // has to be renamed there too.
    static void reflect(Reflector<UiSliderProbe>& r) {
        r.method("setSpeed", &UiSliderProbe::setSpeed)
            .method("setLevel", &UiSliderProbe::setLevel)
            .method("refresh", &UiSliderProbe::refresh);
    }
    void setSpeed(float v) { speeds.push_back(v); }
    void setLevel(int v) { levels.push_back(v); }
    void refresh() { ++refreshes; }
};
SKY_REGISTER(UiSliderProbe)

class UiSliderTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        s = Engine::scene();
        probe = s->createObject("Manager")->addComponent<UiSliderProbe>();
        // Registers the id that the "#m." of the binding strings refers to.
        s->setId("m", probe->ref());
        Object* canvas = s->createObject("Canvas");
        canvas->addComponent<Canvas>();
        sliderObj = s->createObject("Slider", canvas);
        slider = sliderObj->addComponent<Slider>();
        Engine::frame();
    }
    Scene* s = nullptr;
    UiSliderProbe* probe = nullptr;
    Object* sliderObj = nullptr;
    Slider* slider = nullptr;
};

}  // namespace

TEST_F(UiSliderTest, ValueStaysInRangeAndWhole) {
    // Whole numbers round to the nearest, so 42.5 gives 43 and -2.6 gives -3. Limits given the
    // wrong way round, 10 and 0, still mean 0 to 10: 12 ends at 10 and 5 stays.
    struct Case {
        float min, max;
        bool whole;
        float set, expect;
    } cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1},    {0, 1, false, -2, 0},
        {0, 100, true, 42.5f, 43},   {0, 100, true, 42.4f, 42}, {0, 100, true, 120.7f, 100},
        {10, 0, false, 12, 10},      {10, 0, false, 5, 5},      {-5, 5, true, -2.6f, -3},
        {0, 1, false, NAN, 0},  // ignored: the value stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.min << ".." << c.max << (c.whole ? " whole" : "") << " set " << c.set);
        // One slider serves all the cases, so the wide range and the 0 wipe out what the last case
        // left behind. The NAN case depends on it: its expected 0 is the value set here.
        slider->setWholeNumbers(false);
        slider->setMinValue(-1000);
        slider->setMaxValue(1000);
        slider->setValue(0);
        slider->setMinValue(c.min);
        slider->setMaxValue(c.max);
        slider->setWholeNumbers(c.whole);
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expect);
    }

    // A narrower range or whole numbers later pull the value in, through reflection as well.
    slider->setMinValue(0);
    slider->setMaxValue(10);
    slider->setWholeNumbers(false);
    slider->setValue(8.4f);
    std::string err;
    // Setting the reflected field has to do the same work as setMaxValue: 8.4 comes down to the
    // new maximum of 5.
    ASSERT_TRUE(slider->classInfo().field("maxValue")->set(slider, Value(5), err)) << err;
    EXPECT_FLOAT_EQ(slider->value(), 5);
    slider->setValue(2.7f);
    ASSERT_TRUE(slider->classInfo().field("wholeNumbers")->set(slider, Value(true), err)) << err;
    EXPECT_FLOAT_EQ(slider->value(), 3);
    // The value 3 in the range 0 to 5 is 3 / 5 = 0.6.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.6f);
}

TEST_F(UiSliderTest, ChangesRunOnValueChangedWithTheValue) {
    slider->setMaxValue(10);
    // The bindings run in this order on each notified change. The two changes, to 2.6 and to 10,
    // therefore leave 3, 9, 10, 9 in levels: the rounded value from the second binding, then the
    // written 9 from the fourth.
    slider->onValueChanged = {"#m.setSpeed", "#m.setLevel", "#m.refresh", "#m.setLevel(9)"};
    slider->setValue(2.6f);
    slider->setValue(2.6f);  // no change, no call
    // The value does become 4, but none of the lists may show it.
    slider->setValueWithoutNotify(4);
    slider->setValue(20);  // clamped to 10
    EXPECT_EQ(probe->speeds, (std::vector<float>{2.6f, 10}));
    EXPECT_EQ(probe->levels, (std::vector<int>{3, 9, 10, 9})) << "the value rounded; a written argument wins";
    EXPECT_EQ(probe->refreshes, 2);
}

TEST_F(UiSliderTest, PointerMovesItAlongItsRectangle) {
    auto* rt = sliderObj->addComponent<RectTransform>();
    // With anchors and pivot at the bottom left, the rectangle runs from x = 100 to 500 and from y
    // = 50 to 90.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {100, 50};
    rt->size = {400, 40};
    slider->setMaxValue(100);

    // x = 200 is 100 into a width of 400, a quarter of the way, hence 25 of 100.
    EXPECT_TRUE(slider->pointerDown({200, 60}));
    EXPECT_FLOAT_EQ(slider->value(), 25);
    // Far past the right end at 500, so the value stops at the maximum.
    slider->drag({1000, 60});
    EXPECT_FLOAT_EQ(slider->value(), 100);
    slider->pointerUp();
    slider->drag({100, 60});
    EXPECT_FLOAT_EQ(slider->value(), 100) << "no drag after the pointer is up";

    // The same point now counts from the right end: 1 - 0.25 = 0.75, hence 75.
    slider->direction = Slider::RightToLeft;
    slider->pointerDown({200, 60});
    EXPECT_FLOAT_EQ(slider->value(), 75);
    slider->pointerUp();

    slider->interactable = false;
    // The right end would mean 0 in this direction, so a press that got through would show in the
    // value.
    EXPECT_FALSE(slider->pointerDown({500, 60}));
    EXPECT_FLOAT_EQ(slider->value(), 75);
}
