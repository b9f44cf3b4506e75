// Physics queries: first hit of a ray through layers and triggers, all hits, sphere casts, sphere overlaps,
// and queries seeing colliders where code has just put them.
#include <algorithm>
#include <set>
#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Queries work on the scene as it stands, so most of these tests run no frame at all. Those that
// do need falling bodies or a finished destroy.
class PhysicsQueryTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        s = Engine::scene();
    }

    // The size is left at the default of 1 on each side, so a box's near face lies 0.5 before its
    // centre: at x = 4 it is met at 3.5.
    Object* box(const std::string& name, Vec3 pos, int layer = 0, bool trigger = false,
                Object* parent = nullptr) {
        Object* o = s->createObject(name, parent);
        o->setLocalPosition(pos);
        o->setLayer(layer);
        o->addComponent<BoxCollider>()->setIsTrigger(trigger);
        return o;
    }
    // Names the first thing hit, or gives "-" for a miss. On a miss the distance is left as it
    // was, so callers that reuse one variable must not read it then.
    static std::string hitName(Vec3 origin, Vec3 dir, float maxDistance, int mask, QueryTriggers t,
                               float* distance = nullptr) {
        RaycastHit hit;
        if (!Physics::raycast(origin, dir, maxDistance, hit, mask, t)) return "-";
        if (distance) *distance = hit.distance;
        return hit.object->name();
    }
    // A set hides duplicates, so a test that cares about them must also check the size of the
    // list.
    static std::set<std::string> names(const std::vector<Collider*>& cs) {
        std::set<std::string> out;
        for (Collider* c : cs) out.insert(c->object().name());
        return out;
    }

    Scene* s = nullptr;
};

}  // namespace

// Four boxes in a row on +x, with near faces at 0.5, 2, 3.5 and 5.5. Each case filters some of
// them out and expects the nearest one left.
TEST_F(PhysicsQueryTest, RayTakesTheFirstColliderItsMaskAndTriggerRuleLetThrough) {
    box("ignoreRaycast", {1, 0, 0}, Physics::kIgnoreRaycastLayer);
    box("trigger", {2.5f, 0, 0}, 0, true);
    box("layer8", {4, 0, 0}, 8);
    box("plain", {6, 0, 0});
    struct Case {
        int mask;
        QueryTriggers triggers;
        float maxDistance;
        const char* expect;
        float distance;
    };
    // A distance of 0 marks the cases that expect a miss. The 3.4 case stops just short of the
    // face at 3.5, and a mask of 0 lets no layer through.
    const Case cases[] = {
        {Physics::kDefaultRaycastLayers, QueryTriggers::Ignore, 100, "layer8", 3.5f},
        {Physics::kDefaultRaycastLayers, QueryTriggers::Collide, 100, "trigger", 2.0f},
        {Physics::kAllLayers, QueryTriggers::Ignore, 100, "ignoreRaycast", 0.5f},
        {~(1 << 8) & Physics::kDefaultRaycastLayers, QueryTriggers::Ignore, 100, "plain", 5.5f},
        {1 << 8, QueryTriggers::Collide, 100, "layer8", 3.5f},
        {0, QueryTriggers::Collide, 100, "-", 0},
        {Physics::kDefaultRaycastLayers, QueryTriggers::Ignore, 3.4f, "-", 0},
        {Physics::kDefaultRaycastLayers, QueryTriggers::Ignore, Physics::kInfinity, "layer8", 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << std::hex << c.mask << " max " << c.maxDistance);
        float d = -1;
        // The direction has length 2 on purpose: distances and the maximum length must still come
        // out in world units.
        EXPECT_EQ(hitName({0, 0, 0}, {2, 0, 0}, c.maxDistance, c.mask, c.triggers, &d), c.expect);
        if (c.distance > 0) {
            EXPECT_NEAR(d, c.distance, 1e-3f);
        }
    }
    RaycastHit hit;
    // Called without mask and trigger rule, it passes over the first two boxes, so the defaults
    // skip the ignore layer and triggers. The ray runs at y = 0.2 to tell the hit point from the
    // box's centre.
    ASSERT_TRUE(Physics::raycast({0, 0.2f, 0}, {1, 0, 0}, 100, hit));
    EXPECT_NEAR(hit.point.x, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.2f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
    EXPECT_EQ(hit.collider.get(), s->find("layer8")->getComponent<Collider>());
    EXPECT_FALSE(hit.rigidBody);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, 100)) << "no direction, no hit";
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, -1)) << "negative length, no hit";
}

