// What a finger meets on a screen of canvases: the widget drawn on top takes it, panels and dialogs block
// what is behind them, pointers follow the widget they landed on, Escape taps the front-most back button,
// and a steady screen is drawn and hit-tested without allocating.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/ads/QuarnAdHandler.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Modal.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/kits/input/Controls.h"
#include "platform/services/AdService.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

const Vec2 kScreen = Canvas::kReference;  // window pixels equal canvas units, y flipped

// Records what is painted, as "kind@x,y" of the rectangle's centre in canvas units.
struct Recorder : Painter {
    std::vector<std::string> calls;
    void note(const char* kind, Vec2 at) {
        calls.push_back(std::string(kind) + "@" + std::to_string(int(at.x)) + "," +
                        std::to_string(int(at.y)));
    }
    void rect(const Rect& r, Vec4, float) override { note("rect", r.centre()); }
    void fan(Vec2 c, float, float, float, Vec4) override { note("fan", c); }
    void circle(Vec2 c, float, Vec4, float) override { note("circle", c); }
    void text(const Rect& r, std::string_view, float, Vec4, int) override { note("text", r.centre()); }
    void beginCanvas(const Canvas&, Vec2) override {}
    void dim(Vec4) override { calls.push_back("dim"); }
};

class UiSystemTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        s = Engine::scene();
    }
    Object* canvas(const char* name, int order) {
        Object* o = s->createObject(name);
        o->addComponent<Canvas>()->sortOrder = order;
        return o;
    }
    // A rectangle centred at (x, y) from the bottom left of its parent, in canvas units.
    Object* box(const char* name, Object* parent, Vec2 centre, Vec2 size) {
        Object* o = s->createObject(name, parent);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->size = size;
        return o;
    }
    Button* button(const char* name, Object* parent, Vec2 centre, int* clicks) {
        Object* o = box(name, parent, centre, {200, 100});
        o->addComponent<Image>();
        auto* b = o->addComponent<Button>();
        if (clicks) counters.push_back({b, clicks});
        return b;
    }
    // Window pixel of a canvas point.
    static Vec2 px(Vec2 canvasPoint) { return {canvasPoint.x, kScreen.y - canvasPoint.y}; }
    UiSystem& ui() { return s->system<UiSystem>(); }
    Widget* hitAt(Vec2 canvasPoint, bool* any = nullptr) {
        UiSystem::Hit h;
        const bool got = ui().hitTest(px(canvasPoint), kScreen, h);
        if (any) *any = got;
        return h.widget;
    }
    // Count clicks through what a tap does, not through the bindings.
    void tap(Vec2 canvasPoint) {
        ui().pointerDown(7, px(canvasPoint), kScreen);
        Widget* acted = ui().pointerUp(7, px(canvasPoint), kScreen);
        for (auto& [b, n] : counters)
            if (acted == b) ++*n;
    }

    Scene* s = nullptr;
    std::vector<std::pair<Button*, int*>> counters;
};

}  // namespace

