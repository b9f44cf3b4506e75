// NavAgent on the scene's crowd: walking round an obstacle to its destination and stopping within its
// stopping distance, joining and leaving the crowd with its enabled state, stopping and resuming, being
// moved by hand, and the wander loop the pedestrians run (new destination once arrived).
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/nav/Nav.h"
#include "platform/engine/nav/NavAgent.h"
#include "platform/engine/nav/NavSurface.h"
#include "platform/engine/nav/NavWorld.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// A 20 x 20 floor with a wall across its middle: x from -0.5 to 0.5, z from -6 to 6.
std::unique_ptr<Scene> floorWithWall() {
    // Built apart from the engine so that a test can add its agents before Engine::setScene takes
    // the scene over.
    auto s = std::make_unique<Scene>("nav");
    auto* floor = s->createObject("Floor")->addComponent<NavSurface>();
    floor->size = {20, 0, 20};
    Object* wall = s->createObject("Wall");
    wall->setPosition({0, 1.5f, 0});
    auto* w = wall->addComponent<NavSurface>();
    w->size = {1, 3, 12};
    // An unwalkable surface cuts its box out of the mesh, which leaves gaps of 4 units between the
    // wall's ends and the floor's edges at z = -10 and 10.
    w->walkable = false;
    return s;
}

// The position is set before the component is added, so the agent starts out from there.
NavAgent* addAgent(Scene& s, const char* name, Vec3 at) {
    Object* o = s.createObject(name);
    o->setPosition(at);
    return o->addComponent<NavAgent>();
}

// Runs the engine with a navigation cache directory of its own and puts the former one back
// afterwards.
class NavAgentTest : public EngineTest {
  protected:
    void SetUp() override {
        startEngine({}, false);
        // The directory is a static setting that outlives the engine, so a change left in place
        // would reach the tests that run later.
        oldCacheDir_ = NavWorld::cacheDir();
        NavWorld::setCacheDir("");
    }
    void TearDown() override {
        // The engine goes down first, while this test's directory is still set, and the saved one
        // is restored after that.
        EngineTest::TearDown();
        NavWorld::setCacheDir(oldCacheDir_);
    }
    // Looked up anew at each call because the tests replace the scene, and the system belongs to
    // the scene.
    NavWorld& world() { return Engine::scene()->system<NavWorld>(); }
    // Frames until the agent has arrived (or the time is up); false if it never did.
    static bool walk(NavAgent& a, float seconds, const std::function<void()>& each = {}) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Engine::frame();
            if (each) each();
            // All four conditions are needed: without a finished path the remaining distance says
            // nothing, and without the speed check an agent still braking would count as arrived.
            // The 0.05 allows for an agent that halts just outside its stopping distance.
            if (a.hasPath() && !a.pathPending() && a.remainingDistance() <= a.stoppingDistance() + 0.05f &&
                glm::length(a.desiredVelocity()) < 1e-3f)
                return true;
        }
        return false;
    }

    std::string oldCacheDir_;
};

}  // namespace

