// The navigation cache file: what it round-trips, and that no corruption of a tile, even one sealed with a
// fresh checksum, gets past the checks into a fault in Detour.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include <recastnavigation/DetourCrowd.h>

#include "platform/engine/nav/NavCache.h"
#include "platform/engine/nav/NavMesh.h"

using namespace sky;

namespace {

void box(NavGeometry& g, Vec3 lo, Vec3 hi, int area) {
    Vec3 c[8];
    for (int i = 0; i < 8; ++i) c[i] = Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    // Top face up, the rest as they come: only the top is walked on.
    g.addTriangle(c[2], c[6], c[7], area);
    g.addTriangle(c[2], c[7], c[3], area);
    const int sides[5][4] = {{0, 1, 5, 4}, {0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : sides) {
        g.addTriangle(c[f[0]], c[f[1]], c[f[2]], -1);
        g.addTriangle(c[f[0]], c[f[2]], c[f[3]], -1);
    }
}

NavTiles bakeSmall(int tileSize) {
    NavGeometry g;
    box(g, {-6, -1, -6}, {6, 0, 6}, 0);
    box(g, {1, 0, -2}, {3, 0.3f, 2}, 2);  // a step of another area
    g.obstacles.push_back({{{-3, -1}, {-2, -1}, {-2, 1}, {-3, 1}}, 0, 2});
    NavBakeSettings s;
    s.tileSize = tileSize;
    NavTiles t;
    std::string err;
    EXPECT_TRUE(NavBaker::bake(g, s, t, err)) << err;
    return t;
}

// Everything a game asks of a mesh, anywhere on and around it.
void exercise(const NavMesh& m) {
    NavHit hit;
    NavPath path;
    for (float x = -7; x <= 7; x += 3.5f)
        for (float z = -7; z <= 7; z += 3.5f) {
            m.samplePosition({x, 0.5f, z}, 3, hit);
            m.raycast({x, 0, z}, {-x, 0, -z}, hit);
        }
    m.calculatePath({-5, 0, -5}, {5, 0.3f, 5}, path);
    m.calculatePath({-5, 0, 5}, {2, 0.3f, 0}, path, 1 << 2);
    m.triangulation();
    // And a crowd walking on it.
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
    ASSERT_TRUE(crowd->init(4, 1.0f, m.detour()));
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = 6;
    p.pathOptimizationRange = 15;
    p.updateFlags = 0xff;
    const float starts[2][3] = {{-5, 0, -5}, {5, 0, 5}};
    for (int i = 0; i < 2; ++i) {
        const int idx = crowd->addAgent(starts[i], &p);
        if (idx < 0) continue;
        dtPolyRef ref = 0;
        Vec3 at;
        if (m.nearest(Vec3(starts[1 - i][0], 0, starts[1 - i][2]), Vec3(2, 4, 2), *crowd->getFilter(0), ref,
                      at))
            crowd->requestMoveTarget(idx, ref, &at.x);
    }
    for (int i = 0; i < 10; ++i) crowd->update(0.1f, nullptr);
}

}  // namespace

TEST(NavCacheTest, RoundTripsTheTilesExactly) {
    const NavTiles t = bakeSmall(16);
    ASSERT_GT(t.tiles.size(), 4u) << "several tiles";
    const auto bytes = NavCache::serialize(42, t);
    NavTiles back;
    std::string err;
    ASSERT_TRUE(NavCache::parse(bytes.data(), bytes.size(), 42, back, err)) << err;
    EXPECT_EQ(back.tiles, t.tiles);
    EXPECT_EQ(back.polygons, t.polygons);
    EXPECT_EQ(std::memcmp(&back.params, &t.params, sizeof t.params), 0);
    EXPECT_FALSE(NavCache::parse(bytes.data(), bytes.size(), 43, back, err));
    EXPECT_NE(err.find("key"), std::string::npos) << err;
}

TEST(NavCacheTest, EveryCorruptTileIsRefusedOrHarmless) {
    const NavTiles good = bakeSmall(24);  // 2 x 2 tiles, linked across their sides
    ASSERT_EQ(good.tiles.size(), 4u);
    int refused = 0, loaded = 0;
    for (size_t t = 0; t < good.tiles.size(); ++t)
        for (size_t i = 0; i < good.tiles[t].size(); ++i) {
            for (unsigned char mask : {0x01, 0x80, 0xff}) {
                NavTiles bad = good;
                bad.tiles[t][i] ^= mask;
                // Sealed afresh, so the checksum cannot catch it: only the structure checks stand in the way.
                const auto bytes = NavCache::serialize(7, bad);
                NavTiles parsed;
                std::string err;
                if (!NavCache::parse(bytes.data(), bytes.size(), 7, parsed, err)) {
                    ++refused;
                    continue;
                }
                std::unique_ptr<NavMesh> m = NavMesh::create(std::move(parsed), err);
                if (!m) {
                    ++refused;
                    continue;
                }
                ++loaded;
                exercise(*m);
            }
        }
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0) << "links and flags are rebuilt or harmless";
}