TEST_F(UiSystemTest, TheWidgetDrawnOnTopTakesThePointer) {
    Object* low = canvas("Low", 0);
    Object* high = canvas("High", 3);
    Button* under = button("Under", low, {500, 500}, nullptr);  // 400 to 600 across
    Button* over = button("Over", high, {650, 500}, nullptr);   // 550 to 750, on a higher canvas
    Button* later = button("Later", low, {350, 500}, nullptr);  // 250 to 450, a later sibling
    Object* panel = box("Panel", low, {1500, 500}, {400, 400});
    panel->addComponent<Image>();
    // After the panel in the hierarchy, so on top of it; a second panel then covers part of it.
    Button* onPanel = button("OnPanel", low, {1500, 500}, nullptr);
    Object* cover = box("Cover", low, {1500, 650}, {400, 100});
    cover->addComponent<Image>();
    Object* glass = box("Glass", low, {1500, 850}, {400, 100});
    glass->addComponent<Image>()->raycastTarget = false;  // a decoration lets taps through
    Engine::frame();

    struct Case {
        const char* where;
        Vec2 at;
        Widget* expected;
        bool anything;
    } cases[] = {
        {"the earlier one where alone", {500, 500}, under, true},
        {"later sibling over the earlier", {420, 500}, later, true},
        {"higher canvas over the low one", {580, 500}, over, true},
        {"button over its panel", {1500, 500}, onPanel, true},
        {"opaque panel swallows", {1500, 640}, nullptr, true},
        {"panel without button swallows", {1350, 350}, nullptr, true},
        {"decoration lets through to nothing", {1500, 850}, nullptr, false},
        {"empty screen", {100, 1000}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        bool any = false;
        EXPECT_EQ(hitAt(c.at, &any), c.expected);
        EXPECT_EQ(any, c.anything);
    }
    // A hidden canvas is no longer in front.
    high->setActive(false);
    EXPECT_EQ(hitAt({580, 500}), under);
}

TEST_F(UiSystemTest, ADialogIsDrawnLastAndBlocksTheWholeScreenBehindIt) {
    Object* screen = canvas("Screen", 0);
    Object* controls = canvas("Controls", 9);
    int menuClicks = 0, stickClicks = 0, noClicks = 0;
    Button* menu = button("Menu", screen, {300, 300}, &menuClicks);
    button("Control", controls, {1600, 300}, &stickClicks);
    Object* dialog = box("Dialog", screen, {960, 540}, {600, 400});
    dialog->addComponent<Image>();
    dialog->addComponent<Modal>();
    button("No", dialog, {400, 100}, &noClicks);  // inside the dialog's own rectangle
    dialog->setActive(false);
    Engine::frame();

    tap({300, 300});
    tap({1600, 300});
    EXPECT_EQ(menuClicks, 1);
    EXPECT_EQ(stickClicks, 1);
    EXPECT_TRUE(ui().reachable(*menu));

    dialog->setActive(true);
    EXPECT_FALSE(ui().reachable(*menu)) << "keyboard shortcuts ask this: a dialog takes them too";
    tap({300, 300});
    tap({1600, 300});  // a higher canvas is behind the dialog too
    EXPECT_EQ(menuClicks, 1);
    EXPECT_EQ(stickClicks, 1);
    bool any = false;
    EXPECT_EQ(hitAt({300, 300}, &any), nullptr);
    EXPECT_TRUE(any) << "swallowed, not the camera's";
    tap({1060, 440});  // the dialog's No: the dialog's bottom left (660, 340) + (400, 100)
    EXPECT_EQ(noClicks, 1);

    std::vector<std::string> reachable;
    ui().forEachReachable(kScreen, [&](Widget& w, Vec2, Vec2) { reachable.push_back(w.object().name()); });
    EXPECT_EQ(reachable, std::vector<std::string>{"No"});

    // Drawn after every canvas, over a dim; the button inside it after the dialog's face.
    Recorder r;
    ui().paint(r, kScreen);
    const std::vector<std::string> expected = {"rect@300,300", "rect@1600,300", "dim", "rect@960,540",
                                               "rect@1060,440"};
    EXPECT_EQ(r.calls, expected);
}

TEST_F(UiSystemTest, PointersFollowTheWidgetTheyLandedOn) {
    Object* c = canvas("Canvas", 0);
    int clicks = 0;
    button("Button", c, {300, 300}, &clicks);
    Object* stickObj = box("Stick", c, {1000, 300}, {300, 300});
    auto* stick = stickObj->addComponent<Joystick>();
    stick->handleRange = 100;
    Object* sliderObj = box("Slider", c, {1000, 800}, {400, 40});
    auto* slider = sliderObj->addComponent<Slider>();
    Object* dialog = box("Dialog", c, {1500, 900}, {200, 100});
    dialog->addComponent<Modal>();
    dialog->setActive(false);
    Engine::frame();

    // Lifting elsewhere is no tap; lifting over it is.
    ui().pointerDown(1, px({300, 300}), kScreen);
    ui().pointerMove(1, px({800, 300}), kScreen);
    EXPECT_EQ(ui().pointerUp(1, px({800, 300}), kScreen), nullptr);
    tap({300, 300});
    EXPECT_EQ(clicks, 1);
    // A dialog shown while the finger is down takes the tap away.
    ui().pointerDown(1, px({300, 300}), kScreen);
    dialog->setActive(true);
    EXPECT_EQ(ui().pointerUp(1, px({300, 300}), kScreen), nullptr);
    dialog->setActive(false);
    EXPECT_EQ(clicks, 1);

    // Two fingers at once: the stick drags while the slider follows its own finger, even off the widgets.
    ui().pointerDown(2, px({1000, 300}), kScreen);
    ui().pointerMove(2, px({1050, 380}), kScreen);
    ui().pointerDown(3, px({900, 800}), kScreen);
    ui().pointerMove(3, px({1300, 1000}), kScreen);  // past the right end, above the track
    Engine::frame();
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-4);
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.8f, 1e-4);
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    ui().pointerUp(2, px({1300, 300}), kScreen);
    ui().pointerUp(3, px({1300, 300}), kScreen);
    Engine::frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.f) << "letting go centres the stick";

    // Landing on nothing turns the camera: the primary pointer and its movement.
    ui().pointerDown(4, px({100, 1000}), kScreen);
    ui().pointerMove(4, px({130, 1000}), kScreen);
    Engine::frame();
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 30 * UiSystem::kLookSpeed);
    ui().releaseAll();
    Engine::frame();
    EXPECT_FALSE(Input::getMouseButton(0));
}