TEST_F(NavAgentTest, WalksRoundTheWallAndStopsWithinItsStoppingDistance) {
    auto s = floorWithWall();
    NavAgent* a = addAgent(*s, "Walker", {-6, 0, 0});
    a->setStoppingDistance(0.5f);
    // Moving the unique_ptr hands over ownership but leaves the scene where it is, so the pointer
    // to the agent stays good.
    Engine::setScene(std::move(s));
    ASSERT_TRUE(a->inCrowd());
    ASSERT_TRUE(a->setDestination({6, 0, 0}));
    // A destination is accepted at once but its path is still to be found, which is why walk()
    // also waits for pathPending to clear.
    EXPECT_TRUE(a->pathPending());
    Object& o = a->object();

    float widest = 0;
    bool hitWall = false;
    // Sampled after each frame, since the end position alone could not tell a walk round the wall
    // from one through it.
    const bool arrived = walk(*a, 30, [&] {
        const Vec3 p = o.position();
        widest = std::max(widest, std::abs(p.z));
        // The wall's own half sizes, 0.5 in x and 6 in z.
        if (std::abs(p.x) < 0.5f && std::abs(p.z) < 6) hitWall = true;
    });
    ASSERT_TRUE(arrived) << "at " << o.position().x << ", " << o.position().z;
    EXPECT_FALSE(hitWall);
    EXPECT_GT(widest, 6.0f) << "went round the end of the wall";
    EXPECT_LE(a->remainingDistance(), 0.5f);
    EXPECT_LE(glm::distance(o.position(), Vec3(6, 0, 0)), 0.5f + 0.05f);
    EXPECT_GT(glm::distance(o.position(), Vec3(6, 0, 0)), 0.2f) << "stopped short, not on the point";
    EXPECT_EQ(a->object().position(), a->nextPosition()) << "the object follows the agent";
    EXPECT_NEAR(o.position().y, 0, 0.05f) << "on the floor";

    // One more second, to catch an agent that creeps on or circles after arriving.
    for (int i = 0; i < 60; ++i) Engine::frame();
    EXPECT_LT(glm::length(a->velocity()), 1e-3f) << "and stays stopped";
    EXPECT_LE(glm::distance(o.position(), Vec3(6, 0, 0)), 0.5f + 0.05f);
    // Arriving does not use up the path or the destination; both can still be read afterwards.
    EXPECT_TRUE(a->hasPath());
    EXPECT_NEAR(a->destination().x, 6, 1e-6f);
    EXPECT_GT(o.position().x, 5) << "moved";
    // Turned toward where it walked: roughly +x at the end.
    EXPECT_GT(o.forward().x, 0.5f);
}

TEST_F(NavAgentTest, LeavesTheCrowdWhenDisabledDeactivatedOrDestroyed) {
    // One way of leaving the crowd, with its way back where there is one.
    struct Case {
        const char* what;
        std::function<void(NavAgent&)> leave;
        std::function<void(NavAgent&)> back;  // empty: gone for good
    };
    const Case cases[] = {
        {"disabled", [](NavAgent& a) { a.setEnabled(false); }, [](NavAgent& a) { a.setEnabled(true); }},
        {"deactivated", [](NavAgent& a) { a.object().setActive(false); },
         [](NavAgent& a) { a.object().setActive(true); }},
        {"component destroyed", [](NavAgent& a) { a.destroy(); }, {}},
        {"object destroyed", [](NavAgent& a) { a.object().destroy(); }, {}},
    };
    for (const Case& c : cases) {
        auto s = floorWithWall();
        NavAgent* stay = addAgent(*s, "Stay", {-6, 0, -3});
        NavAgent* a = addAgent(*s, "Leave", {-6, 0, 3});
        Engine::setScene(std::move(s));
        // A new scene per case brings its own crowd, so the count starts at two again and nothing
        // carries over from the case before.
        ASSERT_EQ(world().agentCount(), 2) << c.what;
        a->setDestination({6, 0, 3});
        stay->setDestination({6, 0, -3});
        Engine::frame();
        // After a destroying case the raw pointer a dangles. The handle turns empty instead, so it
        // is what gets checked.
        Handle<NavAgent> h(a);
        c.leave(*a);
        Engine::frame();  // destruction lands at the end of the frame
        EXPECT_EQ(world().agentCount(), 1) << c.what;
        if (!c.back) {
            EXPECT_FALSE(h) << c.what;
            for (int i = 0; i < 5; ++i) Engine::frame();  // the crowd runs on without it
            EXPECT_TRUE(stay->inCrowd()) << c.what;
            continue;
        }
        // Taken after the frame in which it left, so the comparison covers just the time out of
        // the crowd.
        const Vec3 was = a->object().position();
        for (int i = 0; i < 30; ++i) Engine::frame();
        EXPECT_EQ(a->object().position(), was) << c.what << ": out of the crowd it does not move";
        c.back(*a);
        EXPECT_EQ(world().agentCount(), 2) << c.what;
        // No new destination is given here: the one set before leaving has to survive the time
        // away.
        EXPECT_TRUE(walk(*a, 30)) << c.what << ": back in, it carries on to its destination";
        EXPECT_LE(glm::distance(a->object().position(), Vec3(6, 0, 3)), 0.1f) << c.what;
    }
}