TEST(NavCacheTest, BadMeshParametersAreRefused) {
    const NavTiles good = bakeSmall(128);
    struct Case {
        const char* what;
        void (*spoil)(dtNavMeshParams&);
    };
    const Case cases[] = {
        {"no tiles allowed", [](dtNavMeshParams& p) { p.maxTiles = 0; }},
        {"not a power of two", [](dtNavMeshParams& p) { p.maxPolys = 3; }},
        {"too many bits", [](dtNavMeshParams& p) { p.maxTiles = 1 << 16, p.maxPolys = 1 << 16; }},
        {"zero tile width", [](dtNavMeshParams& p) { p.tileWidth = 0; }},
        {"origin not a number", [](dtNavMeshParams& p) { p.orig[1] = NAN; }},
    };
    for (const Case& c : cases) {
        NavTiles bad = good;
        c.spoil(bad.params);
        const auto bytes = NavCache::serialize(1, bad);
        NavTiles out;
        std::string err;
        EXPECT_FALSE(NavCache::parse(bytes.data(), bytes.size(), 1, out, err)) << c.what;
    }
}

TEST(NavCacheTest, KeptHostileCachesAreRefusedWithAReason) {
    // A real bake of the "Platform" fixture scene loads; files that once passed every check and crashed or
    // hung Detour (each a few bytes off a real bake: a bounding-volume scale near zero that let vertices lie
    // anywhere, tiles moved off their grid cell so polygons overlapped) are refused.
    const std::string dir = std::string(SKYHOOK_FIXTURES) + "/../../fuzz/";
    const uint64_t key = 0x876a80f9584a2190ull;
    NavTiles tiles;
    std::string err;
    EXPECT_EQ(NavCache::load(dir + "seeds/navcache/platform.bin", key, tiles, err), NavCache::Result::Loaded)
        << err;
    EXPECT_EQ(NavCache::load(dir + "regressions/navcache/navmesh-876a80f9584a2190.bin", key, tiles, err),
              NavCache::Result::Bad);
    EXPECT_EQ(err.rfind("tile ", 0), 0u) << err;
}

TEST(NavCacheTest, ARayOnAMeshThatGoesRoundInCirclesStillEnds) {
    // The tiles of a kept hang, put into Detour without the cache's checks: Detour's own ray walk loops for
    // ever on them; the mesh's walk is bounded and ends as a hit.
    std::ifstream in(
        std::string(SKYHOOK_FIXTURES) + "/../../fuzz/regressions/navcache/raycast-hang-tiles-off-grid.bin",
        std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(bytes.size(), 80u);
    NavTiles tiles;
    std::memcpy(tiles.params.orig, bytes.data() + 24, 12);
    std::memcpy(&tiles.params.tileWidth, bytes.data() + 36, 4);
    std::memcpy(&tiles.params.tileHeight, bytes.data() + 40, 4);
    std::memcpy(&tiles.params.maxTiles, bytes.data() + 44, 4);
    std::memcpy(&tiles.params.maxPolys, bytes.data() + 48, 4);
    for (size_t at = 80; at + 4 <= bytes.size();) {
        uint32_t n;
        std::memcpy(&n, bytes.data() + at, 4);
        at += 4;
        ASSERT_LE(at + n, bytes.size());
        tiles.tiles.emplace_back(bytes.begin() + static_cast<long>(at),
                                 bytes.begin() + static_cast<long>(at + n));
        at += n;
    }
    std::string err;
    auto m = NavMesh::create(std::move(tiles), err);
    ASSERT_TRUE(m) << err;
    const Vec3 lo = m->boundsMin(), hi = m->boundsMax(), mid = (lo + hi) * 0.5f;
    const Vec3 spots[] = {lo, hi, mid, {lo.x, mid.y, hi.z}, {hi.x, mid.y, lo.z}, lo - Vec3(3), hi + Vec3(3)};
    NavHit hit;
    for (const Vec3& a : spots)
        for (const Vec3& b : spots) m->raycast(a, b, hit);
}
