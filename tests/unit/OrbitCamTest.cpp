// OrbitCam: dragged by the pointer with inertia, pitch held inside its limits, yaw free, the helicopter
// turned with it.
#include "game/hero/OrbitCam.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Time.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Puts a camera, its target and a helicopter in the test scene. The pointer is state outside the
// scene, so TearDown resets it, or a held pointer could carry over into the next test.
class OrbitCamTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene* s = Engine::scene();
        target = s->createObject("Target");
        target->setPosition({10, 2, -5});
        heli = s->createObject("Heli");
        Object* camObj = s->createObject("Cam");
        // Set before OrbitCam is added, so that the component finds these angles when it starts
        // and takes them over as pitch -10 and yaw 30.
        camObj->setEulerAngles({-10, 30, 0});  // tilted up a little
        cam = camObj->addComponent<OrbitCam>();
        cam->target = target;
        cam->heli = heli;
    }
    void TearDown() override {
        Input::reset();
        EngineTest::TearDown();
    }
    void drag(Vec2 delta, int frames) {
        Input::setPointer(true);
        for (int i = 0; i < frames; ++i) {
            // The move comes before the frame that should see it. The release after the loop has
            // no frame of its own, so the next frame a test runs is the first to find the pointer
            // up.
            Input::movePointer(delta);
            Engine::frame(1 / 60.0);
        }
        Input::setPointer(false);
    }
    Object* target = nullptr;
    Object* heli = nullptr;
    OrbitCam* cam = nullptr;
};

}  // namespace

TEST(OrbitCamClampAngle, WrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, want;
    };
    // At most one turn is added or taken away before the clamp: -370 becomes -10, but -730 becomes
    // -370 and 725 becomes 365. Exactly 360 or -360 stays as it is, so only angles beyond a full
    // turn are wrapped.
    const Case cases[] = {
        {30, -20, 80, 30},       {-30, -20, 80, -20},   {100, -20, 80, 80},
        {-370, -20, 80, -10},    {370, -20, 80, 10},    {-730, -1e4f, 1e4f, -370},
        {725, -1e4f, 1e4f, 365}, {360, -400, 400, 360}, {-360, -400, 400, -360},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(OrbitCam::ClampAngle(c.angle, c.min, c.max), c.want) << c.angle;
}

TEST_F(OrbitCamTest, StartsFromItsOwnAnglesAndOrbitsAtItsDistance) {
    Engine::frame(1 / 60.0);
    EXPECT_NEAR(cam->rotationYAxis, 30, 1e-3);
    EXPECT_NEAR(cam->rotationXAxis, -10, 1e-3) << "a camera looking up starts looking up";
    const Quat q = eulerToQuat({-10, 30, 0});
    // The camera sits 5 units behind the target along its own view direction, so the place follows
    // from the rotation alone.
    EXPECT_NEAR(distance(cam->object().position(), target->position() + q * Vec3(0, 0, -5)), 0, 1e-3);
    EXPECT_NEAR(angle(heli->rotation(), q), 0, 0.05f) << "the helicopter turns with the camera";
}

TEST_F(OrbitCamTest, PitchStaysInsideItsLimitsWhileYawGoesRoundFreely) {
    Engine::frame(1 / 60.0);
    float lo = 1e9f, hi = -1e9f;
    // Like drag(), but it notes the pitch after every frame, so a swing past a limit that is
    // corrected a frame later would still show in lo or hi.
    auto watch = [&](Vec2 d, int frames) {
        Input::setPointer(true);
        for (int i = 0; i < frames; ++i) {
            Input::movePointer(d);
            Engine::frame(1 / 60.0);
            lo = std::min(lo, cam->rotationXAxis);
            hi = std::max(hi, cam->rotationXAxis);
        }
        Input::setPointer(false);
    };
    watch({0, 3}, 30);  // drag up: pitch falls to the lower limit
    EXPECT_FLOAT_EQ(cam->rotationXAxis, -20);
    watch({0, -3}, 30);  // drag down: up to the upper one
    EXPECT_FLOAT_EQ(cam->rotationXAxis, 80);
    EXPECT_GE(lo, -20);
    EXPECT_LE(hi, 80);
    watch({2, 0}, 20);
    // More than two full turns past the 30 degrees it started from.
    EXPECT_GT(cam->rotationYAxis, 30 + 720) << "yaw is not wrapped or clamped";
    const Vec3 offset = cam->object().position() - target->position();
    EXPECT_NEAR(glm::length(offset), 5, 1e-3);
}

TEST_F(OrbitCamTest, CoastsToAStopAfterTheDragAndOnlyTheHeldPointerDrags) {
    Engine::frame(1 / 60.0);
    Input::movePointer({5, 0});  // not held: no effect
    Engine::frame(1 / 60.0);
    EXPECT_FLOAT_EQ(cam->velocityX, 0);
    drag({0.1f, 0}, 1);
    // The frame of the drag added 120 x 0.1 and then lost the fraction (1/60) x 2.
    EXPECT_NEAR(cam->velocityX, 12 * (1 - 2 / 60.0f), 1e-3);
    const float yaw = cam->rotationYAxis;
    float v = cam->velocityX;
    for (int i = 0; i < 300; ++i) Engine::frame(1 / 60.0);
    // Repeats the loss by hand, a factor of about 0.967 per frame; 300 frames bring 11.6 down to
    // about 0.0004.
    for (int i = 0; i < 300; ++i) v *= 1 - 2 / 60.0f;
    EXPECT_NEAR(cam->velocityX, v, 1e-4);
    EXPECT_LT(cam->velocityX, 0.01f);
    EXPECT_GT(cam->rotationYAxis, yaw + 100) << "it coasted on after the release";
}

TEST_F(OrbitCamTest, HoldsStillWhileThePauseStopsTime) {
    Engine::frame(1 / 60.0);
    drag({0.5f, 0}, 1);  // let go while it still turns fast
    // 120 x 0.5 gives 60, and the loss of one frame leaves 58.
    ASSERT_GT(cam->velocityX, 50);
    Time::setTimeScale(0);
    const float yaw = cam->rotationYAxis;
    // Dragging while time stands still must not turn the camera either, neither now nor in the 50
    // frames after the release.
    drag({1, 1}, 10);
    for (int i = 0; i < 50; ++i) Engine::frame(1 / 60.0);
    EXPECT_FLOAT_EQ(cam->rotationYAxis, yaw) << "no spinning through the pause";
    target->setPosition({0, 0, 0});
    Engine::frame(1 / 60.0);
    // The target is at the origin now, so the length of the camera's position is its distance from
    // the target.
    EXPECT_NEAR(glm::length(cam->object().position()), 5, 1e-3) << "still following its target";
    Time::setTimeScale(1);
    Engine::frame(1 / 60.0);
    // A single frame is enough to show that the speed from before the pause was kept.
    EXPECT_GT(cam->rotationYAxis, yaw) << "coasting on after it";
}