// Runs along z = 8, clear of the wall's end at 6, so stopping and resuming is tested without a
// detour.
TEST_F(NavAgentTest, StoppedItHaltsAndResumedItArrives) {
    auto s = floorWithWall();
    NavAgent* a = addAgent(*s, "Walker", {-6, 0, 8});
    Engine::setScene(std::move(s));
    a->setDestination({6, 0, 8});
    for (int i = 0; i < 60; ++i) Engine::frame();
    // Makes sure it was really moving, or the halt below would prove nothing.
    EXPECT_GT(glm::length(a->velocity()), 1.0f);
    a->setStopped(true);
    for (int i = 0; i < 60; ++i) Engine::frame();
    EXPECT_LT(glm::length(a->velocity()), 1e-3f);
    const Vec3 was = a->object().position();
    Engine::frame();
    EXPECT_EQ(a->object().position(), was);
    EXPECT_FALSE(a->pathPending());
    // Stopping keeps the destination, so clearing the flag is enough to set it going again.
    a->setStopped(false);
    EXPECT_TRUE(walk(*a, 20));
    EXPECT_LE(glm::distance(a->object().position(), Vec3(6, 0, 8)), 0.1f);
}

TEST_F(NavAgentTest, AnAgentMovedByHandGoesOnFromThere) {
    auto s = floorWithWall();
    NavAgent* a = addAgent(*s, "Walker", {-6, 0, 8});
    Engine::setScene(std::move(s));
    a->setDestination({-6, 0, -8});
    for (int i = 0; i < 10; ++i) Engine::frame();
    a->object().setPosition({6, 0, -8});  // the far side of the wall
    Engine::frame();
    // Writing the object's position carries the agent along; otherwise the agent's next position
    // would pull the object back to where it was.
    EXPECT_LT(glm::distance(a->nextPosition(), Vec3(6, 0, -8)), 0.2f);
    EXPECT_TRUE(walk(*a, 20));
    EXPECT_LE(glm::distance(a->object().position(), Vec3(-6, 0, -8)), 0.1f);

    // Unlike setPosition, a warp looks for the mesh near the given point: y = 0.5 comes down to
    // the floor at 0. Off the 20 x 20 floor there is nothing to find and it returns false.
    EXPECT_TRUE(a->warp({3, 0.5f, 3}));
    EXPECT_FALSE(a->hasPath()) << "a warp forgets the path";
    EXPECT_LT(glm::distance(a->object().position(), Vec3(3, 0, 3)), 0.25f);
    EXPECT_FALSE(a->warp({50, 0, 50})) << "off the mesh";
}

TEST_F(NavAgentTest, ABaseOffsetKeepsTheObjectThatHighOverTheMesh) {
    // A character whose origin is its centre: it walks, is nudged and warps one unit above the floor.
    auto s = floorWithWall();
    NavAgent* a = addAgent(*s, "Thug", {-6, 1, 8});
    // The object's height is the mesh height plus this offset, so an object at y = 1 stands on the
    // mesh at y = 0.
    a->setBaseOffset(1);
    Engine::setScene(std::move(s));
    Object& o = a->object();
    EXPECT_NEAR(a->nextPosition().y, 0, 0.05f) << "joined at its feet";
    a->setDestination({-6, 1, -8});
    for (int i = 0; i < 30; ++i) Engine::frame();
    EXPECT_NEAR(o.position().y, 1, 0.05f);
    EXPECT_GT(glm::length(a->velocity()), 0.5f);
    o.setPosition(o.position() + Vec3(0.3f, 0, 0));  // a push keeps the path
    Engine::frame();
    EXPECT_TRUE(a->hasPath());
    EXPECT_NEAR(o.position().y, 1, 0.05f);
    EXPECT_TRUE(walk(*a, 20));
    EXPECT_LE(glm::distance(o.position(), Vec3(-6, 1, -8)), 0.1f);
    // The offset counts here as well: the point is 0.5 up, the mesh below it is at 0, and the
    // object ends at 1.
    EXPECT_TRUE(a->warp({3, 0.5f, 3}));
    EXPECT_LT(glm::distance(o.position(), Vec3(3, 1, 3)), 0.25f);
}

