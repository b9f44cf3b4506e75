// What a camera's frame draws: culled to its view and layers, batched by shape and level of detail, opaque
// front to back then transparent back to front.
#include <functional>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/render3d/Camera.h"
#include "platform/engine/render3d/MeshRenderer.h"
#include "platform/engine/render3d/RenderQueue.h"
#include "platform/engine/render3d/ShapeMesh.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Sets up small scenes of mesh renderers before one camera and checks the instances and batches
// that the render queue makes of them. shape() adds a renderer to the scene, build() refills the
// fixture's one queue from the scene as it stands, and depths() reads that queue back as z
// positions. A change to the scene shows in the queue after the next build(), so tests build again
// before they look. The scene and cam pointers lead into the engine's current scene, and a test
// that replaces the scene must set both again.
class Render3dQueueTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Engine::scene();
        cam = scene->createObject("Cam")->addComponent<Camera>();  // at the origin, looking along +z
    }
    MeshRenderer* shape(Primitive p, Vec3 at, Vec4 color = Vec4(1), Vec3 scale = Vec3(1)) {
        Object* o = scene->createObject("Shape");
        o->setPosition(at);
        o->setLocalScale(scale);
        auto* r = o->addComponent<MeshRenderer>();
        r->shape = p;
        r->setColor(color);
        return r;
    }
    const RenderQueue& build() {
        queue.build(*scene, RenderQueue::View::of(*cam, {1280, 720}));
        return queue;
    }
    // The instances' z positions, batch by batch.
    std::vector<std::vector<float>> depths() {
        std::vector<std::vector<float>> out;
        for (const DrawBatch& b : queue.batches()) {
            out.emplace_back();
            // A batch is the run of instances from first up to first + count. Column 3 of the
            // model matrix is the translation, so its z is the depth ahead of the camera at the
            // origin.
            for (int i = b.first; i < b.first + b.count; ++i)
                out.back().push_back(queue.instances()[i].model[3].z);
        }
        return out;
    }
    Scene* scene = nullptr;
    Camera* cam = nullptr;
    RenderQueue queue;
};

}  // namespace

TEST_F(Render3dQueueTest, KeepsWhatTheCameraCanSeeAndNothingElse) {
    const struct {
        const char* what;
        Vec3 at;
        Vec3 scale;
        bool kept;
    } cases[] = {
        {"ahead", {0, 0, 10}, Vec3(1), true},
        {"behind", {0, 0, -10}, Vec3(1), false},
        {"beside, out of the view", {-40, 0, 10}, Vec3(1), false},
        {"just past the left edge, but its sphere reaches in", {-9.5f, 0, 10}, Vec3(1), true},
        {"above the view", {0, 30, 10}, Vec3(1), false},
        {"beyond the far plane", {0, 0, 1200}, Vec3(1), false},
        {"a speck: a centimetre 900 units away", {0, 0, 900}, Vec3(0.01f), false},
        {"small but more than a pixel", {0, 0, 900}, Vec3(2), true},
        {"behind but large enough to reach the view", {0, 0, -5}, Vec3(30), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderer* r = shape(Primitive::Box, c.at, Vec4(1), c.scale);
        EXPECT_EQ(build().instances().size(), c.kept ? 1u : 0u);
        EXPECT_EQ(queue.culled(), c.kept ? 0 : 1);
        // The renderer is gone once a frame has run. The next case needs that empty scene, because
        // it expects a count of exactly one or none.
        r->object().destroy();
        Engine::frame();
        EXPECT_TRUE(build().instances().empty()) << "a destroyed renderer leaves the queue";
    }

    // All three boxes stand where the "ahead" case was kept, so only the three switches can
    // account for an empty queue.
    MeshRenderer* off = shape(Primitive::Box, {0, 0, 10});
    off->setEnabled(false);
    MeshRenderer* hidden = shape(Primitive::Box, {0, 0, 10});
    hidden->object().setActive(false);
    MeshRenderer* masked = shape(Primitive::Box, {0, 0, 10});
    masked->object().setLayer(5);
    cam->cullingMask = ~(1 << 5);
    EXPECT_TRUE(build().instances().empty()) << "disabled, inactive and unseen layers are not drawn";
    off->setEnabled(true);
    hidden->object().setActive(true);
    // -1 has every bit set, so layer 5 is seen again. The masked box stays on its layer and is the
    // third instance.
    cam->cullingMask = -1;
    EXPECT_EQ(build().instances().size(), 3u);
}

TEST_F(Render3dQueueTest, OpaqueBatchesFrontToBackThenTransparentBackToFront) {
    // The shapes are made out of depth order, so creation order cannot pass for sorting.
    shape(Primitive::Box, {0, 0, 30});
    shape(Primitive::Box, {0, 0, 10});
    shape(Primitive::Sphere, {0, 0, 6});
    shape(Primitive::Box, {0, 0, 20});
    shape(Primitive::Sphere, {1, 0, 8}, {1, 0, 0, 0.5f});
    shape(Primitive::Box, {-1, 0, 15}, {0, 1, 0, 0.5f});
    shape(Primitive::Box, {0, 0, 12}, Vec4(1), {-1, 1, 1});  // mirrored: a batch of its own

    build();
    // Opaque batches go by their nearest instance: 6, 10, 12. The box at 30 is thus drawn before
    // the mirrored one at 12, because it shares the batch that starts at 10. The two half-clear
    // shapes follow, farthest first: 15, then 8.
    const std::vector<std::vector<float>> want = {{6}, {10, 20, 30}, {12}, {15}, {8}};
    EXPECT_EQ(depths(), want);
    const auto& b = queue.batches();
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[0].shape, Primitive::Sphere);
    EXPECT_TRUE(b[2].mirrored);
    EXPECT_FALSE(b[1].mirrored || b[1].transparent);
    EXPECT_TRUE(b[3].transparent && b[4].transparent);
    // Green marks the transparent box at 15; the sphere at 8 is red. The color is found through
    // the batch's first index, so this also checks that batches point at the right instances.
    EXPECT_EQ(queue.instances()[b[3].first].color, Vec4(0, 1, 0, 0.5f));
}