TEST_F(PhysicsQueryTest, RaycastAllListsEveryHitNearestFirst) {
    // Created out of order, so a list in order of creation would fail.
    box("c", {6, 0, 0});
    box("a", {2, 0, 0});
    box("skipped", {3.5f, 0, 0}, Physics::kIgnoreRaycastLayer);
    box("b", {4, 0, 0});
    std::vector<RaycastHit> hits;
    ASSERT_EQ(Physics::raycastAll({0, 0, 0}, {1, 0, 0}, 100, hits), 3);
    EXPECT_EQ(hits[0].object->name(), "a");
    EXPECT_EQ(hits[1].object->name(), "b");
    EXPECT_EQ(hits[2].object->name(), "c");
    EXPECT_NEAR(hits[1].distance, 3.5f, 1e-3f);
    EXPECT_TRUE(Physics::raycastAll({0, 5, 0}, {1, 0, 0}).empty());
}

// The ray starts at the centre of the first box. A collider that holds the start is no hit, so the
// ray goes on to the face at 2.5.
TEST_F(PhysicsQueryTest, RayFromInsideAColliderMeetsTheNextOne) {
    box("around", {0, 0, 0});
    box("next", {3, 0, 0});
    EXPECT_EQ(hitName({0, 0, 0}, {1, 0, 0}, 100, Physics::kAllLayers, QueryTriggers::Ignore), "next");
}

