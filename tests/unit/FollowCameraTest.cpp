// FollowCamera: behind the hero from the start and after a jump across the map, turned by look input
// within its pitch limits, and pulled in by a wall between it and the hero.
#include "platform/kits/character/FollowCamera.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/ui/Slider.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Places a hero at (0, 1, 0) facing +x and a camera 4 units behind him, then runs one frame so
// that the camera has taken its first position. Each test changes one thing, such as the hero's
// place, the pointer, a wall, the slider or the camera's own transform, and runs a frame before it
// reads the view. With no shoulder offset and a level start pitch, the expected positions can be
// worked out by hand.
class FollowCameraTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene* s = Engine::scene();
        hero = s->createObject("Hero");
        hero->setLayer(8);
        hero->setPosition({0, 1, 0});
        hero->setEulerAngles({0, 90, 0});  // facing +x
        hero->addComponent<CapsuleCollider>();
        Object* camObj = s->createObject("Cam");
        cam = camObj->addComponent<FollowCamera>();
        cam->target = hero;
        cam->shoulder = 0;
        cam->startPitch = 0;
        cam->distance = 4;
        Engine::frame(1 / 60.0);
    }
    void TearDown() override {
        // Pointer input is not part of the scene, so it is cleared here to keep one test's drag
        // from turning the camera of the next.
        Input::reset();
        EngineTest::TearDown();
    }
    Vec3 camPos() const { return cam->object().position(); }
    Object* hero = nullptr;
    FollowCamera* cam = nullptr;
};

}  // namespace

TEST_F(FollowCameraTest, StartsBehindTheHeroAndAgainAfterHeJumpsAcrossTheMap) {
    EXPECT_NEAR(cam->yaw, 90, 1e-3);
    const Vec3 pivot = hero->position() + Vec3(0, cam->pivotHeight, 0);
    // He faces +x, so behind him is 4 units along -x from the pivot above his position.
    EXPECT_NEAR(distance(camPos(), pivot + Vec3(-4, 0, 0)), 0, 1e-3);
    EXPECT_NEAR(glm::dot(cam->object().forward(), Vec3(1, 0, 0)), 1, 1e-4) << "looking where he looks";
    // A respawn far away, facing -z.
    hero->setPosition({200, 1, 50});
    hero->setEulerAngles({0, 180, 0});
    // A pitch away from the start value shows that the jump resets it to startPitch, which is 0
    // here.
    cam->pitch = 40;
    Engine::frame(1 / 60.0);
    EXPECT_NEAR(cam->yaw, 180, 1e-3);
    EXPECT_NEAR(cam->pitch, 0, 1e-3);
    // Facing -z puts the camera on the +z side: 50 + 4 = 54.
    EXPECT_NEAR(distance(camPos(), Vec3(200, 1 + cam->pivotHeight, 54)), 0, 1e-3);
    // A walk is followed without turning the view.
    hero->setPosition({201, 1, 50});
    hero->setEulerAngles({0, 90, 0});
    Engine::frame(1 / 60.0);
    // One unit in a frame counts as a walk, so the yaw stays at 180 although the hero himself has
    // turned to 90.
    EXPECT_NEAR(cam->yaw, 180, 1e-3);
}

TEST_F(FollowCameraTest, LookInputTurnsItWithinThePitchLimits) {
    struct Case {
        Vec2 look;
        float yaw, pitch;
    } cases[] = {
        {{10, 0}, 110, 0},   // drag right: yaw on (2 degrees a unit)
        {{0, -5}, 110, 10},  // drag down: looks down
        {{0, -500}, 110, 70},
        {{0, 500}, 110, -40},
    };
    // The rows build on each other, so their order matters. Yaw goes from 90 to 90 + 10 * 2 = 110
    // and stays there; pitch goes to 5 * 2 = 10, then would pass 1000 but stops at 70, and the
    // drag back stops at -40.
    for (const Case& c : cases) {
        Input::movePointer(c.look);
        Engine::frame(1 / 60.0);
        EXPECT_NEAR(cam->yaw, c.yaw, 1e-3);
        EXPECT_NEAR(cam->pitch, c.pitch, 1e-3);
    }
}

TEST_F(FollowCameraTest, AWallBetweenPullsItInAndTheHerosOwnLayerNever) {
    Engine::frame(1 / 60.0);
    EXPECT_NEAR(cam->shownDistance(), 4, 1e-4) << "his own capsule is no wall";
    Object* wall = Engine::scene()->createObject("Wall");
    wall->setPosition({-2.5f, 2, 0});
    wall->addComponent<BoxCollider>()->setSize({1, 4, 4});
    Engine::frame(1 / 60.0);
    // The wall is 1 thick around x = -2.5, so its near face is at x = -2, two units from the hero.
    // The camera has to come closer than that.
    EXPECT_LT(cam->shownDistance(), 2);
    EXPECT_GT(camPos().x, -2) << "in front of the wall";
    wall->setActive(false);
    Engine::frame(1 / 60.0);
    // With the wall gone a single frame brings back the full distance.
    EXPECT_NEAR(cam->shownDistance(), 4, 1e-4);
}

TEST_F(FollowCameraTest, DistanceComesFromItsSlider) {
    Object* o = Engine::scene()->createObject("Slider");
    Slider* s = o->addComponent<Slider>();
    // The limits go in before the value, so that 7 lies within them when it is set.
    s->setMinValue(1);
    s->setMaxValue(10);
    s->setValue(7);
    cam->distanceSlider = o;
    cam->takeDistanceFromSlider();
    EXPECT_EQ(cam->distance, 7);
    Engine::frame(1 / 60.0);
    EXPECT_NEAR(cam->shownDistance(), 7, 1e-4);
}

TEST_F(FollowCameraTest, AimedByOthersItKeepsThatViewFromBehindTheHero) {
    Object& c = cam->object();
    // Here the test moves and turns the camera's object directly, leaving yaw and pitch alone; the
    // next frame has to take both from the new direction.
    c.setPosition({10, 5, 10});
    c.lookAt(Vec3(10, 5, 10) + Vec3(0, -0.5f, 1));  // along +z, looking down about 26.6 degrees
    Engine::frame(1 / 60.0);
    EXPECT_NEAR(cam->yaw, 0, 1e-2);
    // The direction falls 0.5 for each unit forward, and atan(0.5) is 26.565 degrees.
    EXPECT_NEAR(cam->pitch, 26.565f, 1e-2);
    EXPECT_NEAR(glm::dot(c.forward(), glm::normalize(Vec3(0, -0.5f, 1))), 1, 1e-4);
    // The point it was put at is nearly 15 units from him, so a distance below 5 shows that the
    // direction was kept and the position was not.
    EXPECT_LT(distance(c.position(), hero->position()), 5.f) << "back behind the hero";
}