TEST_F(Render3dQueueTest, FarRoundShapesTakeCoarserLevels) {
    // The capsule steps through levels 0, 1 and 2 as it moves from 5 to 30 to 100 units. The box
    // has a single level and stays at 0 even at 100.
    const struct {
        Primitive shape;
        float distance;
        int level;
    } cases[] = {
        {Primitive::Capsule, 5, 0},   {Primitive::Capsule, 30, 1}, {Primitive::Capsule, 100, 2},
        {Primitive::Sphere, 0.2f, 0}, {Primitive::Sphere, 60, 2},  {Primitive::Box, 100, 0},
        {Primitive(17), 100, 0},  // an unknown shape from a file: the box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.shape)) + " at " + std::to_string(c.distance));
        MeshRenderer* r = shape(c.shape, {0, 0, c.distance});
        ASSERT_EQ(build().batches().size(), 1u);
        EXPECT_EQ(queue.batches()[0].level, c.level);
        EXPECT_EQ(queue.batches()[0].shape, int(c.shape) < ShapeMesh::kShapes ? c.shape : Primitive::Box);
        // Disabling takes this shape out of the next build, which must again give exactly one
        // batch.
        r->setEnabled(false);
    }
}

TEST_F(Render3dQueueTest, AKilledScenesRenderersAreDroppedFromTheList) {
    for (int i = 0; i < 3; ++i) shape(Primitive::Box, {0, 0, 10});
    Engine::stop(false);  // as a killed process: no onDisable, the objects just go
    Engine::start({});
    Engine::setScene(std::make_unique<Scene>("next"));
    // The fixture's pointers still lead into the stopped engine's scene, so both are set anew
    // before shape() and build() use them.
    scene = Engine::scene();
    cam = scene->createObject("Cam")->addComponent<Camera>();
    shape(Primitive::Sphere, {0, 0, 10});
    EXPECT_EQ(build().instances().size(), 1u);
    EXPECT_EQ(Renderer::enabledList().items().size(), 1u) << "the dead entries were pruned";
}

TEST_F(Render3dQueueTest, KeptMatricesFollowEveryMoveUpTheParentChain) {
    Object* root = scene->createObject("Root");
    Object* arm = scene->createObject("Arm", root);
    Object* other = scene->createObject("Other");
    other->setPosition({3, 0, 0});
    MeshRenderer* r = shape(Primitive::Box, {0, 0, 10});
    r->object().setParent(arm);
    // The steps add up: each starts from where the one before left the objects, so their order
    // matters and a new step changes the places expected after it.
    const struct {
        const char* what;
        std::function<void()> move;
        Vec3 at;
        bool mirrored;
    } steps[] = {
        {"as placed", [] {}, {0, 0, 10}, false},
        {"the root moves",
         [&] {
             root->setPosition({1, 0, 0});
         },
         {1, 0, 10},
         false},
        {"the middle turns",
         [&] {
             // The shape lies on the arm's z axis, so this turn leaves its place alone and changes
             // only its rotation.
             arm->setLocalRotation(eulerToQuat({0, 0, 90}));
         },
         {1, 0, 10},
         false},
        {"its own object moves",
         [&] {
             // Under the arm's 90 degree turn, local +y points along world -x: the root's x of 1
             // less 1 gives 0.
             r->object().setLocalPosition({0, 1, 10});
         },
         {0, 0, 10},
         false},
        {"reparented, world place kept", [&] { r->object().setParent(other); }, {0, 0, 10}, false},
        {"the new parent moves",
         [&] {
             other->setPosition({3, 2, 0});
         },
         {0, 2, 10},
         false},
        {"the new parent mirrors",
         [&] {
             // The shape sits at local x -3 under a parent at x 3. Mirroring makes that +3, so it
             // lands at 6.
             other->setLocalScale({-1, 1, 1});
         },
         {6, 2, 10},
         true},
        {"nothing moves", [] {}, {6, 2, 10}, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.move();
        build();
        ASSERT_EQ(queue.instances().size(), 1u);
        const glm::mat4& m = queue.instances()[0].model;
        const glm::mat4 truth = r->object().localToWorld();
        EXPECT_NEAR(glm::distance(Vec3(m[3]), s.at), 0, 1e-4f);
        // All four columns are compared, as the place alone would miss a stale matrix when the arm
        // only turns.
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(glm::distance(m[c], truth[c]), 0, 1e-4f) << "column " << c;
        ASSERT_EQ(queue.batches().size(), 1u);
        // The negative scale is on the parent, so the flag has to come from the whole chain and
        // not from the shape's own scale.
        EXPECT_EQ(queue.batches()[0].mirrored, s.mirrored);
    }
}
