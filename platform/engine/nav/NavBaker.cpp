/*
 * Cuts walkable geometry into a grid of square tiles and has Recast and Detour turn every square
 * that holds floor into navigation data. NavBaker::bake clamps the settings, classifies the
 * triangles, lays the grid over the walkable ones and lists for each tile what reaches it, all
 * inside one Job. Worker threads then read that Job without changing it and run buildTile, which
 * writes to the one TileOut it was given, so no lock is needed. After the join, bake collects the
 * results in grid order and derives the mesh parameters. NavBaker::hash covers the same inputs and
 * gives the key for a bake.
 */
#include "platform/engine/nav/NavBaker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

namespace sky {

namespace {

// Bumped whenever the bake's output for the same input changes, so old cache files stop matching.
constexpr uint32_t kBakeVersion = 1;
// Detour refs are 32 bits here: salt, tile and polygon bits share them, and the salt needs at least 10.
constexpr int kMaxTileAndPolyBits = 22;

// Recast objects must go back through the free function of their own type. As unique_ptr deleters,
// these also run on the early returns in buildTile.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Keeps Recast's first error line, which names the step and the limit it hit.
class Context : public rcContext {
  public:
    // The base class passes messages to doLog only while logging is on, hence the true; timers are
    // not used here.
    Context() : rcContext(true) { enableTimer(false); }
    std::string firstError;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // Later errors are dropped, since they tend to follow from the first. The text is copied
        // because msg belongs to Recast's logging call.
        if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<size_t>(len));
    }
};

// The cores this process may run on: more threads than that only take turns on them, each evicting the
// others' heightfields from the cache.
int usableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    // CPU_COUNT counts the cores in this process's affinity mask, which can be fewer than the
    // machine has. If the call fails, the portable count below is used.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when the count is unknown, so at least one core is
    // assumed.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Smallest r with 2^r >= v, so the number of bits needed to number v things: 1 gives 0, 5 gives 3
