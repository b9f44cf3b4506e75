// Widgets written in a scene description: bindings, layout and values arrive through reflection, and the
// fields the console reads (text, fillAmount, color, interactable, value) are there by those names.
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneLoader.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Records the calls made by bindings that come from a scene file instead of from code. The fixture
// loads the fixture scene, hands it to the engine, runs a frame and finds this probe in it. The
// tests then reach widgets by path, click or set them through reflection, and compare the probe's
// calls and the field values with what the file is expected to hold.
class UiFileProbe : public Component {
    SKY_COMPONENT(UiFileProbe, Component)
  public:
    std::vector<std::string> calls;
    static void reflect(Reflector<UiFileProbe>& r) {
        r.method("selectLevel", &UiFileProbe::selectLevel).method("say", &UiFileProbe::say);
    }
    void selectLevel(int n) { calls.push_back("selectLevel " + std::to_string(n)); }
    void say(std::string s) { calls.push_back("say " + s); }
};
SKY_REGISTER(UiFileProbe)

using Calls = std::vector<std::string>;

// Reads a field by its reflected name. An unknown name fails the check but yields an empty Value,
// so the test can go on to report its other fields.
Value fieldOf(Component& c, const char* name) {
    const FieldInfo* f = c.classInfo().field(name);
    EXPECT_NE(f, nullptr) << name;
    return f ? f->get(&c) : Value();
}

class UiSceneFileTest : public EngineTest {
  protected:
    void SetUp() override {
        // Called in place of EngineTest::SetUp, as the scene comes from a file here.
        startEngine({}, false);
        std::string dir = SKYHOOK_FIXTURES "/scenes/ui";
        std::string err;
        auto scene = SceneLoader::loadFile(dir + "/Menu.json", dir, err);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a scene that did not load.
        ASSERT_TRUE(scene) << err;
        Engine::setScene(std::move(scene));
        // Fetched from the engine, because the local pointer was moved from on the line before.
        s = Engine::scene();
        Engine::frame();
        probe = s->findOne<UiFileProbe>();
        ASSERT_NE(probe, nullptr);
    }
    template <class T>
    T& at(const char* path) {
        Object* o = s->find(path, true);
        EXPECT_NE(o, nullptr) << path;
        return *o->getComponent<T>();
    }
    bool click(const char* path) {
        Button& b = at<Button>(path);
        return b.classInfo().method("click")->call(&b, {}).asBool();
    }

    Scene* s = nullptr;
    UiFileProbe* probe = nullptr;
};

}  // namespace

TEST_F(UiSceneFileTest, ButtonsRunTheBindingsWrittenInTheFile) {
    Object* locked = s->find("/Canvas/LockedPanel", true);
    // This click must add no calls, or the exact list checked after the next click would not
    // match.
    EXPECT_FALSE(click("/Canvas/Skip")) << "not interactable in the file";
    EXPECT_TRUE(click("/Canvas/Level3"));
    EXPECT_EQ(probe->calls, (Calls{"selectLevel 3", "say Level 3"}));
    // Still shown after the other clicks, so the hiding below is the work of the Close button.
    EXPECT_TRUE(locked->activeSelf());

    EXPECT_TRUE(click("/Canvas/LockedPanel/Close"));
    EXPECT_FALSE(locked->activeSelf());
    // Binding errors carry this text before their index, so its absence means that no click
    // binding failed.
    EXPECT_FALSE(Log::contains(": onClick["));
}

TEST_F(UiSceneFileTest, WidgetValuesFromTheFileAreHeldToTheirRules) {
    EXPECT_EQ(fieldOf(at<Text>("/Canvas/Coins"), "text"), Value("0"));
    EXPECT_EQ(at<Text>("/Canvas/Coins").alignment, Text::MiddleRight);
    // A fill amount is held between 0 and 1 on loading too, not only when set from code.
    EXPECT_EQ(fieldOf(at<Image>("/Canvas/Bar"), "fillAmount"), Value(1.0)) << "1.5 clamped";
    EXPECT_EQ(fieldOf(at<Image>("/Canvas/Bar"), "color"), Value(Vec4(0.5f, 0.5f, 0.5f, 1)));
    EXPECT_EQ(at<Image>("/Canvas/Bar").fillMethod, Image::Radial);
    EXPECT_EQ(fieldOf(at<Button>("/Canvas/Skip"), "interactable"), Value(false));
    EXPECT_EQ(at<Canvas>("/Canvas").sortOrder, 2);

    // Rounded to a whole number, and the load itself fired no binding.
    Slider& volume = at<Slider>("/Canvas/Volume");
    EXPECT_EQ(fieldOf(volume, "value"), Value(5.0));
    EXPECT_TRUE(probe->calls.empty());
    std::string err;
    // Unlike the load, a set through reflection fires the binding, and it passes on the rounded
    // value: 7.2 arrives as 7.
    ASSERT_TRUE(volume.classInfo().field("value")->set(&volume, Value(7.2), err)) << err;
    EXPECT_EQ(probe->calls, Calls{"selectLevel 7"});

    // Top-right corner, 20 units in, on the 1920 x 1080 canvas.
    Rect coins = at<RectTransform>("/Canvas/Coins").canvasRect();
    // The minimum corner is the far edge less margin and size: 1920 - 20 - 300 = 1600 and 1080 -
    // 20 - 80 = 980.
    EXPECT_EQ(coins, (Rect{{1920 - 20 - 300, 1080 - 20 - 80}, {300, 80}}));
}