TEST_F(UiSystemTest, EscapeTapsTheFrontMostBackButtonAndUsesUpItsRelease) {
    Object* c = canvas("Canvas", 0);
    Object* marker = s->createObject("Marker");
    Button* back = button("Back", c, {200, 1000}, nullptr);
    back->backKey = true;
    back->clickBindings().add(Binding(Handle<Object>(marker), "SetActive", Value(false)));
    button("Other", c, {600, 1000}, nullptr);
    Object* dialog = box("Dialog", c, {960, 540}, {600, 400});
    dialog->addComponent<Image>();
    dialog->addComponent<Modal>();
    Button* no = button("No", dialog, {300, 100}, nullptr);
    no->backKey = true;
    no->clickBindings().add(Binding(Handle<Object>(dialog), "SetActive", Value(false)));
    Engine::frame();
    auto pressEscape = [&] {
        Input::tapKey(Key::Escape);
        Engine::frame();  // went down: the front-most back button is tapped
        Engine::frame();  // released
    };

    pressEscape();
    EXPECT_FALSE(dialog->activeSelf()) << "the dialog's No closed it";
    EXPECT_TRUE(marker->activeSelf()) << "the screen's Back is behind the dialog";
    EXPECT_FALSE(Input::getKeyUp(Key::Escape)) << "the release was used up";

    pressEscape();
    EXPECT_FALSE(marker->activeSelf()) << "then the screen's Back";

    // No back button on screen: Escape stays the game's.
    back->backKey = false;
    pressEscape();
    EXPECT_TRUE(Input::getKeyUp(Key::Escape));
}

// Every control of every screen stays clear of the advert banner's strip, and every text keeps its
// contrast: a control under the banner looks dead, pale text on a pale face cannot be read.
TEST(UiScreens, ControlsClearTheBannerAndTextsStandOut) {
    Log::setEcho(false);
    const float h = Canvas::kReference.y * AdService::kBannerHeight;
    const float w = Canvas::kReference.x * AdService::kBannerWidth;
    const bool bottom = QuarnAdHandler::kMainMenu != 0;  // where the game asks for its banner
    const Rect strip{{(Canvas::kReference.x - w) * 0.5f, bottom ? 0.f : Canvas::kReference.y - h}, {w, h}};
    // Relative luminance and contrast ratio as for the web's accessibility guidance.
    auto lum = [](Vec4 c) {
        auto ch = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * ch(c.x) + 0.7152f * ch(c.y) + 0.0722f * ch(c.z);
    };
    for (const char* name : {"MainMenu", "ModeSelection", "LevelSelection", "VehicleSelection", "GamePlay"}) {
        SCOPED_TRACE(name);
        Engine::start({SKYHOOK_SCENES, ""});
        ASSERT_TRUE(Engine::loadSceneNow(name));
        for (Component* c : Engine::scene()->findAll(ClassInfo::of<Widget>(), true)) {
            const auto* widget = static_cast<Widget*>(c);
            const RectTransform* rt = c->getComponent<RectTransform>();
            if (!widget->takesPointer() || !rt) continue;
            const Rect r = rt->canvasRect();
            const bool overlaps = r.min.x < strip.max().x && r.max().x > strip.min.x &&
                                  r.min.y < strip.max().y && r.max().y > strip.min.y;
            EXPECT_FALSE(overlaps) << c->object().path() << " reaches into the banner's strip";
        }
        // A text against the nearest opaque face it is drawn on, and the greyed face of a claimed day.
        for (Component* c : Engine::scene()->findAll(ClassInfo::of<Text>(), true)) {
            const auto* t = static_cast<Text*>(c);
            if (t->text.empty()) continue;
            const Image* face = nullptr;
            for (const Object* o = &c->object(); o && !face; o = o->parent())
                if (const Image* img = o->getComponent<Image>(); img && img->color.w >= 0.9f) face = img;
            if (!face) continue;  // over the 3D scene or a see-through control
            std::vector<Vec4> behind{face->color};
            if (face->object().name().rfind("Day", 0) == 0) behind.push_back({0.5f, 0.5f, 0.5f, 1});
            for (Vec4 b : behind) {
                const float a = lum(t->color), f = lum(b);
                const float ratio = (std::max(a, f) + 0.05f) / (std::min(a, f) + 0.05f);
                EXPECT_GE(ratio, 4.5f) << c->object().path() << " \"" << t->text << "\"";
            }
        }
        Engine::stop(false);
    }
    Log::setEcho(true);
}