TEST_F(NavAgentTest, AChaserSettingItsDestinationEveryFrameCatchesUp) {
    // A square of 120 with posts every 10 units: hundreds of polygons between the two.
    auto s = std::make_unique<Scene>("posts");
    s->createObject("Floor")->addComponent<NavSurface>()->size = {120, 0, 120};
    // 121 posts in an 11 x 11 grid. Odd columns are shifted by 4 along z so that the rows do not
    // line up; x & 1 also picks out the negative odd columns.
    for (int x = -5; x <= 5; ++x)
        for (int z = -5; z <= 5; ++z) {
            Object* o = s->createObject("Post");
            o->setPosition({static_cast<float>(x) * 10 + 3, 1, static_cast<float>(z) * 10 + (x & 1) * 4.0f});
            auto* n = o->addComponent<NavSurface>();
            n->size = {3, 2, 3};
            n->walkable = false;
        }
    NavAgent* a = addAgent(*s, "Brawler", {-55, 0, -55});
    a->setStoppingDistance(1.5f);
    Engine::setScene(std::move(s));
    // The hero walks away slowly from the far corner; the brawler re-aims at him every frame.
    int pendingFrames = 0;
    Vec3 hero;
    // 3,600 frames in which the hero moves 1/120 unit each, so he goes from x = 50 to about 20.
    for (int i = 0; i < 60 * 60; ++i) {
        hero = Vec3(50 - static_cast<float>(i) / 120.0f, 0, 50);
        ASSERT_TRUE(a->setDestination(hero));
        Engine::frame();
        // Adds 1 for a frame that ends with the path still pending. Were the search started over
        // at each new destination, this would climb toward the full 3,600.
        pendingFrames += a->pathPending();
    }
    EXPECT_LE(glm::distance(a->object().position(), hero), 1.5f + 0.5f) << "caught up";
    EXPECT_LT(pendingFrames, 60) << "re-aiming lets the search finish and slides the path's end";
    EXPECT_LT(world().pathSearches(), 100) << "3,600 destinations, few whole paths";

    // A target that leaps across the square each time is a new path each time.
    const int64_t before = world().pathSearches();
    for (int i = 0; i < 20; ++i) {
        // Alternates between two corners 100 units apart, too far for sliding the end of the old
        // path.
        ASSERT_TRUE(a->setDestination(i % 2 ? Vec3(-50, 0, -50) : Vec3(50, 0, -50)));
        Engine::frame();
    }
    EXPECT_EQ(world().pathSearches() - before, 20);
}

TEST_F(NavAgentTest, DestinationsThatCannotBeReachedAreRefused) {
    auto s = floorWithWall();
    NavAgent* a = addAgent(*s, "Walker", {-6, 0, 0});
    Engine::setScene(std::move(s));
    EXPECT_FALSE(a->setDestination({100, 0, 0})) << "nowhere near the mesh";
    // NaN has to be turned down explicitly, since comparisons with it are false and a range check
    // can let it through.
    EXPECT_FALSE(a->setDestination({NAN, 0, 0}));
    EXPECT_FALSE(a->hasPath());
    // An agent without a destination reads NaN, and a refused one leaves that unchanged.
    EXPECT_TRUE(std::isnan(a->destination().x));
    ASSERT_TRUE(a->setDestination({-6, 0, 5}));
    // Reset while the path is still pending: the next frame must not bring the dropped search
    // back.
    a->resetPath();
    Engine::frame();
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
}

