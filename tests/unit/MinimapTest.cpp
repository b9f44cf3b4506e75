// The minimap: the shown square follows the hero and stays inside the city picture at its edges, marks
// show only while active and inside the square, and an objective off the map is held at its edge.
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/ui/Painter.h"
#include "platform/kits/vehicles/MapMark.h"
#include "platform/kits/vehicles/Minimap.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

using MinimapTest = EngineTest;

namespace {

// One recorded image call: where it went on the canvas, and which part of the picture it showed as
// fractions from 0 to 1.
struct Drawn {
    std::string sprite;
    Rect where, part;
};

// Stands in for a real painter and records what the minimap draws. Images are kept by name and
// circles are counted, since the hero's dot is a circle; the other calls are ignored. Records pile
// up over several paints until images is cleared.
struct ImagePainter : Painter {
    std::vector<Drawn> images;
    int circles = 0;
    void rect(const Rect&, Vec4, float) override {}
    void fan(Vec2, float, float, float, Vec4) override {}
    void circle(Vec2, float, Vec4, float) override { ++circles; }
    void text(const Rect&, std::string_view, float, Vec4, int) override {}
    void beginCanvas(const Canvas&, Vec2) override {}
    void dim(Vec4) override {}
    void image(const Rect& r, std::string_view s, Vec4, const Rect& p) override {
        images.push_back({std::string(s), r, p});
    }
    // Gives the first image with that name, or null if none was drawn. The pointer goes into the
    // vector, so another paint or a clear makes it invalid.
    const Drawn* find(std::string_view s) const {
        for (const Drawn& d : images)
            if (d.sprite == s) return &d;
        return nullptr;
    }
};

// 300 canvas units for a range of 200 world units, so one world unit is 1.5 on the canvas in these
// tests.
const Rect kWidget{{0, 0}, {300, 300}};

}  // namespace

TEST_F(MinimapTest, TheShownSquareFollowsTheHeroAndStaysInsideThePicture) {
    Object* hero = scene().createObject("Hero");
    Minimap* map = scene().createObject("Map")->addComponent<Minimap>();
    map->mapSize = 600, map->range = 200;

    // World x and z become x and y on the map. With a map of 600 the picture spans -300 to 300, so
    // a square of 200 can start no further than 100. A hero at 290 would want 190, gets 100, and
    // is drawn at (290 - 100) * 1.5 = 285.
    struct Case {
        Vec3 hero;
        Vec2 min;       // of the shown world square
        Vec2 onScreen;  // where the hero is drawn
    } cases[] = {
        {{0, 0, 0}, {-100, -100}, {150, 150}},
        {{50, 5, -20}, {-50, -120}, {150, 150}},
        {{290, 0, 0}, {100, -100}, {285, 150}},         // at the east rim the square stops, he moves right
        {{-400, 0, -400}, {-300, -300}, {-150, -150}},  // outside the city: the corner (he is drawn at it)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero.x);
        hero->setPosition(c.hero);
        map->follow = Handle<Object>(hero);
        const Rect s = map->shown();
        EXPECT_FLOAT_EQ(s.min.x, c.min.x);
        EXPECT_FLOAT_EQ(s.min.y, c.min.y);
        EXPECT_FLOAT_EQ(s.size.x, 200);
        const Vec2 at = map->toCanvas(hero->position(), kWidget);
        EXPECT_NEAR(at.x, c.onScreen.x, 1e-3);
        EXPECT_NEAR(at.y, c.onScreen.y, 1e-3);
        ImagePainter p;
        map->paint(p, kWidget, 1);
        const Drawn* picture = p.find("Minimap");
        ASSERT_NE(picture, nullptr);
        // World to picture fraction: a square starting at -100 begins (−100 + 300) / 600 = 1/3
        // into the picture and covers 200 / 600 of it.
        EXPECT_NEAR(picture->part.min.x, (c.min.x + 300) / 600, 1e-5);
        EXPECT_NEAR(picture->part.size.x, 1 / 3.f, 1e-5);
        EXPECT_GE(p.circles, 1) << "the hero is drawn";
    }
    map->follow = {};
    EXPECT_FLOAT_EQ(map->shown().size.x, 600) << "nobody to follow: the whole city";
}

// Paints twice with the same painter, flipping the state of the marks in between, so that showing
// and hiding are both seen for one object.
TEST_F(MinimapTest, MarksShowWhileActiveAndInsideAndTheObjectiveKeepsToTheEdge) {
    Object* hero = scene().createObject("Hero");
    Minimap* map = scene().createObject("Map")->addComponent<Minimap>();
    map->follow = Handle<Object>(hero);
    map->mapSize = 600, map->range = 200;

    Object* near = scene().createObject("Taxi");
    near->setPosition({50, 0, 50});
    near->addComponent<MapMark>()->sprite = "Near";
    Object* far = scene().createObject("Bus");
    far->setPosition({250, 0, 0});
    far->addComponent<MapMark>()->sprite = "Far";
    Object* parked = scene().createObject("Hidden");
    parked->addComponent<MapMark>()->sprite = "Hidden";
    parked->setActive(false);

    Object* goal = scene().createObject("Goal");
    goal->setPosition({0, 0, -250});  // south, off the shown square
    map->objective = Handle<Object>(goal);

    ImagePainter p;
    map->paint(p, kWidget, 1);
    ASSERT_NE(p.find("Near"), nullptr);
    // Taxi at 50 lies 150 from the square's left side at -100, and 150 * 1.5 = 225.
    EXPECT_NEAR(p.find("Near")->where.centre().x, 225, 1e-3);
    EXPECT_EQ(p.find("Far"), nullptr) << "outside the square";
    EXPECT_EQ(p.find("Hidden"), nullptr) << "an inactive car's icon";
    const Drawn* pin = p.find("MapMission");
    ASSERT_NE(pin, nullptr);
    EXPECT_NEAR(pin->where.centre().x, 150, 1e-3);
    // Canvas y grows to the north here, so the bottom edge is y = 0, while x stays in the middle
    // because the goal is due south.
    EXPECT_NEAR(pin->where.min.y, 0, 1e-3) << "held at the bottom edge, pointing south";

    parked->setActive(true);
    // Switches off just the component; its object stays active, unlike the parked car, which was
    // hidden as a whole.
    near->getComponent<MapMark>()->setEnabled(false);
    map->objective = {};
    // Without this, the images of the first paint would still be found.
    p.images.clear();
    map->paint(p, kWidget, 1);
    EXPECT_NE(p.find("Hidden"), nullptr);
    EXPECT_EQ(p.find("Near"), nullptr);
    EXPECT_EQ(p.find("MapMission"), nullptr);
}