// and 8 gives 3. Values above 2^31 would shift past the width of unsigned; bake caps what it
// passes.
int ilog2(unsigned v) {
    int r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

// What every tile shares.
struct Job {
    // Borrowed from the caller of bake, and must outlive the workers, which are joined before bake
    // returns.
    const NavGeometry* geo;
    NavBakeSettings s;
    std::vector<unsigned char> rcAreas;             // Recast area per triangle
    std::vector<std::vector<int>> triBuckets;       // per tile: triangles that reach it
    std::vector<std::vector<int>> obstacleBuckets;  // per tile: obstacles that reach it
    // Bounds of the whole grid, without the border that buildTile adds around a tile.
    Vec3 bmin, bmax;
    int tilesX = 0, tilesZ = 0;
    int borderSize = 0;
    // Side of a tile in world units: 128 cells of 0.3 make 38.4.
    float tileWorld = 0;
    // In cells, not world units: height and climb count cell heights, the radius counts cells
    // across the ground.
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
};

// Result of one tile. Empty data with an empty error means the tile has nothing to walk on, which
// bake skips rather than treats as a failure.
struct TileOut {
    std::vector<unsigned char> data;
    int polys = 0;
    std::string error;
};

// Runs the Recast steps for one tile, from triangles through heightfield, regions and contours to
// polygons, and packs the result for Detour. It is called from several threads at once: job is
// shared and must stay unchanged, while ctx and the Recast objects are local to the call.
void buildTile(const Job& job, int tx, int tz, TileOut& out) {
    const NavBakeSettings& s = job.s;
    // Row by row, the same numbering that bake uses for the buckets and for handing out work.
    const int index = tz * job.tilesX + tx;
    const auto& tris = job.triBuckets[static_cast<size_t>(index)];
    if (tris.empty()) return;

    Context ctx;
    // Every failing step returns through here, so the message names the tile and step and adds
    // Recast's own reason if it logged one.
    auto fail = [&](const char* step) {
        out.error = "tile (" + std::to_string(tx) + ", " + std::to_string(tz) + "): " + step + " failed";
        if (!ctx.firstError.empty()) out.error += " (" + ctx.firstError + ")";
    };

    const float pad = static_cast<float>(job.borderSize) * s.cellSize;
    // The box is the tile plus its border on all four sides. With the defaults and an origin at 0,
    // tile 1 spans 38.4 to 76.8 and is built from 36.9 to 78.3, which is 138 cells of 0.3,
    // matching size below.
    float bmin[3] = {job.bmin.x + static_cast<float>(tx) * job.tileWorld - pad, job.bmin.y,
                     job.bmin.z + static_cast<float>(tz) * job.tileWorld - pad};
    float bmax[3] = {job.bmin.x + static_cast<float>(tx + 1) * job.tileWorld + pad, job.bmax.y,
                     job.bmin.z + static_cast<float>(tz + 1) * job.tileWorld + pad};
    const int size = s.tileSize + 2 * job.borderSize;

    std::unique_ptr<rcHeightfield, HeightfieldFree> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, size, size, bmin, bmax, s.cellSize, s.cellHeight))
        return fail("heightfield");
    const NavGeometry& g = *job.geo;
    for (int t : tris) {
        const int* ix = &g.tris[static_cast<size_t>(t) * 3];
        // Recast reads three consecutive floats from each pointer, so a Vec3 must stay x, y, z
        // with no gap. Triangles that are not walkable are drawn too, as they still block headroom
        // and steps.
        if (!rcRasterizeTriangle(&ctx, &g.verts[static_cast<size_t>(ix[0])].x,
                                 &g.verts[static_cast<size_t>(ix[1])].x,
                                 &g.verts[static_cast<size_t>(ix[2])].x, job.rcAreas[static_cast<size_t>(t)],
                                 *hf, job.walkableClimb))
            return fail("rasterise");
    }
    // This filter makes low obstacles walkable if an agent can step onto them, and the next two
    // take walkability away at ledges and under low ceilings. Run later, it could give back what
    // they removed.
    rcFilterLowHangingWalkableObstacles(&ctx, job.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, job.walkableHeight, job.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, job.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, job.walkableHeight, job.walkableClimb, *hf, *chf))
        return fail("compact heightfield");
    // Later steps work on the compact form, so the larger heightfield is freed now; several
    // threads may hold one at the same time.
    hf.reset();

    // Carve before eroding, so agents keep their radius away from obstacles as from walls. The floor under
    // an obstacle is carved too, from a climb below its bottom.
    std::vector<float> poly;
    for (int oi : job.obstacleBuckets[static_cast<size_t>(index)]) {
        const NavGeometry::Obstacle& o = g.obstacles[static_cast<size_t>(oi)];
        poly.clear();
        // Recast takes only x and z from these points and the height range from the two arguments
        // below, so the y put in here merely fills the slot.
        for (Vec2 p : o.footprint) poly.insert(poly.end(), {p.x, o.minY, p.y});
        // With the defaults, an obstacle standing at height 0 is carved from -0.6 up to its top:
        // 0.4 of climb and 0.2 for one cell.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(o.footprint.size()),
                             o.minY - s.agentMaxClimb - s.cellHeight, o.maxY, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, job.walkableRadius, *chf)) return fail("erode");
    // Regions are grown from the distance field, so it has to be computed after the last change to
    // the areas.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
    // The settings give the side of a square while Recast wants a number of cells: 8 becomes 64
    // and 20 becomes 400.
    const int minArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    const int mergeArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    if (!rcBuildRegions(&ctx, *chf, job.borderSize, minArea, mergeArea)) return fail("regions");

    std::unique_ptr<rcContourSet, ContoursFree> cset(rcAllocContourSet());
    // World units to cells: 12 / 0.3 gives 40. A length of 0 gives 0, which Recast takes as no
    // limit.
    const int maxEdge = static_cast<int>(s.edgeMaxLen / s.cellSize);
    if (!cset || !rcBuildContours(&ctx, *chf, s.edgeMaxError, maxEdge, *cset)) return fail("contours");
    // No contours is a valid outcome, for instance when carving and eroding leave nothing. The
    // tile stays empty without an error.
    if (cset->nconts == 0) return;

    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh)) return fail("polygons");
    if (pmesh->npolys == 0) return;
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    // The sample settings are in cells and cell heights and are scaled to world units here: 6
    // cells become 1.8 and 1 cell height becomes 0.2.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, s.detailSampleDist * s.cellSize,
                                         s.detailSampleMaxError * s.cellHeight, *dmesh))
        return fail("detail mesh");
    chf.reset();
    cset.reset();

    // One flag bit per area, so a query's area mask is Detour's include-flags as they are.
    for (int i = 0; i < pmesh->npolys; ++i) {
        const int a = pmesh->areas[i];
        // Area ids here are one above those of NavGeometry, so geometry area 2 arrives as 3 and
        // gets flag 1 << 2 = 4. NavCache::checkTile demands exactly this pairing.
        pmesh->flags[i] = a >= 1 && a <= kNavAreaCount ? static_cast<unsigned short>(1u << (a - 1)) : 0;
    }

    dtNavMeshCreateParams p;
    // Fields not set below stay zero, which among other things means no off-mesh connections;
    // NavCache::checkTile refuses tiles that have them.
    std::memset(&p, 0, sizeof(p));
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are world units, unlike the cell counts handed to Recast above.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    p.tileX = tx;
    // Detour's tile y is the second ground axis, which is z in this engine.
    p.tileY = tz;
    p.tileLayer = 0;
    // Half a cell down (see bake): the polygon corners through the bounds, the detail heights one by one.
    const float down = 0.5f * s.cellHeight;
    // Contour building has already taken the border off these bounds, so they are the tile's own
    // square. Polygon corners are whole cells counted from bmin, so moving bmin moves them all.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.bmin[1] -= down;
    p.bmax[1] -= down;
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= down;
    p.cs = s.cellSize;
    p.ch = s.cellHeight;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) return fail("detour tile");
    // The buffer comes from Detour's allocator. Its bytes are copied into the vector and it is
    // returned with dtFree, so nothing outside this function has to know about that allocator.
    out.data.assign(data, data + dataSize);
    dtFree(data);
    out.polys = pmesh->npolys;
}