TEST_F(NavAgentTest, AWandererPicksANewDestinationOnlyOnceItHasArrived) {
    auto s = floorWithWall();
    NavAgent* a = addAgent(*s, "Walker", {-6, 0, 0});
    a->setStoppingDistance(0.3f);
    a->setSpeed(6);
    Engine::setScene(std::move(s));
    // The pedestrians' loop: skip while a path is pending; a new random point once (nearly) still.
    int picked = 0;
    // NaN until a point has been accepted; the check on picked keeps it from being compared before
    // that.
    Vec3 target(NAN);
    for (int i = 0; i < 60 * 40; ++i) {
        // An agent waiting for its path is standing still too, so without the pending check it
        // would pick a new point while the last one was still being searched.
        if (!a->pathPending() && glm::length(a->desiredVelocity()) < 0.1f) {
            if (picked > 0) {
                // Its stopping distance plus some slack, because a desired speed below 0.1 already
                // counts as still a little before the full halt.
                ASSERT_LE(glm::distance(a->object().position(), target), 0.3f + 0.3f) << "pick " << picked;
            }
            NavHit hit;
            const Vec3 p(Random::range(-10.f, 10.f), 0, Random::range(-10.f, 10.f));
            // The random point may fall inside the wall, so it is first moved to the mesh, within
            // 3 units.
            Nav::samplePosition(p, 3, hit, 1);
            // target changes only when both the sample and the destination succeed, so it stays
            // the point the agent is really heading for. After a failure the next frame tries
            // again.
            if (hit.hit && a->setDestination(hit.position)) target = hit.position, ++picked;
        }
        Engine::frame();
    }
    EXPECT_GE(picked, 4);
}

TEST_F(NavAgentTest, ConsoleNamesReachTheAgent) {
    auto s = floorWithWall();
    NavAgent* a = addAgent(*s, "Walker", {-6, 0, 8});
    Engine::setScene(std::move(s));
    const ClassInfo& c = a->classInfo();
    // Scripts use these names as text, so renaming a field would break them without a compile
    // error.
    for (const char* name : {"destination", "isStopped", "enabled", "speed", "stoppingDistance",
                             "remainingDistance", "velocity", "desiredVelocity", "pathPending", "hasPath"})
        EXPECT_NE(c.field(name), nullptr) << name;
    std::string err;
    ASSERT_TRUE(c.field("speed")->set(a, Value(5.0), err));
    EXPECT_EQ(a->speed(), 5.0f);
    // Writing the field must start a path search just as setDestination does, not merely store the
    // point.
    ASSERT_TRUE(c.field("destination")->set(a, Value(Vec3(6, 0, 8)), err));
    EXPECT_TRUE(a->pathPending());
    // Cleared so that the message found below can only come from the write after it.
    Log::clear();
    c.field("remainingDistance")->set(a, Value(3.0), err);
    EXPECT_TRUE(Log::contains("read-only"));

    // A copy of an agent that never had a destination has none either, and no complaint.
    Object* tpl = Engine::scene()->createTemplate("Tpl");
    tpl->addComponent<NavAgent>();
    Log::clear();
    Object* copy = Engine::scene()->instantiate(*tpl, Vec3(-6, 0, -8));
    EXPECT_FALSE(Log::contains("NavAgent"));
    EXPECT_FALSE(copy->getComponent<NavAgent>()->pathPending());
    // Walker and the copy: the agent on the template itself does not join the crowd.
    EXPECT_EQ(world().agentCount(), 2);
}

