// The city as the gameplay scene loads it: roads that traffic can drive on end to end, buildings the rope
// can anchor to, and every place the game puts the hero or a mission standing on walkable ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <string>

#include "game/flow/GamePlayManager.h"
#include "game/flow/LevelManager.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/nav/NavWorld.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/render3d/Renderer.h"
#include "platform/kits/traffic/Traffic.h"

using namespace sky;

namespace {

constexpr int kGrappleLayer = 9;  // the rope's whatToGrapple is this layer alone

class CityTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        Log::setEcho(false);
        Engine::start({SKYHOOK_SCENES, ""});
        GameConstants::activeMode = 1;  // free mode: no level content shown, the whole city as it stands
        std::string error;
        ASSERT_TRUE(Engine::loadSceneNow("GamePlay", &error)) << error;
        Engine::frame();
    }
    static void TearDownTestSuite() {
        Engine::stop(false);
        Log::setEcho(true);
    }
    static Scene& scene() { return *Engine::scene(); }

    static int wayNumber(const Object& node) {
        int n = 0;
        const std::string& s = node.name();
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        return ec == std::errc() && p == s.data() + s.size() ? n : 0;
    }

    // Where a car that leaves junction `from` by `first` arrives: the junction at the chain's other end.
    static Object* endOfWay(Object& first) {
        Object* at = &first;
        const bool forward = wayNumber(first) == 1;
        for (int steps = 0; steps < 100; ++steps) {
            auto* node = at->getComponent<RoadNode>();
            if (!node) return at->getComponent<Junction>() ? at : nullptr;
            at = forward ? node->nextNode.get() : node->previousNode.get();
            if (!at) return nullptr;
        }
        return nullptr;
    }
};

TEST_F(CityTest, RoadNetworkTakesACarFromAnyJunctionToAnyOther) {
    auto junctions = scene().findAllOf<Junction>();
    auto nodes = scene().findAllOf<RoadNode>();
    ASSERT_GE(junctions.size(), 30u);
    ASSERT_GE(nodes.size(), 100u);

    // Lights run only at signalled junctions, on the nodes where cars arrive.
    std::set<const Object*> lit;
    for (Junction* j : junctions) {
        EXPECT_EQ(j->trafficLights, j->getComponent<TrafficLight>() != nullptr) << j->object().path();
        if (j->trafficLights)
            for (const auto& in : j->incoming) lit.insert(in.get());
    }

    // Chains link both ways, and every link lands on a node or a junction.
    std::set<std::string> modes;
    for (RoadNode* n : nodes) {
        SCOPED_TRACE(n->object().path());
        ASSERT_TRUE(n->previousNode && n->nextNode);
        if (auto* next = n->nextNode->getComponent<RoadNode>()) {
            EXPECT_EQ(next->previousNode.get(), &n->object());
        }
        if (auto* prev = n->previousNode->getComponent<RoadNode>()) {
            EXPECT_EQ(prev->nextNode.get(), &n->object());
        }
        EXPECT_GT(wayNumber(n->object()), 0) << "a way's nodes are numbered from 1";
        EXPECT_GE(n->widthDistance, 2.f);
        if (!lit.count(&n->object())) {
            EXPECT_EQ(n->trafficMode, static_cast<int>(TrafficMode::Go));
        }
        modes.insert(n->mode);
    }
    EXPECT_EQ(modes, (std::set<std::string>{RoadNode::kOneWay, RoadNode::kTwoWay}));

    std::map<Object*, std::set<Object*>> succ;
    std::set<int> arities;
    int signalled = 0;
    for (Junction* j : junctions) {
        SCOPED_TRACE(j->object().path());
        ASSERT_GE(j->ways, 1);
        ASSERT_LE(j->ways, Junction::kMaxWays);
        arities.insert(j->ways);
        for (int i = 1; i <= j->ways; ++i) {
            Object* w = j->way(i);
            ASSERT_TRUE(w);
            auto* node = w->getComponent<RoadNode>();
            ASSERT_TRUE(node);
            // "1" drives on along nextNode, so the junction is behind it; a higher number the other way.
            const int number = wayNumber(*w);
            ASSERT_GT(number, 0);
            EXPECT_EQ(number == 1 ? node->previousNode.get() : node->nextNode.get(), &j->object());
            EXPECT_EQ(j->wayMode(i), node->oneWay() ? 0 : 1);
            if (node->oneWay()) {
                EXPECT_EQ(number, 1) << "a one-way way is left only from its start";
            }
            Object* end = endOfWay(*w);
            ASSERT_TRUE(end) << w->path();
            succ[&j->object()].insert(end);
        }
        // A car arriving by any way can leave by another, unless the junction is a dead end.
        for (const auto& in : j->incoming) {
            ASSERT_TRUE(in);
            bool other = j->ways == 1;
            for (int i = 1; i <= j->ways; ++i) other = other || j->way(i) != in.get();
            EXPECT_TRUE(other);
        }
        if (j->trafficLights) {
            ++signalled;
            EXPECT_EQ(j->lightSpots.size(), j->incoming.size());
        }
    }
    EXPECT_EQ(arities, (std::set<int>{1, 2, 3, 4})) << "dead ends, bends, tees and crossings";
    EXPECT_GT(signalled, 4);

    // Every junction reaches every other; dead ends only send the car back the way it came.
    for (Junction* from : junctions) {
        if (from->ways == 1) continue;
        std::set<Object*> seen{&from->object()};
        std::vector<Object*> todo{&from->object()};
        while (!todo.empty()) {
            Object* at = todo.back();
            todo.pop_back();
            for (Object* next : succ[at])
                if (seen.insert(next).second) todo.push_back(next);
        }
        EXPECT_EQ(seen.size(), junctions.size()) << "from " << from->object().path();
    }
}

