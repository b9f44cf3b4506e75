// The traffic spawner tops the pedestrians up to its target within the ring around the hero, only where no
// camera sees them and no other body stands, spread over frames, and follows the counts others lower.
#include "platform/kits/traffic/TrafficSpawner.h"

#include "game/ai/AIVehicle.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/kits/traffic/RoadNode.h"

#include <cmath>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/nav/NavSurface.h"
#include "platform/engine/nav/NavWorld.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/render3d/Camera.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Runs the spawner in a small street and checks where its copies end up. The fixture builds the
// whole scene before handing it to the engine: a floor to walk on, a hero at the origin, a camera
// looking along +z, a body standing in the ring and the spawner with one walker template. The
// tests then let frames pass and compare the spawner's own counters with the objects found in the
// scene. The car test swaps the walkers for a car template and a row of linked road nodes, and
// also checks what each car's AIVehicle was told.
class TrafficSpawnerTest : public EngineTest {
  protected:
    void SetUp() override {
        startEngine({}, false);
        // The cache directory is a static setting that outlives the scene, so the old one is kept
        // here and put back in TearDown.
        oldCacheDir_ = NavWorld::cacheDir();
        NavWorld::setCacheDir("");
        auto s = std::make_unique<Scene>("street");
        s->createObject("Floor")->addComponent<NavSurface>()->size = {200, 0, 200};
        hero = s->createObject("Hero");
        hero->setTag("Player");
        // The camera looks along +z from the hero: the half of the ring ahead is in view.
        cam = s->createObject("Cam");
        cam->setPosition({0, 2, 0});
        cam->addComponent<Camera>();
        walker = s->createTemplate("Walker");
        walker->addComponent<RigidBody>()->setIsKinematic(true);
        auto* capsule = walker->addComponent<CapsuleCollider>();
        capsule->setHeight(1.8f);
        // Half of the 1.8 height, which puts the walker's feet at the object's origin.
        capsule->setCenter({0, 0.9f, 0});
        // A body standing in the ring, where nobody may be spawned.
        blocker = s->createObject("Blocker");
        // In the middle of the 20 to 40 ring and behind the camera, so only the check for bodies,
        // not the one for view, can keep walkers out of here.
        blocker->setPosition({0, 0, -30});
        blocker->addComponent<RigidBody>()->setIsKinematic(true);
        blocker->addComponent<CapsuleCollider>()->setRadius(6);
        spawner = s->createObject("Traffic")->addComponent<TrafficSpawner>();
        spawner->minRadius = 20;
        spawner->maxRadius = 40;
        spawner->maxHumans = 40;
        spawner->spawnsPerFrame = 4;
        spawner->humans.emplace_back(walker);
        Engine::setScene(std::move(s));
    }
    void TearDown() override {
        EngineTest::TearDown();
        NavWorld::setCacheDir(oldCacheDir_);
    }
    // Counts the copies from the scene itself, so that currentHumans can be checked against it.
    // Copies already marked destroyed are left out, as they may still be among the roots.
    std::vector<Object*> spawned() const {
        std::vector<Object*> out;
        for (Object* r : scene().roots())
            if (r->name() == "Walker(Clone)" && !r->destroyed()) out.push_back(r);
        return out;
    }
    Object* hero = nullptr;
    Object* cam = nullptr;
    Object* walker = nullptr;
    Object* blocker = nullptr;
    TrafficSpawner* spawner = nullptr;
    std::string oldCacheDir_;
};

}  // namespace

TEST_F(TrafficSpawnerTest, FillsTheRingOutOfSightAndClearOfBodies) {
    frames(1);
    EXPECT_LE(spawner->currentHumans, spawner->spawnsPerFrame) << "spread over frames";
    // 40 walkers at 4 a frame need at least 10 frames; the rest leave room for places that are
    // turned down.
    frames(300);
    ASSERT_EQ(spawner->currentHumans, 40);
    const std::vector<Object*> all = spawned();
    ASSERT_EQ(all.size(), 40u);
    for (const Object* w : all) {
        const Vec3 p = w->position();
        // The hero stands at the origin, so the flat length of the position is the distance from
        // the hero.
        const float d = glm::length(Vec3(p.x, 0, p.z));
        EXPECT_GE(d, 20.f);
        EXPECT_LE(d, 40.f);
        // The box is a little taller than the 1.8 capsule: the whole walker must be out of view,
        // not just its feet.
        EXPECT_FALSE(Camera::anySees(scene(), Bounds{p - Vec3(0.4f, 0, 0.4f), p + Vec3(0.4f, 1.9f, 0.4f)}))
            << "in view at " << p.x << ", " << p.z;
        // Checks the view again without asking the camera: a wedge 45 degrees to each side of +z.
        // A walker at x 5, z 25 would fail, one at x 25, z 5 passes.
        EXPECT_FALSE(p.z > 0 && std::abs(p.x) < p.z) << "straight ahead of the camera";
        EXPECT_GT(glm::distance(p, blocker->position()), 6.f) << "not inside the blocker";
    }
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_GT(glm::distance(all[i]->position(), all[j]->position()), 0.5f) << "one inside another";

    // Someone removes two and says so: two new ones come, and no more.
    all[0]->destroy();
    all[1]->destroy();
    // The counter is lowered by hand along with the two destroys. Both it and the scene must come
    // back to 40, so a spawner that added too many would show in either.
    spawner->currentHumans -= 2;
    frames(60);
    EXPECT_EQ(spawner->currentHumans, 40);
    EXPECT_EQ(spawned().size(), 40u);
}

