// Layout: a RectTransform's rectangle from its anchors, pivot, position and size, through nested parents up
// to the canvas; the canvas's scale and conversions between window pixels and canvas units.
#include "platform/engine/core/Engine.h"
#include "platform/engine/ui/Canvas.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

using UiLayoutTest = EngineTest;

namespace {

// Compares rectangles field by field with float tolerance, for tests that work out layout by hand.
// The first test checks a single rectangle inside a given parent, the second chains parents up to
// the canvas, and the last covers the canvas's scale and its conversion to and from window pixels.
// Rectangles are a minimum corner and a size, with y growing upwards in canvas units.
void expectRect(const Rect& got, const Rect& want) {
    EXPECT_FLOAT_EQ(got.min.x, want.min.x);
    EXPECT_FLOAT_EQ(got.min.y, want.min.y);
    EXPECT_FLOAT_EQ(got.size.x, want.size.x);
    EXPECT_FLOAT_EQ(got.size.y, want.size.y);
}

}  // namespace

TEST_F(UiLayoutTest, RectInParentFollowsAnchorsPivotAndSize) {
    auto* rt = Engine::scene()->createObject("W")->addComponent<RectTransform>();
    // The parent is off the origin, so a result that forgot its corner would be wrong. Centred in
    // x: the anchor is at 100 + 0.5 * 1000 = 600, and the pivot takes off half of 200, giving 500.
    const Rect parent{{100, 50}, {1000, 500}};
    struct Case {
        const char* name;
        Vec2 aMin, aMax, pivot, pos, size;
        Rect want;
    } cases[] = {
        {"centred, fixed size",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {200, 100},
         {{500, 250}, {200, 100}}},
        {"centred, moved",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {30, -20},
         {200, 100},
         {{530, 230}, {200, 100}}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {{890, 440}, {200, 100}}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {200, 100}, {{110, 60}, {200, 100}}},
        {"stretched with a margin", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}, {{120, 70}, {960, 460}}},
        {"bottom band", {0, 0}, {1, 0}, {.5f, 0}, {0, 20}, {0, 80}, {{100, 70}, {1000, 80}}},
    };
    // One RectTransform serves all the cases, so each sets all five values and nothing carries
    // over. Where the anchors differ, size is added to the span between them: -40 on a width of
    // 1000 gives 960.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt->anchorMin = c.aMin;
        rt->anchorMax = c.aMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.pos;
        rt->size = c.size;
        expectRect(rt->rectIn(parent), c.want);
    }
}

TEST_F(UiLayoutTest, CanvasRectGoesThroughEveryParentUpToTheCanvas) {
    Scene& s = *Engine::scene();
    Object* canvas = s.createObject("Canvas");
    canvas->addComponent<Canvas>();
    Object* panel = s.createObject("Panel", canvas);
    auto* prt = panel->addComponent<RectTransform>();
    prt->anchorMin = {0, 0};
    prt->anchorMax = {0.5f, 1};
    prt->size = {0, 0};                              // the left half
    Object* group = s.createObject("Group", panel);  // no RectTransform: passes the panel's through
    auto* wrt = s.createObject("Widget", group)->addComponent<RectTransform>();
    wrt->anchorMin = wrt->anchorMax = {1, 0};
    wrt->pivot = {1, 0};
    wrt->size = {100, 50};

    expectRect(prt->canvasRect(), {{0, 0}, {960, 1080}});
    // The panel ends at x = 960, and anchor and pivot both sit on the right edge, so the widget
    // starts at 960 - 100 = 860.
    expectRect(wrt->canvasRect(), {{860, 0}, {100, 50}});
    expectRect(wrt->canvasRect({1000, 500}), {{400, 0}, {100, 50}});  // at another canvas size
}

TEST_F(UiLayoutTest, CanvasScalesToTheWindowAndConvertsPoints) {
    Canvas* c = Engine::scene()->createObject("Canvas")->addComponent<Canvas>();
    EXPECT_EQ(c->referenceResolution, Vec2(1920, 1080));
    EXPECT_FLOAT_EQ(c->scaleFor({1920, 1080}), 1);
    EXPECT_FLOAT_EQ(c->scaleFor({960, 540}), 0.5f);
    // The width ratio is 2 and the height ratio 1; an even blend is their geometric mean, the
    // square root of 2 * 1.
    EXPECT_FLOAT_EQ(c->scaleFor({3840, 1080}), std::sqrt(2.f)) << "wider: blended by width and height";
    // At 1 only the height counts, so the scale is 1080 / 1080 and the canvas becomes as wide as
    // the window.
    c->match = 1;
    EXPECT_FLOAT_EQ(c->scaleFor({3840, 1080}), 1);
    EXPECT_EQ(c->sizeFor({3840, 1080}), Vec2(3840, 1080));

    c->match = 0.5f;
    const Vec2 window{960, 540};
    EXPECT_EQ(c->screenToCanvas({0, 0}, window), Vec2(0, 1080)) << "top-left pixel: top of the canvas";
    EXPECT_EQ(c->screenToCanvas({960, 540}, window), Vec2(1920, 0));
    // The scale is 0.5, giving (240, 135) from the bottom; window y runs downwards, so 540 - 135 =
    // 405.
    EXPECT_EQ(c->canvasToScreen({480, 270}, window), Vec2(240, 405));
}