TEST_F(NavAgentTest, TheCrowdGrowsPastItsFirstSize) {
    // Pairs of the room asked for and the capacity expected from it; a negative request still
    // gives room for one.
    const struct { int room, first; } cases[] = {{Nav::kCrowdRoom, Nav::kCrowdRoom}, {4, 4}, {-5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        // Set before the scene is made, because the capacity is read right after that and has to
        // reflect it.
        Nav::setCrowdRoom(c.room);
        Engine::setScene(floorWithWall());
        const int first = world().crowdCapacity();
        EXPECT_EQ(first, c.first);
        std::vector<NavAgent*> agents;
        // The <= adds one agent more than fits, which is what forces the crowd to grow.
        for (int i = 0; i <= first; ++i) {
            // Rows of 36 spaced by 0.5: agent 40 goes to x = -9 + 4 * 0.5 = -7 and z = -9 + 0.5 =
            // -8.5.
            NavAgent* a = addAgent(
                *Engine::scene(), "A",
                {-9.0f + 0.5f * static_cast<float>(i % 36), 0, -9.0f + 0.5f * static_cast<float>(i / 36)});
            // Twice 0.2 is less than the spacing of 0.5, so neighbours do not overlap.
            a->setRadius(0.2f);
            agents.push_back(a);
        }
        EXPECT_GT(world().crowdCapacity(), first);
        EXPECT_EQ(world().agentCount(), first + 1);
        for (NavAgent* a : agents) EXPECT_TRUE(a->inCrowd());
        // The first agent joined before the crowd grew, so it shows that older members still take
        // orders afterwards.
        agents.front()->setDestination({6, 0, 8});
        Engine::frame();
        EXPECT_TRUE(agents.front()->hasPath() || agents.front()->pathPending());
    }
    // The room is a static setting, so it goes back to its default for the tests that follow.
    Nav::setCrowdRoom(Nav::kCrowdRoom);
}

// A road (area 1) across the middle with sidewalk around both its ends: an agent to whom the road costs
// more walks round it, one without costs straight over; costs changed while walking take at the next
// path, and agents with the same costs share one of the crowd's filters.
TEST_F(NavAgentTest, AreaCostsKeepAnAgentOffTheRoad) {
    auto s = std::make_unique<Scene>("nav");
    auto patch = [&](const char* name, Vec3 at, Vec3 size, int area) {
        Object* o = s->createObject(name);
        o->setPosition(at);
        auto* f = o->addComponent<NavSurface>();
        f->size = size;
        f->area = area;
    };
    // West and East are joined by three strips over x from -1 to 1: the road for z from -4 to 4,
    // and sidewalk beyond it on both sides.
    patch("West", {-5.5f, 0, 0}, {9, 0, 20}, 0);
    patch("East", {5.5f, 0, 0}, {9, 0, 20}, 0);
    patch("North", {0, 0, 7}, {2, 0, 6}, 0);
    patch("South", {0, 0, -7}, {2, 0, 6}, 0);
    patch("Road", {0, 0, 0}, {2, 0, 8}, 1);
    NavAgent* plain = addAgent(*s, "Plain", {-6, 0, 1});
    NavAgent* careful = addAgent(*s, "Careful", {-6, 0, -1});
    NavAgent* twin = addAgent(*s, "Twin", {-8, 0, -8});
    // The index is the area number: 1 for the sidewalk and 25 for the road. Crossing 2 units of
    // road costs about 50, far more than the detour round its end.
    careful->setAreaCosts({1, 25});
    twin->setAreaCosts({1, 25, 1, 1});  // the same costs, written longer
    Engine::setScene(std::move(s));
    plain->setStoppingDistance(0.3f), careful->setStoppingDistance(0.3f);
    ASSERT_TRUE(plain->setDestination({6, 0, 4}));
    ASSERT_TRUE(careful->setDestination({6, 0, -4}));

    bool plainOnRoad = false, carefulOnRoad = false;
    const auto onRoad = [](const NavAgent* a) {
        const Vec3 p = a->object().position();
        // Slightly smaller than the road's half sizes of 1 and 4, so brushing its edge does not
        // count as being on it.
        return std::abs(p.x) < 0.9f && std::abs(p.z) < 3.5f;
    };
    // Both agents are watched in the same run, and |= keeps a sighting once made. The run ends
    // when the careful one arrives.
    EXPECT_TRUE(walk(*careful, 30, [&] {
        plainOnRoad |= onRoad(plain);
        carefulOnRoad |= onRoad(careful);
    }));
    EXPECT_TRUE(plainOnRoad) << "no costs: straight over the road";
    EXPECT_FALSE(carefulOnRoad) << "the road costs 25 a metre: round its end";

    // Trailing costs of 1 are dropped on setting, so the longer list compares equal.
    EXPECT_EQ(careful->areaCosts(), twin->areaCosts());
    const std::vector<float> odd{NAN, 0.5f, 3};
    twin->setAreaCosts(odd);
    EXPECT_EQ(twin->areaCosts(), (std::vector<float>{1, 1, 3})) << "below 1 and NaN read as 1";
    Log::clear();
    twin->setAreaCosts(std::vector<float>(20, 2.f));
    // Costs past the sixteenth are cut off, and the log names the object so that the bad list can
    // be traced.
    EXPECT_EQ(twin->areaCosts().size(), 16u);
    EXPECT_TRUE(Log::contains("Twin"));
}