TEST_F(CityTest, BuildingsStandOnTheGrappleLayerAndTheShantiBuildingIsTallest) {
    auto buildings = scene().findAllWithTag("grap");
    ASSERT_GE(buildings.size(), 150u);
    float tallest = 0;
    const Object* top = nullptr;
    for (Object* b : buildings) {
        EXPECT_EQ(b->layer(), kGrappleLayer) << b->path();
        auto* box = b->getComponent<BoxCollider>();
        ASSERT_TRUE(box) << b->path();
        if (box->bounds().max.y > tallest) tallest = box->bounds().max.y, top = b;
    }
    ASSERT_TRUE(top);
    EXPECT_EQ(top->name(), "ShantiBuilding");

    // From the plaza in front, the rope's ray finds the Shanti Building; a ray without its layer does not.
    const Vec3 eye(40, 1.6f, 12), up(0, 0.5f, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(eye, glm::normalize(up), 200, hit, 1 << kGrappleLayer));
    EXPECT_EQ(hit.object->name(), "ShantiBuilding");
    EXPECT_FALSE(Physics::raycast(eye, glm::normalize(up), 200, hit, ~(1 << kGrappleLayer)));
}

TEST_F(CityTest, GamePlacesStandOnWalkableGroundAndTheShantiRoofOnlyByRope) {
    LevelManager* lm = scene().findOne<LevelManager>(true);
    ASSERT_TRUE(lm);
    std::vector<Object*> places;
    for (auto& h : lm->startingPoints) places.push_back(h.get());
    for (auto& h : lm->taxiPassengerSP) places.push_back(h.get());
    for (auto& h : lm->taxiPassengerDest) places.push_back(h.get());
    places.push_back(lm->ambulanceDest.get());
    for (Object* c : lm->missionStartPoints->children()) places.push_back(c);
    for (auto& level : lm->levels)  // its enemies, the injured and where they are brought
        for (Object* c : level->children()) places.push_back(c);
    for (const char* tag : {"health", "shirt", "power"})  // pick-ups and shop entrances on the sidewalks
        for (Object* o : scene().findAllWithTag(tag)) places.push_back(o);
    ASSERT_EQ(lm->startingPoints.size(), 13u);

    // Twelve city jobs; those from spots 7 to 10, which get the longer clock, end beyond the river.
    ASSERT_EQ(lm->taxiPassengerSP.size(), 12u);
    ASSERT_EQ(lm->taxiPassengerDest.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        const bool far = i >= 7 && i <= 10;
        EXPECT_EQ(lm->taxiPassengerDest[i]->position().x > 180, far) << "job " << i;
        EXPECT_LT(lm->taxiPassengerSP[i]->position().x, 150) << "job " << i;
    }

    NavWorld& nav = scene().system<NavWorld>();
    for (Object* p : places) {
        ASSERT_TRUE(p);
        SCOPED_TRACE(p->path());
        const Vec3 at = p->position();
        NavHit hit;
        ASSERT_TRUE(nav.samplePosition(at, 2, hit));
        EXPECT_LT(glm::length(Vec2(hit.position.x - at.x, hit.position.z - at.z)), 0.6f);
        // Nothing solid where the hero would stand.
        std::vector<Collider*> in;
        Physics::overlapSphere(Vec3(at.x, hit.position.y + 1, at.z), 0.4f, in);
        for (Collider* c : in) EXPECT_TRUE(c->isTrigger()) << c->object().path();
    }

    // On foot from the hospital, where a fallen hero comes back, to every level's start: across the
    // bridges, through the castle's and the army base's gates.
    for (auto& start : lm->startingPoints) {
        NavPath walk;
        nav.calculatePath(lm->ambulanceDest->position(), start->position(), walk);
        EXPECT_EQ(walk.status, NavPath::Status::Complete) << start->path();
    }
    // And from each start to its own level's enemies or injured, but for the orcs on the Shanti roof.
    for (size_t i = 0; i < lm->levels.size(); ++i) {
        const Vec3 from = lm->startingPoints[i]->position();
        for (Object* c : lm->levels[i]->children()) {
            NavHit at;
            ASSERT_TRUE(nav.samplePosition(c->position(), 2, at));
            NavPath walk;
            nav.calculatePath(from, at.position, walk);
            EXPECT_EQ(walk.status == NavPath::Status::Complete, i != 2) << c->path();
        }
    }

    // Pedestrians keep to area 0 (sidewalks, squares, parks); the carriageways are area 1.
    struct Floor {
        Vec3 at;
        int mask;
    };
    for (const Floor& f : {Floor{{0, 0, -40}, 1 << 1}, Floor{{8.5f, 0, -40}, 1 << 0},
                           Floor{{-120, 0, -120}, 1 << 0}, Floor{{120, 0, 0}, 1 << 1}}) {
        NavHit hit;
        ASSERT_TRUE(nav.samplePosition(f.at, 1, hit));
        EXPECT_EQ(hit.mask, f.mask) << f.at.x << " " << f.at.z;
    }

    // The roof is floor for the orcs of its level, but no path leads up there from the street.
    Object* shanti = scene().find("/City/ShantiPlaza/ShantiBuilding");
    ASSERT_TRUE(shanti);
    const float roof = shanti->getComponent<BoxCollider>()->bounds().max.y;
    NavHit onRoof;
    ASSERT_TRUE(nav.samplePosition(Vec3(40, roof, 40), 1, onRoof));
    EXPECT_NEAR(onRoof.position.y, roof, 0.6f);
    NavPath path;
    nav.calculatePath(lm->startingPoints[2]->position(), onRoof.position, path);
    EXPECT_NE(path.status, NavPath::Status::Complete);
}

TEST_F(CityTest, UnseenWallsKeepEveryoneInsideTheCity) {
    for (Vec3 out : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(out * 290.f + Vec3(0, 40, 0), out, 20, hit)) << out.x << " " << out.z;
        EXPECT_NEAR(hit.distance, 10, 0.01f);
        EXPECT_FALSE(hit.object->getComponent<Renderer>()) << "not drawn";
        EXPECT_FALSE(Physics::raycast(out * 290.f + Vec3(0, 40, 0), out, 20, hit, 1 << kGrappleLayer))
            << "and no anchor for the rope";
    }
}

TEST_F(CityTest, LooseTaggedPropsLieInTheStreetsForTheRopeToPull) {
    int pullable = 0, weapons = 0;
    for (const char* tag : {"pullable", "Weapon"})
        for (Object* o : scene().findAllWithTag(tag)) {
            auto* body = o->getComponent<RigidBody>();
            ASSERT_TRUE(body) << o->path();
            EXPECT_FALSE(body->isKinematic());
            ++(std::string(tag) == "Weapon" ? weapons : pullable);
        }
    EXPECT_GE(pullable, 10);
    EXPECT_GE(weapons, 4);
}

}  // namespace
