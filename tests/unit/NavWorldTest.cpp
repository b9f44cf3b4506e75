// The scene's navigation mesh: baked from NavSurfaces when the scene goes live, the nearest-point, path and
// ray queries on it, its triangulation, and the cache on disk (reused, and rebaked when a file is bad).
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/nav/Nav.h"
#include "platform/engine/nav/NavCache.h"
#include "platform/engine/nav/NavSettings.h"
#include "platform/engine/nav/NavSurface.h"
#include "platform/engine/nav/NavWorld.h"
#include "tests/unit/EngineTest.h"

using namespace sky;
namespace fs = std::filesystem;

namespace {

// The size is the full extent centred on pos, so a floor 20 wide at x = 0 ends at x = 10. The
// returned pointer does not own the component.
NavSurface* addSurface(Scene& s, const char* name, Vec3 pos, Vec3 size, bool walkable = true, int area = 0) {
    Object* o = s.createObject(name);
    o->setPosition(pos);
    auto* n = o->addComponent<NavSurface>();
    n->size = size;
    n->walkable = walkable;
    n->area = area;
    return n;
}

// A 20 x 20 floor with a wall across its middle (x = 0, z from -6 to 6), and a separate pad of area 3.
std::unique_ptr<Scene> floorWithWall() {
    auto s = std::make_unique<Scene>("nav");
    addSurface(*s, "Floor", {0, 0, 0}, {20, 0, 20});
    // Centred at y = 1.5 with height 3, the wall stands on the floor from y = 0 to 3 and fills x
    // from -0.5 to 0.5.
    addSurface(*s, "Wall", {0, 1.5f, 0}, {1, 3, 12}, false);
    // The pad starts at x = 12, two units past the floor's edge, so no walkable ground joins them.
    addSurface(*s, "Pad", {14, 0, 0}, {4, 0, 4}, true, 3);
    return s;
}

// Gives each test a cold cache of its own, so whether a mesh was baked or loaded depends only on
// what that test did before.
class NavWorldTest : public EngineTest {
  protected:
    // The process id and test name keep parallel runs out of each other's folder, and leftovers
    // are deleted. The old cache folder has to be read before it is replaced, or TearDown could
    // not restore it.
    void SetUp() override {
        startEngine({}, false);
        dir_ = fs::temp_directory_path() / ("skyhook-nav-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        oldCacheDir_ = NavWorld::cacheDir();
        NavWorld::setCacheDir(dir_.string());
        Log::clear();
    }
    // The engine goes down while the cache setting still names the test's folder; the setting is
    // then restored before the folder is deleted.
    void TearDown() override {
        EngineTest::TearDown();
        NavWorld::setCacheDir(oldCacheDir_);
        fs::remove_all(dir_);
    }
    // Clearing the log first means later Log::contains checks speak only of this load. The
    // reference belongs to the scene now current, so do not use it after the next live().
    NavWorld& live(std::unique_ptr<Scene> s) {
        Log::clear();
        Engine::setScene(std::move(s));
        return Engine::scene()->system<NavWorld>();
    }
    // Directory order is unspecified, so call this while the folder holds a single .bin file. It
    // gives an empty path if there is none, and the iterator throws if the folder does not exist.
    fs::path cacheFile() const {
        for (auto& e : fs::directory_iterator(dir_))
            if (e.path().extension() == ".bin") return e.path();
        return {};
    }

    // Named but not created by the fixture, so its existence shows that something wrote to it.
    fs::path dir_;
    std::string oldCacheDir_;
};

}  // namespace

TEST_F(NavWorldTest, BakesWhenTheSceneGoesLiveAndLogsIt) {
    NavWorld& w = live(floorWithWall());
    ASSERT_NE(w.mesh(), nullptr);
    EXPECT_GT(w.mesh()->polygonCount(), 0);
    // Surfaces of zero height count as two triangles and the wall's box as twelve: geometry that
    // is not walkable is baked too.
    EXPECT_TRUE(Log::contains("navmesh: baking 16 triangles"));  // 2 + 12 + 2
    EXPECT_TRUE(Log::contains("navmesh: done in"));
    EXPECT_FALSE(w.loadedFromCache());
    EXPECT_EQ(Nav::polygonCount(), w.mesh()->polygonCount());
}

TEST_F(NavWorldTest, NearestPointOnAndOffTheMesh) {
    live(floorWithWall());
    struct Case {
        const char* what;
        Vec3 p;
        float radius;
        // Bit n admits area n: 1 is the floor, 1 << 3 the pad, and 2 asks for area 1, which no
        // surface here has.
        int mask;
        bool found;
        Vec3 at;  // expected position, x and z within `tol`, y within 0.05
        // For an edge, the expected value is the middle of the possible range. Beside the floor,
        // 10 - 0.5 = 9.5 less up to 0.6 gives 8.9 to 9.5, hence 9.2 with 0.35 to spare. From x =
        // 11 that is at least 1.5 away, so radius 3 finds it and radius 1 does not.
        float tol;
    };
    // The floor ends at x = 10. Agents keep their radius (0.5) from every edge and from the wall, and up to
    // two cells (0.6) more: the cells an edge cuts are not floor.
    const Case cases[] = {
        {"above the floor", {3, 1, 3}, 2, Nav::kAllAreas, true, {3, 0, 3}, 0.01f},
        {"on the floor", {-4, 0, 7}, 0.5f, 1, true, {-4, 0, 7}, 0.01f},
        {"beside the floor", {11, 0, 0}, 3, 1, true, {9.2f, 0, 0}, 0.35f},
        {"beside the floor, radius too short", {11, 0, 0}, 1, Nav::kAllAreas, false, {}, 0},
        {"high above", {0, 50, 5}, 5, Nav::kAllAreas, false, {}, 0},
        {"inside the wall", {0.2f, 0, 2}, 3, Nav::kAllAreas, true, {1.3f, 0, 2}, 0.35f},
        {"area 0 left out", {3, 0, 3}, 1, 2, false, {}, 0},
        {"the pad, its area asked for", {14, 0.5f, 0}, 1, 1 << 3, true, {14, 0, 0}, 0.01f},
        {"the pad, only area 0 asked for", {14, 0.5f, 0}, 1, 1, false, {}, 0},
    };
    for (const Case& c : cases) {
        NavHit hit;
        EXPECT_EQ(Nav::samplePosition(c.p, c.radius, hit, c.mask), c.found) << c.what;
        EXPECT_EQ(hit.hit, c.found) << c.what;
        if (c.found) {
            EXPECT_NEAR(hit.position.x, c.at.x, c.tol) << c.what;
            EXPECT_NEAR(hit.position.y, c.at.y, 0.05f) << c.what;
            EXPECT_NEAR(hit.position.z, c.at.z, c.tol) << c.what;
            // The distance is measured in all three dimensions from the point asked about, height
            // included.
            EXPECT_NEAR(hit.distance, glm::distance(hit.position, c.p), 1e-4f) << c.what;
            EXPECT_LE(hit.distance, c.radius) << c.what;
            // The hit reports the bit of the area found, not the mask asked for: a kAllAreas query
            // on the floor still gives 1. Only the pad's cases lie beyond x = 12.
            EXPECT_EQ(hit.mask, c.p.x > 12 ? 1 << 3 : 1) << c.what;
        } else {
            // A miss reads as infinity, so it cannot be mistaken for a real point such as the
            // origin.
            EXPECT_TRUE(std::isinf(hit.position.x)) << c.what;
        }
    }
    NavHit hit;
    EXPECT_FALSE(Nav::samplePosition({0, 0, 0}, -1, hit, Nav::kAllAreas)) << "negative radius";
    EXPECT_FALSE(Nav::samplePosition({NAN, 0, 0}, 5, hit, Nav::kAllAreas)) << "not a point";
    EXPECT_TRUE(Nav::samplePosition({3, 0, 3}, 1e30f, hit, Nav::kAllAreas)) << "a huge radius is fine";
}

TEST_F(NavWorldTest, TriangulationCoversTheWalkableFloor) {
    NavWorld& w = live(floorWithWall());
    const NavTriangulation t = Nav::triangulation();
    ASSERT_FALSE(t.indices.empty());
    // The box wanderers draw in is kept from the bake and is that of every vertex.
    Vec3 vlo(INFINITY), vhi(-INFINITY), klo, khi;
    // Starting from inverted infinities lets the first vertex set both corners.
    for (const Vec3& v : t.vertices) vlo = glm::min(vlo, v), vhi = glm::max(vhi, v);
    ASSERT_TRUE(w.vertexBounds(klo, khi));
    // Exact equality is intended: the kept bounds must be the very floats of the vertices, not a
    // rounded or padded box.
    EXPECT_EQ(klo, vlo);
    EXPECT_EQ(khi, vhi);
    // There is one area per triangle, and three indices make a triangle.
    ASSERT_EQ(t.indices.size(), t.areas.size() * 3);
    Vec3 lo(INFINITY), hi(-INFINITY);
    // This second box takes in only vertices that triangles use, so a stray unused vertex could
    // not widen it.
    for (int i : t.indices) {
        ASSERT_GE(i, 0);
        ASSERT_LT(i, static_cast<int>(t.vertices.size()));
        lo = glm::min(lo, t.vertices[static_cast<size_t>(i)]);
        hi = glm::max(hi, t.vertices[static_cast<size_t>(i)]);
    }
    // The floor's and the pad's edges, less the agent's radius and up to two cells.
    EXPECT_NEAR(lo.x, -9.2f, 0.35f);
    // The pad ends at x = 16, and the same 0.5 to 1.1 margin leaves 14.9 to 15.5.
    EXPECT_NEAR(hi.x, 15.2f, 0.35f);
    EXPECT_NEAR(lo.z, -9.2f, 0.35f);
    EXPECT_NEAR(hi.z, 9.2f, 0.35f);
    EXPECT_NEAR(lo.y, 0, 0.05f) << "floors come out where they are";
    EXPECT_NEAR(hi.y, 0, 0.05f);
    for (int a : t.areas) EXPECT_TRUE(a == 0 || a == 3) << a;
}

TEST_F(NavWorldTest, PathsAndRaysGoAroundTheWall) {
    live(floorWithWall());
    NavPath path;
    ASSERT_TRUE(Nav::calculatePath({-6, 0, 0}, {6, 0, 0}, path));
    EXPECT_EQ(path.status, NavPath::Status::Complete);
    // Start, end and at least one turn; a straight line through the wall would have only two
    // corners.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(glm::distance(path.corners.front(), Vec3(-6, 0, 0)), 0, 0.25f);
    EXPECT_NEAR(glm::distance(path.corners.back(), Vec3(6, 0, 0)), 0, 0.25f);
    float length = 0;
    for (size_t i = 1; i < path.corners.size(); ++i)
        length += glm::distance(path.corners[i - 1], path.corners[i]);
    // The wall ends at z = 6 and the agent's radius makes that 6.5, so each half is at least
    // hypot(6, 6.5), about 8.85. The bound comes to about 17.2, against 12 for the straight line.
    EXPECT_GT(length, 2 * std::hypot(6.0f, 6.5f) - 0.5f) << "round the end of the wall";

    NavPath toPad;
    // A partial path still returns true, so callers who need to arrive must look at the status as
    // well.
    ASSERT_TRUE(Nav::calculatePath({-6, 0, 0}, {14, 0, 0}, toPad));
    EXPECT_EQ(toPad.status, NavPath::Status::Partial) << "the pad is not connected";

    NavHit hit;
    // True means the ray was blocked, and the position is where it stopped: the wall's face at
    // -0.5, less the radius and up to two cells, gives -1.0 to -1.6.
    EXPECT_TRUE(Nav::raycast({-6, 0, 0}, {6, 0, 0}, hit)) << "the wall is in the way";
    EXPECT_NEAR(hit.position.x, -1.3f, 0.35f);
    EXPECT_FALSE(Nav::raycast({-6, 0, 8}, {6, 0, 8}, hit)) << "past the end of the wall";
    // An unblocked ray returns false but still fills in the position, with the ray's end.
    EXPECT_NEAR(hit.position.x, 6, 1e-3f);
}

TEST_F(NavWorldTest, SettingsComeFromTheScene) {
    auto s = floorWithWall();
    auto* ns = s->createObject("Nav")->addComponent<NavSettings>();
    // Settings are filled in before live(), so the first bake already uses them.
    ns->agentRadius = 1.5f;
    // With cells of 0.3, a tile of 16 cells is 4.8 wide, and 20 / 4.8 rounds up to 5.
    ns->tileSize = 4;  // too small: 16 cells, so the floor takes 5 x 5 tiles
    live(std::move(s));
    EXPECT_TRUE(Log::contains("navmesh: tileSize 4 out of range, using 16"));
    NavHit hit;
    ASSERT_TRUE(Nav::samplePosition({11, 0, 0}, 4, hit, 1));
    // Here 10 - 1.5 = 8.5, less up to 0.6, gives 7.9 to 8.5.
    EXPECT_NEAR(hit.position.x, 8.2f, 0.35f) << "a wider agent keeps further from the edge";
    NavPath path;
    // The gap between the wall's end and the floor's edge is 4 wide, and the radius takes 1.5 from
    // each side, leaving a strip of at most 1. A radius of 2 would close the route.
    ASSERT_TRUE(Nav::calculatePath({-6, 0, 0}, {6, 0, 0}, path));
    EXPECT_EQ(path.status, NavPath::Status::Complete) << "across tile borders";
}

TEST_F(NavWorldTest, SurfacesAddedLaterNeedOnlyAFrame) {
    NavWorld& w = live(std::make_unique<Scene>("empty"));
    EXPECT_EQ(w.mesh(), nullptr);
    NavHit hit;
    EXPECT_FALSE(Nav::samplePosition({0, 0, 0}, 5, hit, Nav::kAllAreas));
    addSurface(*Engine::scene(), "Floor", {0, 0, 0}, {10, 0, 10});
    // No frame has run since the surface was added, so the query itself has to bring the mesh up
    // to date.
    EXPECT_TRUE(Nav::samplePosition({0, 0, 0}, 5, hit, Nav::kAllAreas)) << "a query sees the new surface";
    // Read after the query, once the key stands for the mesh with the floor in it.
    const uint64_t key = w.key();

    Engine::scene()->find("Floor")->setActive(false);
    Engine::frame();
    EXPECT_EQ(w.mesh(), nullptr) << "the only surface is gone";
    Engine::scene()->find("Floor", true)->setActive(true);
    Engine::frame();
    ASSERT_NE(w.mesh(), nullptr);
    // The same geometry gives the same key again, which is how the file from the first bake is
    // found.
    EXPECT_EQ(w.key(), key);
    EXPECT_TRUE(w.loadedFromCache()) << "seen before";
}

TEST_F(NavWorldTest, SecondLoadComesFromTheCacheWithTheSameMesh) {
    // The triangulation is kept by value, because the next live() replaces the scene it came from.
    const NavTriangulation first = live(floorWithWall()).triangulation();
    const fs::path file = cacheFile();
    ASSERT_FALSE(file.empty()) << "written to the cache folder";
    EXPECT_EQ(file.filename().string().rfind("navmesh-", 0), 0u);

    NavWorld& again = live(floorWithWall());
    EXPECT_TRUE(again.loadedFromCache());
    EXPECT_TRUE(Log::contains("navmesh: loaded from cache"));
    EXPECT_FALSE(Log::contains("navmesh: baking"));
    const NavTriangulation second = again.triangulation();
    // Vertices, indices and areas must match in order and to the last bit, not merely describe the
    // same shape.
    EXPECT_EQ(second.vertices, first.vertices);
    EXPECT_EQ(second.indices, first.indices);
    EXPECT_EQ(second.areas, first.areas);

    auto moved = floorWithWall();
    moved->find("Wall", true)->setPosition({1, 1.5f, 0});
    EXPECT_FALSE(live(std::move(moved)).loadedFromCache()) << "other geometry, other key";
}

TEST_F(NavWorldTest, ABadCacheFileIsRebakedAndRewritten) {
    const NavTriangulation good = live(floorWithWall()).triangulation();
    // Taken now, while there is one cache file; the second geometry below adds another.
    const fs::path file = cacheFile();
    std::vector<char> bytes(fs::file_size(file));
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Another geometry's file under this one's name.
    auto other = floorWithWall();
    // Moving the pad changes the key, so this bake is written under a different name and the first
    // file stays intact.
    other->find("Pad", true)->setPosition({14, 0, 5});
    live(std::move(other));
    std::vector<char> otherBytes;
    for (auto& e : fs::directory_iterator(dir_))
        if (e.path() != file && e.path().extension() == ".bin") {
            otherBytes.resize(fs::file_size(e.path()));
            std::ifstream(e.path(), std::ios::binary)
                .read(otherBytes.data(), static_cast<std::streamsize>(otherBytes.size()));
        }
    ASSERT_FALSE(otherBytes.empty());

    // Works on a copy, so each case carries a single fault. The XOR value is not zero, so the
    // chosen byte is sure to change.
    auto flip = [&](size_t at) {
        auto b = bytes;
        b[at] = static_cast<char>(b[at] ^ 0x5a);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<char> content;
    };
    // Cuts and additions spoil the length, flips spoil one field or the payload. The last case is
    // undamaged in itself and is wrong only in belonging to another key.
    const Case cases[] = {
        {"empty", {}},
        {"half a header", {bytes.begin(), bytes.begin() + 40}},
        {"one byte short", {bytes.begin(), bytes.end() - 1}},
        {"half the tiles", {bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)}},
        {"a byte too many",
         [&] {
             auto b = bytes;
             b.push_back(0);
             return b;
         }()},
        {"magic", flip(0)},
        {"format version", flip(8)},
        {"key", flip(16)},
        {"tile count", flip(56)},
        {"payload", flip(bytes.size() / 2)},
        {"last byte", flip(bytes.size() - 1)},
        {"another geometry's file", otherBytes},
    };
    for (const Case& c : cases) {
        // The stream is a temporary that closes at the end of the statement, so the whole file is
        // on disk before live() reads it. Truncating drops what the previous pass left.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(c.content.data(), static_cast<std::streamsize>(c.content.size()));
        NavWorld& w = live(floorWithWall());
        EXPECT_TRUE(Log::contains("unusable")) << c.what;
        EXPECT_TRUE(Log::contains("navmesh: baking")) << c.what;
        ASSERT_NE(w.mesh(), nullptr) << c.what;
        EXPECT_EQ(w.triangulation().indices, good.indices) << c.what;
        // A second load can come from the cache only if the rebake replaced the bad file. It also
        // clears the log, so the checks on the first load must come before it.
        EXPECT_TRUE(live(floorWithWall()).loadedFromCache()) << c.what << ": rewritten";
    }
}

TEST_F(NavWorldTest, NoCacheFolderMeansNoFiles) {
    NavWorld::setCacheDir("");
    live(floorWithWall());
    // The same geometry goes live twice, which with a cache folder would have loaded the second
    // time.
    EXPECT_FALSE(live(floorWithWall()).loadedFromCache());
    EXPECT_FALSE(fs::exists(dir_));
}