// Each change below is followed by a query with no frame between, so the query itself has to bring
// the colliders up to date before it looks.
TEST_F(PhysicsQueryTest, StaticColliderMovedByCodeIsHitWhereItIsNow) {
    Object* wall = box("wall", {3, 0, 0});
    Object* holder = s->createObject("holder");
    Object* onChild = box("onChild", {0, 0, 0}, 0, false, holder);
    holder->setPosition({0, 0, 3});
    float d = 0;
    EXPECT_EQ(hitName({0, 0, 0}, {1, 0, 0}, 100, Physics::kAllLayers, QueryTriggers::Ignore, &d), "wall");
    EXPECT_NEAR(d, 2.5f, 1e-3f);
    // The near face moves from 2.5 to 9.5. A query on old data would still answer 2.5.
    wall->setPosition({10, 0, 0});  // no frame in between
    EXPECT_EQ(hitName({0, 0, 0}, {1, 0, 0}, 100, Physics::kAllLayers, QueryTriggers::Ignore, &d), "wall");
    EXPECT_NEAR(d, 9.5f, 1e-3f);
    wall->setLocalScale({4, 1, 1});  // now 4 wide: its face at 8
    EXPECT_EQ(hitName({0, 0, 0}, {1, 0, 0}, 100, Physics::kAllLayers, QueryTriggers::Ignore, &d), "wall");
    EXPECT_NEAR(d, 8.0f, 1e-3f);
    // Moving a parent moves the collider under it.
    EXPECT_EQ(hitName({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, QueryTriggers::Ignore, &d), "onChild");
    // Only the parent moves. The child's face must go from 2.5 to 5.5 although nothing was set on
    // the child itself.
    holder->setPosition({0, 0, 6});
    EXPECT_EQ(hitName({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, QueryTriggers::Ignore, &d), "onChild");
    EXPECT_NEAR(d, 5.5f, 1e-3f);
    // Switched off: gone at once.
    wall->getComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(hitName({0, 0, 0}, {1, 0, 0}, 100, Physics::kAllLayers, QueryTriggers::Ignore), "-");
    (void)onChild;
}

// The physics looks only under moved objects with something physical at or below them; the counts that
// tell it so follow colliders as they come and go, as their objects change parents, and as bodies fall.
TEST_F(PhysicsQueryTest, CollidersFollowTheirObjectsThroughNewParentsAndFallingBodies) {
    Object* oldHolder = s->createObject("oldHolder");
    Object* top = s->createObject("top");
    Object* mid = s->createObject("mid", top);
    // Sits under oldHolder at first, apart from the top and mid chain, so the later change of
    // parent has to take one count away and add to two others.
    Object* c = box("c", {0, 0, 0}, 0, false, oldHolder);
    oldHolder->setPosition({0, 0, 3});
    float d = 0;
    EXPECT_EQ(hitName({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, QueryTriggers::Ignore, &d), "c");
    // physicsBelow() counts through the levels beneath an object, while physicsOwn() is for what
    // sits on the object itself. If a count stayed too low, moves of that object would not reach
    // its colliders.
    EXPECT_EQ(oldHolder->physicsBelow(), 1);
    EXPECT_EQ(top->physicsBelow(), 0);

    c->setParent(mid);  // keeps its place in the world
    EXPECT_EQ(oldHolder->physicsBelow(), 0);
    EXPECT_EQ(top->physicsBelow(), 1);
    EXPECT_EQ(mid->physicsBelow(), 1);
    EXPECT_EQ(c->physicsOwn(), 1);
    // c kept z = 3 when it changed parents. Moving the old holder must not touch it, and moving
    // top by 5 takes it to 8, so its face is at 7.5.
    oldHolder->setPosition({0, 0, 20});  // no longer carries it
    top->setPosition({0, 0, 5});         // carries it two levels down
    EXPECT_EQ(hitName({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, QueryTriggers::Ignore, &d), "c");
    EXPECT_NEAR(d, 7.5f, 1e-3f);

    // A kinematic part on its own body, under a falling one: the fall carries it.
    Object* faller = s->createObject("faller");
    faller->setPosition({10, 20, 0});
    faller->addComponent<RigidBody>();
    faller->addComponent<SphereCollider>();
    // Hangs 3 in front of the faller on +z, so a ray coming from z = 10 meets it before the
    // faller.
    Object* rider = box("rider", {0, 0, 3}, 0, false, faller);
    rider->addComponent<RigidBody>()->setIsKinematic(true);
    frames(30);
    const float y = faller->position().y;
    // Gives the next check its meaning: a rider left at its starting height spans 19.5 to 20.5,
    // and a ray below 19 would miss it.
    ASSERT_LT(y, 19.f);
    EXPECT_EQ(hitName({10, y, 10}, {0, 0, -1}, 100, Physics::kAllLayers, QueryTriggers::Ignore), "rider");

    // Switching a collider off must lower the counts up the chain, just as taking it away would.
    c->getComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(top->physicsBelow(), 0);
    faller->destroy();
    // The destroy is finished by the frame. The faller takes its child, the rider, with it, so the
    // same ray finds nothing.
    frames(1);
    EXPECT_EQ(hitName({10, y, 10}, {0, 0, -1}, 100, Physics::kAllLayers, QueryTriggers::Ignore), "-");
    EXPECT_EQ(hitName({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, QueryTriggers::Ignore), "-");
}

// Two rays along z, one 1.8 up and one 1.8 to the side, tell which way the capsule lies: only the
// one along its axis can hit.
TEST_F(PhysicsQueryTest, CapsuleAxisAndSizeChangeAtRunTime) {
    Object* o = s->createObject("pill");
    auto* cap = o->addComponent<CapsuleCollider>();
    cap->setRadius(0.5f);
    cap->setHeight(4);  // caps' centres at +-1.5 along its axis
    auto hits = [](Vec3 from) { return Physics::raycast(from, {0, 0, 1}, 100, Physics::kAllLayers); };
    // The capsule reaches 2 from its centre along its axis but only 0.5 across. The point 1.8 is
    // 0.3 past the cap's centre at 1.5, within the radius.
    EXPECT_TRUE(hits({0, 1.8f, -5}));
    EXPECT_FALSE(hits({1.8f, 0, -5}));
    cap->setDirection(0);
    EXPECT_FALSE(hits({0, 1.8f, -5}));
    EXPECT_TRUE(hits({1.8f, 0, -5}));
    cap->setDirection(7);  // refused: stays along x
    EXPECT_EQ(cap->direction(), 0);
    cap->setHeight(2);
    // Height 2 counts the caps, so the capsule now ends at 1 along x and the ray at 1.8 misses.
    EXPECT_FALSE(hits({1.8f, 0, -5}));
    EXPECT_NEAR(cap->bounds().size().x, 2, 1e-3f);
}

TEST_F(PhysicsQueryTest, OverlapSphereFindsEachTouchingColliderOnce) {
    box("inside", {0, 0, 0});
    box("touching", {2.4f, 0, 0});  // its near face at 1.9, the sphere reaches 2
    box("outside", {3, 0, 0});
    box("zone", {0, 0, 1}, 0, true);
    box("layer8", {0, 1, 0}, 8);
    Object* ball = s->createObject("ball");
    ball->setPosition({0, -1.5f, 0});
    // A third kind of collider owner next to plain boxes and a compound body: a sphere with no
    // RigidBody.
    ball->addComponent<SphereCollider>();
    Object* car = s->createObject("car");
    car->setPosition({-1.5f, 0, 0});
    car->addComponent<RigidBody>()->setUseGravity(false);
    // Positions are relative to the car at x = -1.5. Both wheels lie within reach, while farWheel
    // ends up at -6.5: being on the same body must not bring it in.
    box("wheelA", {0, 0, 0.5f}, 0, false, car);
    box("wheelB", {0, 0, -0.5f}, 0, false, car);
    box("farWheel", {-5, 0, 0}, 0, false, car);

    std::vector<Collider*> found;
    // With the defaults an overlap does report triggers, unlike a ray, so zone is expected here.
    Physics::overlapSphere({0, 0, 0}, 2, found);
    EXPECT_EQ(names(found),
              (std::set<std::string>{"inside", "touching", "zone", "layer8", "ball", "wheelA", "wheelB"}));
    // Seven entries for seven names: no collider is listed twice, yet the two wheels of one body
    // count separately.
    EXPECT_EQ(found.size(), 7u);
    // The same vector is passed again and must be refilled, not added to, or zone and layer8 would
    // still be in it.
    Physics::overlapSphere({0, 0, 0}, 2, found, ~(1 << 8), QueryTriggers::Ignore);
    EXPECT_EQ(names(found), (std::set<std::string>{"inside", "touching", "ball", "wheelA", "wheelB"}));
    EXPECT_TRUE(Physics::overlapSphere({0, 50, 0}, 2).empty());
}

TEST_F(PhysicsQueryTest, SphereCastMeetsWhatARayWouldMiss) {
    box("post", {4, 0.8f, 0});  // its bottom at 0.3: a ray along y = 0 passes under it
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100));
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 100, hit));
    EXPECT_EQ(hit.object->name(), "post");
    // The sphere meets the post's lower edge, 0.3 above its path, and not a flat face. It touches
    // when its centre is sqrt(0.5 * 0.5 - 0.3 * 0.3) = 0.4 short of x = 3.5, at a distance of
    // about 3.1.
    EXPECT_GT(hit.distance, 3.0f);
    EXPECT_LT(hit.distance, 3.5f);
    box("around", {0, 0, 0});
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 100, hit));
    EXPECT_EQ(hit.object->name(), "post") << "the box it starts in is not met";
}