TEST_F(TrafficSpawnerTest, NoHeroNoSpawning) {
    // The ring is centred on the object tagged Player; without one there is nowhere to spawn.
    hero->setTag("Untagged");
    frames(30);
    EXPECT_EQ(spawner->currentHumans, 0);
    EXPECT_TRUE(spawned().empty());
}

TEST_F(TrafficSpawnerTest, CarsStartOnANodeHeadingForANeighbourWithTheirBrainsToldTheWay) {
    // A street of nodes along x, two-way 8 wide, then one-way on; the ring holds all of it.
    Scene& sc = scene();
    std::vector<RoadNode*> nodes;
    for (int i = 0; i < 8; ++i) {
        Object* o = sc.createObject(std::to_string(i + 1));
        // The nodes stand at x -70 to 70, all behind the camera. The nearest two are 10 from the
        // blocker along x, clear of its radius of 6.
        o->setPosition({-70.f + 20.f * static_cast<float>(i), 0, -30});
        auto* n = o->addComponent<RoadNode>();
        n->widthDistance = 8;
        if (i >= 4) n->mode = RoadNode::kOneWay;
        nodes.push_back(n);
    }
    // Linked in a second pass because a node needs its later neighbour to exist. The first node
    // keeps a null previousNode and the last a null nextNode.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0) nodes[i]->previousNode = Handle<Object>(&nodes[i - 1]->object());
        if (i + 1 < nodes.size()) nodes[i]->nextNode = Handle<Object>(&nodes[i + 1]->object());
    }
    Object* car = sc.createTemplate("Car");
    car->addComponent<RigidBody>()->setIsKinematic(true);
    car->addComponent<BoxCollider>()->setSize({1.8f, 1.2f, 4.2f});
    car->addComponent<AIVehicle>();
    spawner->humans.clear();
    spawner->vehicles.emplace_back(car);
    spawner->maxVehicles = 10;
    spawner->minRadius = 0;
    // The farthest nodes are about 76 from the hero, so the fixture's 40 would leave out all but
    // the two nearest.
    spawner->maxRadius = 200;
    spawner->onStart();  // the nodes came after it started
    frames(200);
    // The street has ten starts with a neighbour to drive to: one at the first node, two at each
    // of the next three, and one at each one-way node but the last.
    ASSERT_GE(spawner->currentVehicles, 6);
    int seen = 0;
    for (AIVehicle* brain : sc.findAllOf<AIVehicle>()) {
        const Object& c = brain->object();
        const Object* at = brain->currentNode.get();
        ASSERT_NE(at, nullptr);
        const RoadNode& node = *at->getComponent<RoadNode>();
        EXPECT_EQ(brain->vehicleStatus, VehicleStatus::AI);
        EXPECT_TRUE(brain->AIActive);
        EXPECT_EQ(brain->player.get(), hero);
        const bool right = brain->wayMove == WayMove::Right;
        // The value names the side opposite to the travel: a car bound for nextNode carries
        // kPrevious, one bound for previousNode carries kNext.
        EXPECT_EQ(brain->myStatue, right ? RoadNode::kPrevious : RoadNode::kNext);
        EXPECT_EQ(brain->nextNode.get(), (right ? node.nextNode : node.previousNode).get());
        EXPECT_TRUE(!node.oneWay() || right) << "one-way roads run along nextNode only";
        const Vec3 ahead = glm::normalize(brain->nextNode->position() - at->position());
        EXPECT_GT(glm::dot(c.forward(), ahead), 0.99f) << "facing the node it drives to";
        // on the right of the line on a two-way road, on the line on a one-way one
        const Vec3 off = c.position() - at->position();
        // Measured along the car's own right, so the same 3.5 holds for both directions of travel.
        EXPECT_NEAR(glm::dot(off, c.right()), node.oneWay() ? 0.f : 3.5f, 1e-3f);
        ++seen;
    }
    // The template has an AIVehicle too, so equal counts also show that it is not among those
    // found.
    EXPECT_EQ(seen, spawner->currentVehicles);
}
