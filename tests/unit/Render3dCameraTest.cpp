// Cameras: which one is main, screen and viewport mapping, rays, and what counts as visible.
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/render3d/Camera.h"
#include "platform/engine/render3d/MeshRenderer.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

class Render3dCameraTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Engine::scene();
    }
    Camera* camera(const char* tag = "Untagged", float depth = 0) {
        Object* o = scene->createObject("Cam");
        o->setTag(tag);
        auto* c = o->addComponent<Camera>();
        c->depth = depth;
        return c;
    }
    MeshRenderer* box(Vec3 at) {
        Object* o = scene->createObject("Box");
        o->setPosition(at);
        return o->addComponent<MeshRenderer>();
    }
    Scene* scene = nullptr;
};

// Compares by distance, so one tolerance covers x, y and depth together, whether they are in
// pixels, viewport shares or world units.
void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_LT(glm::distance(a, b), tol) << a.x << "," << a.y << "," << a.z;
}

}  // namespace

TEST_F(Render3dCameraTest, MainIsTheDeepestEnabledMainCameraElseTheDeepestEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = camera("Untagged", 5);
    EXPECT_EQ(Camera::main(), plain);
    Camera* low = camera("MainCamera", -1);
    Camera* high = camera("MainCamera", 2);
    EXPECT_EQ(Camera::main(), high) << "tagged beats a deeper untagged one";
    high->setEnabled(false);
    EXPECT_EQ(Camera::main(), low);
    // Switching off the whole object rules a camera out just as disabling the component does.
    low->object().setActive(false);
    EXPECT_EQ(Camera::main(), plain);
    // Has the same depth as plain but is created later, so it becomes main only once plain is
    // gone.
    Camera* tie = camera("Untagged", 5);
    EXPECT_EQ(Camera::main(), plain) << "ties go to the first enabled";
    plain->object().destroy();
    Engine::frame();
    EXPECT_EQ(Camera::main(), tie);
}

TEST_F(Render3dCameraTest, PointStraightAheadIsTheScreenCentreAndMappingsRoundTrip) {
    Camera* cam = camera();
    cam->object().setPosition(Vec3(3, 4, 5));
    cam->object().setEulerAngles(Vec3(20, 135, 0));
    const Vec3 ahead = cam->object().position() + cam->object().forward() * 12.f;
    // The screen is 1920 by 1080, which puts its centre at 960, 540; z is the distance ahead of
    // the camera.
    expectNear(cam->worldToScreenPoint(ahead), Vec3(960, 540, 12));
    expectNear(cam->worldToViewportPoint(ahead), Vec3(0.5f, 0.5f, 12));

    // The top edge of a 60 degree view at distance d is d * tan(30) above the centre.
    const Vec3 top = ahead + cam->object().up() * (12.f * std::tan(30.f * kDeg2Rad));
    expectNear(cam->worldToViewportPoint(top), Vec3(0.5f, 1, 12));

    // Two opposite corners and an inner point, at different depths. The error is in pixels here,
    // so the tolerance is wider.
    for (Vec3 s : {Vec3(0, 0, 1), Vec3(1920, 1080, 50), Vec3(300, 900, 7)})
        expectNear(cam->worldToScreenPoint(cam->screenToWorldPoint(s)), s, 1e-2f);

    Ray centre = cam->screenPointToRay(Vec3(960, 540, 0));
    expectNear(centre.direction, cam->object().forward());
    // The ray starts on the near plane, not at the camera's own position.
    expectNear(centre.origin, cam->object().position() + cam->object().forward() * cam->nearClip);
    // Follows the corner ray for 40 units and projects the point back. Depth is not compared,
    // because a slanted ray gains less than 40 of it.
    const Vec3 corner = cam->worldToViewportPoint(cam->viewportPointToRay(Vec3(1, 1, 0)).point(40));
    EXPECT_NEAR(corner.x, 1.f, 1e-4f) << "a ray under a point stays under it";
    EXPECT_NEAR(corner.y, 1.f, 1e-4f);

    cam->orthographic = true;
    // The view is 5 high from its centre and 5 * 16 / 9 = 8.89 wide, so 5 units to the right gives
    // 0.5 + 0.28 = 0.78.
    expectNear(cam->worldToViewportPoint(cam->object().position() + cam->object().right() * 5.f),
               Vec3(0.5f + 0.5f * 5 / (5 * 16.f / 9), 0.5f, 0));
    // Orthographic rays are parallel, so a point off the centre still looks straight along
    // forward.
    expectNear(cam->viewportPointToRay(Vec3(0.2f, 0.7f, 0)).direction, cam->object().forward());
}

TEST_F(Render3dCameraTest, VisibleInFrontButNotBehindBesideOrBeyond) {
    Camera* cam = camera();
    cam->farClip = 100;
    struct Case {
        Vec3 at;
        bool visible;
    };
    // The boxes are one unit wide and the view at distance 10 reaches 5.77 up. A box at y 6 starts
    // at 5.5 and shows; one at y 9 starts at 8.5 and does not. With the far plane at 100, a box at
    // z 100.4 still has its front face at 99.9, while one at 101 starts at 100.5.
    for (Case c : {Case{{0, 0, 10}, true}, Case{{0, 0, -10}, false}, Case{{30, 0, 10}, false},
                   Case{{0, 9, 10}, false}, Case{{0, 6, 10}, true}, Case{{0, 0, 100.4f}, true},
                   Case{{0, 0, 101}, false}, Case{{0, 0, 0.5f}, true}, Case{{0, 0, -0.3f}, false}}) {
        MeshRenderer* r = box(c.at);
        EXPECT_EQ(r->isVisible(), c.visible) << c.at.x << "," << c.at.y << "," << c.at.z;
        r->object().destroy();
    }
    MeshRenderer* r = box({0, 0, 10});
    r->setEnabled(false);
    EXPECT_FALSE(r->isVisible()) << "a disabled renderer is not seen";
    r->setEnabled(true);
    r->object().setLayer(4);
    // Clears only the bit of layer 4; the -1 further down sets all bits again.
    cam->cullingMask = ~(1 << 4);
    EXPECT_FALSE(r->isVisible()) << "a layer the camera leaves out";
    cam->cullingMask = -1;
    Camera* back = camera();
    back->object().setEulerAngles(Vec3(0, 180, 0));
    MeshRenderer* behind = box({0, 0, -10});
    EXPECT_TRUE(behind->isVisible()) << "any camera will do";
    cam->setEnabled(false);
    // The second camera is still enabled but looks the other way, so it cannot keep this box
    // visible.
    EXPECT_FALSE(r->isVisible());
    back->setEnabled(false);
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FALSE(r->isVisible()) << "no enabled camera sees nothing";
}