// Masks work on each child collider's own layer, not on the body as a whole, and the hit carries
// both the child's object and the shared body.
TEST_F(PhysicsQueryTest, HitOnACompoundChildNamesTheChildAndItsBody) {
    Object* car = s->createObject("car");
    auto* body = car->addComponent<RigidBody>();
    body->setIsKinematic(true);
    box("front", {0, 0, 2}, 0, false, car);
    box("back", {0, 0, -2}, 9, false, car);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 10}, {0, 0, -1}, 100, hit));
    EXPECT_EQ(hit.object->name(), "front");
    EXPECT_EQ(hit.rigidBody.get(), body);
    // Coming from behind, the ray passes through the masked back part and meets the front one at z
    // = 1.5, which is 11.5 from the start.
    ASSERT_TRUE(Physics::raycast({0, 0, -10}, {0, 0, 1}, 100, hit, ~(1 << 9)));
    EXPECT_EQ(hit.object->name(), "front") << "the back part's own layer is masked out";
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
}

TEST_F(PhysicsQueryTest, NoSceneOrNoWorldHitsNothing) {
    // A scene with no colliders in it yet.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}));
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 0}, 10).empty());
    // With the engine stopped the queries must still answer with a plain miss. It is started again
    // below so that whatever runs after this test finds it running.
    Engine::stop(false);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}));
    Engine::start({});
}

// A slanted sweep: what its sphere grazes beside the path counts, what stays out of its reach does not, and
// the nearest of what the mask lets through is the hit.
TEST_F(PhysicsQueryTest, SlantedSphereCastFindsTheNearestItsSphereReaches) {
    box("beside", {4, 0, 2});  // its near corner 0.71 from the path
    // On the path itself and on layer 3, so the last case can mask it out and let the cast go on
    // to the far box.
    box("near", {5, 0, 5}, 3);
    box("far", {8, 0, 8});
    const Vec3 slant = glm::normalize(Vec3(1, 0, 1));
    // The box beside the path is 0.71 away, so a radius of 0.5 slips by it and 0.8 catches it,
    // about 3.9 along, before the near box is reached.
    struct Case {
        float radius;
        int mask;
        const char* hit;
    } cases[] = {{0.5f, ~0, "near"}, {0.8f, ~0, "beside"}, {0.5f, ~(1 << 3), "far"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        RaycastHit hit;
        ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, c.radius, slant, 20, hit, c.mask));
        EXPECT_EQ(hit.object->name(), c.hit);
    }
    RaycastHit hit;
    // The near box's corner at (4.5, 4.5) is 6.36 from the start, so the sphere touches it after
    // 5.86, beyond the 5 allowed.
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.5f, slant, 5, hit)) << "the near box is past its end";
}