// Hashes the bits of the value, so 0.0 and -0.0 give different keys although they compare equal.
void hashFloat(uint64_t& h, float f) {
    h = navHash(&f, sizeof f, h);
}
// Counts are widened to 64 bits first, so the hash does not depend on the width of size_t or int.
void hashInt(uint64_t& h, int64_t i) {
    h = navHash(&i, sizeof i, h);
}

}  // namespace

// Passing an earlier result as the seed continues that hash, as if the two blocks were one. A size
// of 0 returns the seed and never reads data, so an empty vector's pointer is fine. Changing the
// order of the xor and the multiply would alter the cache keys and file checksums.
uint64_t navHash(const void* data, size_t size, uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = seed;
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// Stores three new vertices per call without sharing any, so the second triangle gets indices 3,
// 4, 5. The winding matters: bake takes cross(b - a, c - a) as the normal, so (0,0,0), (0,0,1),
// (1,0,0) faces up and can be walkable.
void NavGeometry::addTriangle(Vec3 a, Vec3 b, Vec3 c, int area) {
    const int base = static_cast<int>(verts.size());
    verts.insert(verts.end(), {a, b, c});
    tris.insert(tris.end(), {base, base + 1, base + 2});
    triAreas.push_back(area);
}

// Works on a copy, and a copy already in range passes through unchanged. Both bake and hash call
// it, so raw settings and their clamped form give the same mesh and the same key.
NavBakeSettings NavBakeSettings::sanitized(std::vector<std::string>* warnings) const {
    NavBakeSettings s = *this;
    const NavBakeSettings d;
    // Not a number falls back to the default; anything else to the nearest end of its range.
    auto fix = [&](auto& v, auto def, auto lo, auto hi, const char* name) {
        using V = std::remove_reference_t<decltype(v)>;
        // The NaN test must come first: comparisons with NaN are false, so clamp would hand it
        // back. A cellSize of 0.01 becomes 0.05, and NaN becomes 0.3.
        const V fixed =
            std::isnan(static_cast<double>(v)) ? def : std::clamp(v, static_cast<V>(lo), static_cast<V>(hi));
        // Written as a negated equality so that NaN, which equals nothing, also counts as changed.
        // The warning is built before v is overwritten because it quotes the old value.
        if (!(fixed == v)) {
            if (warnings)
                warnings->push_back(std::string(name) + " " + std::to_string(v) + " out of range, using " +
                                    std::to_string(fixed));
            v = fixed;
        }
    };
    // The lower ends of both cell sizes are above zero because bake divides by them.
    fix(s.cellSize, d.cellSize, 0.05f, 5.0f, "cellSize");
    fix(s.cellHeight, d.cellHeight, 0.02f, 5.0f, "cellHeight");
    fix(s.agentHeight, d.agentHeight, 0.1f, 100.0f, "agentHeight");
    fix(s.agentRadius, d.agentRadius, 0.0f, 50.0f, "agentRadius");
    fix(s.agentMaxClimb, d.agentMaxClimb, 0.0f, 100.0f, "agentMaxClimb");
    // Staying below 90 degrees keeps the cosine in bake above zero, so a vertical wall cannot
    // count as walkable.
    fix(s.agentMaxSlope, d.agentMaxSlope, 0.0f, 89.9f, "agentMaxSlope");
    fix(s.tileSize, d.tileSize, 16, 1024, "tileSize");
    fix(s.regionMinSize, d.regionMinSize, 0.0f, 150.0f, "regionMinSize");
    fix(s.regionMergeSize, d.regionMergeSize, 0.0f, 150.0f, "regionMergeSize");
    fix(s.edgeMaxLen, d.edgeMaxLen, 0.0f, 1000.0f, "edgeMaxLen");
    fix(s.edgeMaxError, d.edgeMaxError, 0.1f, 10.0f, "edgeMaxError");
    fix(s.detailSampleDist, d.detailSampleDist, 0.0f, 100.0f, "detailSampleDist");
    fix(s.detailSampleMaxError, d.detailSampleMaxError, 0.0f, 100.0f, "detailSampleMaxError");
    return s;
}

// Geometry goes in as raw bytes in the order given, so the same triangles gathered in another
// order count as different input. A new setting that affects the bake has to be added here, or old
// cache entries would still match.
uint64_t NavBaker::hash(const NavGeometry& g, const NavBakeSettings& settings) {
    const NavBakeSettings s = settings.sanitized();
    uint64_t h = navHash(&kBakeVersion, sizeof kBakeVersion);
    for (float f : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope,
                    s.regionMinSize, s.regionMergeSize, s.edgeMaxLen, s.edgeMaxError, s.detailSampleDist,
                    s.detailSampleMaxError})
        hashFloat(h, f);
    hashInt(h, s.tileSize);
    hashInt(h, static_cast<int64_t>(g.verts.size()));
    h = navHash(g.verts.data(), g.verts.size() * sizeof(Vec3), h);
    h = navHash(g.tris.data(), g.tris.size() * sizeof(int), h);
    h = navHash(g.triAreas.data(), g.triAreas.size() * sizeof(int), h);
    for (const auto& o : g.obstacles) {
        // The point count goes before the points, so moving a point from one footprint to the next
        // changes the hashed bytes.
        hashInt(h, static_cast<int64_t>(o.footprint.size()));
        h = navHash(o.footprint.data(), o.footprint.size() * sizeof(Vec2), h);
        hashFloat(h, o.minY);
        hashFloat(h, o.maxY);
    }
    return h;
}

bool NavBaker::bake(const NavGeometry& g, const NavBakeSettings& settings, NavTiles& out,
                    std::string& error) {
    out = NavTiles{};
    Job job;
    job.geo = &g;
    job.s = settings.sanitized();
    const NavBakeSettings& s = job.s;

    // Recast areas by slope; the bounds are those of what could be walked on.
    const float walkableCos = std::cos(s.agentMaxSlope * 0.017453292f);
    // One entry per triangle. At the default 45 degrees a triangle needs an upward normal
    // component above about 0.707 to be walkable.
    job.rcAreas.resize(g.triangleCount());
    Vec3 wmin(INFINITY), wmax(-INFINITY);
    for (size_t t = 0; t < g.triangleCount(); ++t) {
        const Vec3& a = g.verts[static_cast<size_t>(g.tris[t * 3])];
        const Vec3& b = g.verts[static_cast<size_t>(g.tris[t * 3 + 1])];
        const Vec3& c = g.verts[static_cast<size_t>(g.tris[t * 3 + 2])];
        const Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        const int area = g.triAreas[t];
        // The len test comes before the division, so a triangle without area is rejected instead
        // of dividing by zero.
        const bool walkable = area >= 0 && area < kNavAreaCount && len > 0 && n.y / len > walkableCos;
        // Shifted up by one because 0 is Recast's not-walkable area: geometry area 0 becomes 1.
        job.rcAreas[t] = walkable ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA;
        if (walkable) {
            wmin = glm::min(wmin, glm::min(a, glm::min(b, c)));
            wmax = glm::max(wmax, glm::max(a, glm::max(b, c)));
        }
    }
    // Without a walkable triangle the bounds are still inverted, infinity against minus infinity,
    // and the first test fails. The sum catches an infinite or NaN bound in a single check.
    if (!(wmin.x <= wmax.x) || !std::isfinite(wmin.x + wmin.y + wmin.z + wmax.x + wmax.y + wmax.z)) {
        error = "nothing walkable";
        return false;
    }
    // Rounded against the agent: height and radius up, climb down. The defaults give 10, 2 and 2
    // cells, so a radius of 0.5 is treated as 0.6.
    job.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    job.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    job.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Recast puts a flat floor's surface at the top of the cell it falls in. Starting the cells half a cell
    // off the lowest floor puts that top half a cell above it, which the tiles then take off again: floors
    // come out where they are, not at the whim of rounding. Above the highest floor only what an agent
    // could stand in matters.
    job.bmin = Vec3(wmin.x, wmin.y - (static_cast<float>(job.walkableClimb) + 1.5f) * s.cellHeight, wmin.z);
    job.bmax = Vec3(wmax.x, wmax.y + s.agentHeight + s.agentMaxClimb + s.cellHeight, wmax.z);
    // At a cell height of 0.2 the limit is 1600 units from bottom to top.
    if ((job.bmax.y - job.bmin.y) / s.cellHeight > 8000.f) {
        error = "walkable geometry spans " + std::to_string(job.bmax.y - job.bmin.y) + " units in height";
        return false;
    }

    // Eroding and region building at a tile's edge need to see what lies beyond it. With the
    // defaults the border is 5 cells, or 1.5 units.
    job.borderSize = job.walkableRadius + 3;
    job.tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    // Rounded up, so the last tile may reach past the geometry: 100 units need 3 tiles of 38.4.
    // The minimum of 1 covers bounds without any width.
    job.tilesX = std::max(1, static_cast<int>(std::ceil((job.bmax.x - job.bmin.x) / job.tileWorld)));
    job.tilesZ = std::max(1, static_cast<int>(std::ceil((job.bmax.z - job.bmin.z) / job.tileWorld)));
    // Multiplied in 64 bits, since two large int counts could overflow.
    const int64_t tileCount = int64_t{job.tilesX} * job.tilesZ;
    const int tileBits = ilog2(static_cast<unsigned>(std::min<int64_t>(tileCount, 1 << 24)));
    // Leaves at least 6 of the 22 bits for polygons, so up to 65536 tiles pass. It comes before
    // the buckets are sized, so a huge grid is refused before memory is spent on it.
    if (tileBits > kMaxTileAndPolyBits - 6) {
        error = "walkable area needs " + std::to_string(tileCount) + " tiles; raise tileSize";
        return false;
    }

    // Each triangle and obstacle goes to every tile its bounds reach, border included.
    job.triBuckets.resize(static_cast<size_t>(tileCount));
    job.obstacleBuckets.resize(static_cast<size_t>(tileCount));
    const float pad = static_cast<float>(job.borderSize) * s.cellSize;
    auto forTiles = [&](float x0, float z0, float x1, float z1, auto&& fn) {
        // With an origin at 0 and a pad of 1.5, a box from x 38 to 39 goes to tiles 0 and 1, as
        // 36.5 / 38.4 floors to 0 and 40.5 / 38.4 to 1. A box wholly to one side of the grid
        // leaves an empty range.
        const int ax = std::max(0, static_cast<int>(std::floor((x0 - pad - job.bmin.x) / job.tileWorld)));
        const int az = std::max(0, static_cast<int>(std::floor((z0 - pad - job.bmin.z) / job.tileWorld)));
        const int bx =
            std::min(job.tilesX - 1, static_cast<int>(std::floor((x1 + pad - job.bmin.x) / job.tileWorld)));
        const int bz =
            std::min(job.tilesZ - 1, static_cast<int>(std::floor((z1 + pad - job.bmin.z) / job.tileWorld)));
        for (int z = az; z <= bz; ++z)
            for (int x = ax; x <= bx; ++x) fn(static_cast<size_t>(z * job.tilesX + x));
    };
    for (size_t t = 0; t < g.triangleCount(); ++t) {
        const Vec3& a = g.verts[static_cast<size_t>(g.tris[t * 3])];
        const Vec3& b = g.verts[static_cast<size_t>(g.tris[t * 3 + 1])];
        const Vec3& c = g.verts[static_cast<size_t>(g.tris[t * 3 + 2])];
        const Vec3 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
        // Converting NaN or infinity to a tile index would be undefined, so such triangles are
        // left out.
        if (!std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) continue;
        if (hi.y < job.bmin.y || lo.y > job.bmax.y) continue;
        // Triangles enter a bucket in rising order, so a tile is built from the same sequence
        // whichever thread takes it.
        forTiles(lo.x, lo.z, hi.x, hi.z, [&](size_t i) { job.triBuckets[i].push_back(static_cast<int>(t)); });
    }
    for (size_t oi = 0; oi < g.obstacles.size(); ++oi) {
        const auto& o = g.obstacles[oi];
        // Fewer than three points enclose no area.
        if (o.footprint.size() < 3) continue;
        Vec2 lo(INFINITY), hi(-INFINITY);
        for (Vec2 p : o.footprint) lo = glm::min(lo, p), hi = glm::max(hi, p);
        if (!std::isfinite(lo.x + lo.y + hi.x + hi.y)) continue;
        forTiles(lo.x, lo.y, hi.x, hi.y,
                 [&](size_t i) { job.obstacleBuckets[i].push_back(static_cast<int>(oi)); });
    }

    // Tiles are independent: build them on a few threads, keep them in grid order.
    std::vector<TileOut> tiles(static_cast<size_t>(tileCount));
    std::atomic<int64_t> next{0};
    auto worker = [&] {
        // fetch_add hands each index to one worker, and a worker stops once the indices run out.
        // With 3 tiles across, index 7 is x 1, z 2.
        for (int64_t i; (i = next.fetch_add(1)) < tileCount;)
            buildTile(job, static_cast<int>(i % job.tilesX), static_cast<int>(i / job.tilesX),
                      tiles[static_cast<size_t>(i)]);
    };
    // At most 8 threads, and no more than there are tiles. The calling thread is one of them, so
    // the pool gets one fewer.
    const int threads =
        static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(usableCores(), tileCount), 1, 8));
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(worker);
    worker();
    // The results may be read only after every worker has finished.
    for (auto& t : pool) t.join();

    int maxPolys = 1;
    // Going through the grid in order means that with several failed tiles the lowest index is
    // reported, not whichever thread failed first.
    for (auto& t : tiles) {
        if (!t.error.empty()) {
            error = t.error;
            return false;
        }
        if (t.data.empty()) continue;
        maxPolys = std::max(maxPolys, t.polys);
        out.polygons += t.polys;
        out.tiles.push_back(std::move(t.data));
    }
    if (out.tiles.empty()) {
        error = "no walkable polygons (surfaces too small, too steep or fully carved)";
        return false;
    }
    // For 9 tiles of up to 300 polygons, 4 + 9 = 13 bits are needed, and the mesh gets maxTiles 16
    // and maxPolys 512.
    const int polyBits = ilog2(static_cast<unsigned>(maxPolys));
    if (tileBits + polyBits > kMaxTileAndPolyBits) {
        error = std::to_string(tileCount) + " tiles of up to " + std::to_string(maxPolys) +
                " polygons do not fit 32-bit polygon references; change tileSize";
        out = NavTiles{};
        return false;
    }
    dtNavMeshParams& p = out.params;
    // The corner the tiles were cut from. NavCache::checkTile recomputes each tile's bounds from
    // it, so it has to match what buildTile used.
    p.orig[0] = job.bmin.x;
    p.orig[1] = job.bmin.y;
    p.orig[2] = job.bmin.z;
    p.tileWidth = job.tileWorld;
    p.tileHeight = job.tileWorld;
    p.maxTiles = 1 << tileBits;
    p.maxPolys = 1 << polyBits;
    return true;
}

}  // namespace sky
