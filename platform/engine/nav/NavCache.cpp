/*
 * Stores baked navigation tiles in one checksummed file and reads them back, refusing whatever
 * does not fit the expected form. Writing goes through serialize and then save; load reads the
 * bytes and hands them to parse, which checks header, key, size and checksum before it cuts out
 * the tiles. Every tile then passes checkTile, because Detour follows the indices and links inside
 * a tile without checking them itself. The checks there build on each other, from counts and sizes
 * to shapes and neighbours, so their order matters. A refusal puts its reason in error.
 */
#include "platform/engine/nav/NavCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <recastnavigation/DetourCommon.h>

namespace sky {

namespace {

// Eight characters without a terminating zero, so it is copied and compared by size, not as a
// string.
constexpr char kMagic[8] = {'S', 'K', 'Y', 'N', 'A', 'V', 'M', 'S'};
// Covers the file layout and has to change with FileHeader or the way tiles are stored. The bake's
// own version is part of the key instead.
constexpr uint32_t kVersion = 1;
// A file written by a Detour with other structure sizes (64-bit references, say) must not be read.
constexpr uint32_t kLayout =
    static_cast<uint32_t>(sizeof(dtPolyRef)) | static_cast<uint32_t>(sizeof(dtPoly)) << 4 |
    static_cast<uint32_t>(sizeof(dtMeshHeader)) << 10 | static_cast<uint32_t>(DT_NAVMESH_VERSION) << 20;
// One GiB; load checks it before allocating a buffer of the file's size.
constexpr size_t kMaxFile = size_t{1} << 30;
// Far beyond any level; keeps Detour's squared distances finite.
constexpr float kMaxCoord = 1e6f;
// The bounding-volume quantisation is one over the cell size, which the baker keeps within 0.05 to 5 m. A
// factor far outside that is no bake of ours, and its reciprocal would be the slack every vertex check
// allows.
constexpr float kMinQuant = 0.1f, kMaxQuant = 40.0f;

// Start of the file, followed for each tile by a 4-byte length and that many bytes. Numbers are in
// the machine's own byte order.
struct FileHeader {
    char magic[8];
    uint32_t version;
    uint32_t layout;
    uint64_t hash;
    float orig[3];
    float tileWidth;
    float tileHeight;
    int32_t maxTiles;
    int32_t maxPolys;
    int32_t polygons;
    uint32_t tileCount;
    // Written as zero. It brings payloadSize to offset 64, a multiple of 8, so the compiler adds
    // no padding.
    uint32_t reserved;
    uint64_t payloadSize;
    // Covers the bytes after the header, not the header itself.
    uint64_t checksum;
};
static_assert(sizeof(FileHeader) == 80, "the header is written as it lies in memory");

// Copies the value out, because a position inside a file or tile need not be aligned for T.
template <class T>
T readAt(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Returns false so that a check can set its reason and leave in a single statement.
bool refuse(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

bool finite3(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// A power of two shares no bit with the number below it: 16 & 15 is 0, but 12 & 11 is 8. Testing v
// > 0 first rules out zero and keeps v - 1 from overflowing.
bool isPow2(int32_t v) {
    return v > 0 && (v & (v - 1)) == 0;
}

// Exact for powers of two, such as 512 giving 9. parse calls it after isPow2 has passed, which
// also keeps the shift within 32 bits.
int log2i(int32_t v) {
    int r = 0;
    while ((int32_t{1} << r) < v) ++r;
    return r;
}

// No two polygons of a tile overlap on the ground (they may share edges and corners): a ray walked from one
// to the next then always moves on. Separating axes, with a millimetre of tolerance.
bool disjoint(const std::vector<dtPoly>& ps, const std::vector<float>& tv, std::string& error) {
    // Ground rectangle around a polygon, used to dismiss distant pairs cheaply.
    struct Box {
        float x0, z0, x1, z1;
    };
    std::vector<Box> boxes(ps.size());
    for (size_t i = 0; i < ps.size(); ++i) {
        Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (int j = 0; j < ps[i].vertCount; ++j) {
            const float* v = &tv[ps[i].verts[j] * 3u];
            b = {std::min(b.x0, v[0]), std::min(b.z0, v[2]), std::max(b.x1, v[0]), std::max(b.z1, v[2])};
        }
        boxes[i] = b;
    }
    constexpr double kTol = 1e-3;
    // True when an edge of `a` has all of `b` on its outer side (give or take the tolerance).
    auto separates = [&](const dtPoly& a, const dtPoly& b) {
        for (int j = 0; j < a.vertCount; ++j) {
            const float* p = &tv[a.verts[j] * 3u];
            const float* q = &tv[a.verts[(j + 1) % a.vertCount] * 3u];
            // Outward normal of a clockwise-in-x/z polygon edge (the winding the checks above demand).
            const double nx = -(double(q[2]) - p[2]), nz = double(q[0]) - p[0];
            // For the edge from (0,0) to (0,1) of a unit square with its inside towards +x, the
            // normal is (-1, 0), pointing out. Dividing by the length turns the products below
            // into metres.
            const double len = std::sqrt(nx * nx + nz * nz);
            // An edge without length has no direction and cannot separate anything.
            if (!(len > 0)) continue;
            double lowest = INFINITY;
            for (int k = 0; k < b.vertCount; ++k) {
                const float* v = &tv[b.verts[k] * 3u];
                // Keeps the corner of b that reaches furthest in. For the edge above, a polygon
                // between x -2 and -1 gives 1, so it lies wholly outside.
                lowest = std::min(lowest, ((v[0] - p[0]) * nx + (v[2] - p[2]) * nz) / len);
            }
            if (lowest >= -kTol) return true;
        }
        return false;
    };
    // Compares each pair once, so the work grows with the square of the polygon count; the box
    // test settles pairs that lie apart.
    for (size_t i = 0; i < ps.size(); ++i)
        for (size_t j = i + 1; j < ps.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            if (a.x1 <= b.x0 + kTol || b.x1 <= a.x0 + kTol || a.z1 <= b.z0 + kTol || b.z1 <= a.z0 + kTol)
                continue;
            // Edges of both polygons are tried, since the separating line may belong to either.
            // That is a complete test only for convex shapes, which checkTile has established
            // before it calls this.
            if (!separates(ps[i], ps[j]) && !separates(ps[j], ps[i]))
                return refuse(error,
                              "polygons " + std::to_string(i) + " and " + std::to_string(j) + " overlap");
        }
    return true;
}

}  // namespace

std::string NavCache::fileName(uint64_t hash) {
    char buf[40];
    // Padded to 16 digits so names have equal length: key 0x1f gives navmesh-000000000000001f.bin,
    // 28 characters, which fits the buffer.
    std::snprintf(buf, sizeof buf, "navmesh-%016llx.bin", static_cast<unsigned long long>(hash));
    return buf;
}

// Leaves room for the header, appends the tiles and fills the header in last, when the payload's
// size and checksum are known. Two tiles of 100 and 200 bytes make a payload of 308 and a file of
// 388.
std::vector<unsigned char> NavCache::serialize(uint64_t hash, const NavTiles& tiles) {
    std::vector<unsigned char> out(sizeof(FileHeader));
    for (const auto& t : tiles.tiles) {
        const uint32_t n = static_cast<uint32_t>(t.size());
        const auto* np = reinterpret_cast<const unsigned char*>(&n);
        out.insert(out.end(), np, np + sizeof n);
        out.insert(out.end(), t.begin(), t.end());
    }
    // Zeroed first, so the reserved field has a fixed value and the same input gives the same
    // bytes.
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.layout = kLayout;
    h.hash = hash;
    std::memcpy(h.orig, tiles.params.orig, sizeof h.orig);
    h.tileWidth = tiles.params.tileWidth;
    h.tileHeight = tiles.params.tileHeight;
    h.maxTiles = tiles.params.maxTiles;
    h.maxPolys = tiles.params.maxPolys;
    h.polygons = tiles.polygons;
    h.tileCount = static_cast<uint32_t>(tiles.tiles.size());
    h.payloadSize = out.size() - sizeof(FileHeader);
    h.checksum = navHash(out.data() + sizeof(FileHeader), out.size() - sizeof(FileHeader));
    std::memcpy(out.data(), &h, sizeof h);
    return out;
}

// Only a true result makes out usable: tiles are added while the file is read, so a refusal
// further on can leave some of them there.
bool NavCache::parse(const unsigned char* data, size_t size, uint64_t hash, NavTiles& out,
                     std::string& error) {
    out = NavTiles{};
    if (size < sizeof(FileHeader)) {
        error = "truncated header (" + std::to_string(size) + " bytes)";
        return false;
    }
    const FileHeader h = readAt<FileHeader>(data);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return refuse(error, "not a navigation mesh file");
    if (h.version != kVersion) return refuse(error, "format version " + std::to_string(h.version));
    if (h.layout != kLayout) return refuse(error, "written by another Detour build");
    if (h.hash != hash) return refuse(error, "made from other geometry (key mismatch)");
    // The size was found to hold a header above, so the subtraction cannot wrap. This also comes
    // before the checksum, so a shortened file is reported as a wrong size.
    if (h.payloadSize != size - sizeof(FileHeader))
        return refuse(error, "size " + std::to_string(size) + " does not match its header");
    // A match shows that the payload is as it was written. Whether its content makes sense is
    // checked tile by tile below.
    if (navHash(data + sizeof(FileHeader), size - sizeof(FileHeader)) != h.checksum)
        return refuse(error, "checksum mismatch");

    dtNavMeshParams p{};
    std::memcpy(p.orig, h.orig, sizeof p.orig);
    p.tileWidth = h.tileWidth;
    p.tileHeight = h.tileHeight;
    p.maxTiles = h.maxTiles;
    p.maxPolys = h.maxPolys;
    // Conditions like !(x > 0) also catch NaN. The limit of 22 bits is the same as
    // kMaxTileAndPolyBits in NavBaker.cpp, and the two must change together.
    if (!finite3(p.orig) || !(p.tileWidth > 0) || !(p.tileHeight > 0) || !std::isfinite(p.tileWidth) ||
        !std::isfinite(p.tileHeight) || !isPow2(p.maxTiles) || !isPow2(p.maxPolys) ||
        log2i(p.maxTiles) + log2i(p.maxPolys) > 22)
        return refuse(error, "bad mesh parameters");
    // maxTiles is known to be positive here, so the cast keeps its value.
    if (h.tileCount == 0 || h.tileCount > static_cast<uint32_t>(p.maxTiles))
        return refuse(error, "bad tile count " + std::to_string(h.tileCount));

    out.params = p;
    size_t at = sizeof(FileHeader);
    int64_t polygons = 0;
    for (uint32_t i = 0; i < h.tileCount; ++i) {
        // at never passes size, so size - at cannot wrap. Comparing n with what is left, rather
        // than adding n to at, avoids an overflow as well.
        if (size - at < sizeof(uint32_t)) return refuse(error, "tile " + std::to_string(i) + " cut short");
        const uint32_t n = readAt<uint32_t>(data + at);
        at += sizeof(uint32_t);
        if (n > size - at) return refuse(error, "tile " + std::to_string(i) + " cut short");
        std::vector<unsigned char> tile(data + at, data + at + n);
        at += n;
        std::string why;
        if (!checkTile(tile.data(), tile.size(), p, why))
            return refuse(error, "tile " + std::to_string(i) + ": " + why);
        // Read after checkTile, which has made sure that the tile is long enough to hold a header.
        polygons += readAt<dtMeshHeader>(tile.data()).polyCount;
        out.tiles.push_back(std::move(tile));
    }
    if (at != size) return refuse(error, "trailing bytes after the last tile");
    if (polygons != h.polygons) return refuse(error, "polygon count does not match its tiles");
    out.polygons = h.polygons;
    return true;
}

// Checks one tile against the mesh parameters without changing it. The variable-length parts are
// read only after the counts have been shown to match the size, and vertices are looked up by
// index only after the indices have been checked.
bool NavCache::checkTile(const unsigned char* data, size_t size, const dtNavMeshParams& params,
                         std::string& error) {
    const int64_t headerSize = dtAlign4(sizeof(dtMeshHeader));
    if (static_cast<int64_t>(size) < headerSize) return refuse(error, "shorter than its header");
    const dtMeshHeader hd = readAt<dtMeshHeader>(data);
    if (hd.magic != DT_NAVMESH_MAGIC) return refuse(error, "bad tile magic");
    if (hd.version != DT_NAVMESH_VERSION) return refuse(error, "tile version " + std::to_string(hd.version));
    // The baker's maxTiles is at least columns times rows, so a column or row index at or above it
    // cannot come from its grid.
    if (hd.layer != 0 || hd.x < 0 || hd.y < 0 || hd.x >= params.maxTiles || hd.y >= params.maxTiles)
        return refuse(error, "bad tile location");
    // Polygons name their vertices with 16-bit numbers, hence the 0xffff. There is one detail mesh
    // per polygon, and no off-mesh connections, as the baker makes none.
    if (hd.polyCount < 1 || hd.polyCount > params.maxPolys || hd.vertCount < 3 || hd.vertCount > 0xffff ||
        hd.maxLinkCount < 1 || hd.detailMeshCount != hd.polyCount || hd.detailVertCount < 0 ||
        hd.detailTriCount < 0 || hd.bvNodeCount < 0 || hd.offMeshConCount != 0 ||
        hd.offMeshBase != hd.polyCount)
        return refuse(error, "bad counts");
    // Sizes as Detour lays the tile out; 64-bit so no count can wrap them.
    auto align4 = [](int64_t v) { return (v + 3) & ~int64_t{3}; };
    // A vertex is three floats, 12 bytes, so 5 vertices take 60. align4 rounds a size up to the
    // next multiple of 4, such as 61 to 64.
    const int64_t vertsSize = align4(int64_t{12} * hd.vertCount);
    const int64_t polysSize = align4(int64_t{sizeof(dtPoly)} * hd.polyCount);
    const int64_t linksSize = align4(int64_t{sizeof(dtLink)} * hd.maxLinkCount);
    const int64_t detailMeshesSize = align4(int64_t{sizeof(dtPolyDetail)} * hd.detailMeshCount);
    const int64_t detailVertsSize = align4(int64_t{12} * hd.detailVertCount);
    const int64_t detailTrisSize = align4(int64_t{4} * hd.detailTriCount);
    const int64_t bvSize = align4(int64_t{sizeof(dtBVNode)} * hd.bvNodeCount);
    const int64_t total = headerSize + vertsSize + polysSize + linksSize + detailMeshesSize +
                          detailVertsSize + detailTrisSize + bvSize;
    // An exact match means the sections computed below fill the buffer to its end, so indices
    // under their counts stay inside it.
    if (total != static_cast<int64_t>(size)) return refuse(error, "size does not match its counts");

    if (!std::isfinite(hd.walkableHeight) || !std::isfinite(hd.walkableRadius) ||
        !std::isfinite(hd.walkableClimb) || !finite3(hd.bmin) || !finite3(hd.bmax) ||
        !(hd.bvQuantFactor >= kMinQuant && hd.bvQuantFactor <= kMaxQuant))
        return refuse(error, "bad bounds");
    // Detour's tree stores positions as 16-bit cell numbers within the tile, so no side may exceed
    // 65535 cells. A default tile of 38.4 units at 0.3 has 128.
    for (int k = 0; k < 3; ++k)
        if (!(hd.bmin[k] <= hd.bmax[k]) || (hd.bmax[k] - hd.bmin[k]) * hd.bvQuantFactor > 65535.f ||
            std::abs(hd.bmin[k]) > kMaxCoord || std::abs(hd.bmax[k]) > kMaxCoord)
            return refuse(error, "bad bounds");
    // Exactly where the grid puts the tile (the baker cuts tiles along it), so no two tiles' polygons
    // overlap: Detour's ray walk across overlapping polygons can go round for ever.
    const float gx = params.orig[0] + static_cast<float>(hd.x) * params.tileWidth;
    const float gz = params.orig[2] + static_cast<float>(hd.y) * params.tileHeight;
    // The tolerance grows with the coordinate because float precision shrinks: a millimetre near
    // 0, about 0.011 at 1000.
    auto near = [](float a, float b) { return std::abs(a - b) <= 1e-3f + 1e-5f * std::abs(b); };
    if (!near(hd.bmin[0], gx) || !near(hd.bmax[0], gx + params.tileWidth) || !near(hd.bmin[2], gz) ||
        !near(hd.bmax[2], gz + params.tileHeight))
        return refuse(error, "tile bounds off its place in the grid");

    const unsigned char* verts = data + headerSize;
    const unsigned char* polys = verts + vertsSize;
    // Steps over the links, which Detour fills in itself when it adds the tile to a mesh.
    const unsigned char* detailMeshes = polys + polysSize + linksSize;
    const unsigned char* detailVerts = detailMeshes + detailMeshesSize;
    const unsigned char* detailTris = detailVerts + detailVertsSize;
    const unsigned char* bv = detailTris + detailTrisSize;

    // Every vertex inside the tile's bounds: across the ground only rounding, in height a cell of slack.
    const float cs = 1.0f / hd.bvQuantFactor;
    // cs is the cell size, so a factor of about 3.33 allows 0.3 in height. Across the ground the
    // slack at 500 is 0.006.
    auto inside = [&](const float* v) {
        for (int k = 0; k < 3; ++k) {
            const float slack = k == 1 ? cs : 1e-3f + 1e-5f * std::abs(v[k]);
            if (!(v[k] >= hd.bmin[k] - slack && v[k] <= hd.bmax[k] + slack) || !(std::abs(v[k]) <= kMaxCoord))
                return false;
        }
        return true;
    };
    // Copied out so the later checks can index the corners as ordinary aligned floats.
    std::vector<float> tv(static_cast<size_t>(hd.vertCount) * 3);
    std::memcpy(tv.data(), verts, tv.size() * sizeof(float));
    for (int i = 0; i < hd.vertCount; ++i)
        if (!finite3(&tv[static_cast<size_t>(i) * 3]) || !inside(&tv[static_cast<size_t>(i) * 3]))
            return refuse(error, "bad vertex");
    for (int i = 0; i < hd.detailVertCount; ++i) {
        float v[3];
        std::memcpy(v, detailVerts + int64_t{12} * i, sizeof v);
        if (!finite3(v) || !inside(v)) return refuse(error, "bad detail vertex");
    }

    std::vector<dtPoly> ps(static_cast<size_t>(hd.polyCount));
    std::memcpy(ps.data(), polys, ps.size() * sizeof(dtPoly));
    // The y of the Vec2 is the world's z here.
    auto xz = [&](unsigned short v) { return Vec2(tv[v * 3u], tv[v * 3u + 2]); };
    // Shapes first: the edge checks below look into neighbours, later polygons included.
    for (int i = 0; i < hd.polyCount; ++i) {
        const dtPoly& poly = ps[static_cast<size_t>(i)];
        const std::string where = "polygon " + std::to_string(i) + ": ";
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON ||
            poly.getType() != DT_POLYTYPE_GROUND)
            return refuse(error, where + "bad shape");
        // Has to pass before any corner is looked up in tv through this polygon.
        for (int j = 0; j < poly.vertCount; ++j)
            if (poly.verts[j] >= hd.vertCount) return refuse(error, where + "bad vertex");
        // The baker gives every polygon an area and the one flag bit of that area; queries filter by it.
        const int area = poly.getArea();
        // Area 3 must come with flags 4, as buildTile writes them.
        if (area < 1 || area > kNavAreaCount || poly.flags != (1u << (area - 1)))
            return refuse(error, where + "bad area");
    }
    for (int i = 0; i < hd.polyCount; ++i) {
        const dtPoly& poly = ps[static_cast<size_t>(i)];
        const std::string where = "polygon " + std::to_string(i) + ": ";
        // Detour walks polygons assuming they are convex, wound one way, and that neighbours share edges:
        // a ray through a mesh that is not could go round for ever.
        double area = 0;
        for (int j = 0; j < poly.vertCount; ++j) {
            const Vec2 a = xz(poly.verts[j]), b = xz(poly.verts[(j + 1) % poly.vertCount]),
                       c = xz(poly.verts[(j + 2) % poly.vertCount]);
            // Shoelace sum, twice the signed area. The corners (0,0), (0,1), (1,1), (1,0) give -2;
            // the opposite direction gives 2 and is refused.
            area += double(a.x) * b.y - double(b.x) * a.y;
            // Cross product of two successive edges, negative or zero at each corner of a convex
            // polygon wound this way. In that square the first corner gives -1.
            const double turn = double(b.x - a.x) * (c.y - b.y) - double(b.y - a.y) * (c.x - b.x);
            // The tolerance scales with both edge lengths, so it limits the bend itself, and
            // corners on a straight line pass.
            if (turn > 1e-4 * glm::length(b - a) * glm::length(c - b) + 1e-9)
                return refuse(error, where + "not convex");
        }
        // Also refuses a polygon with no area.
        if (!(area < 0)) return refuse(error, where + "wound the wrong way");
        for (int j = 0; j < poly.vertCount; ++j) {
            // 0 marks an outer edge, the high bit a link to another tile, and any other value is a
            // neighbour's index plus one.
            const unsigned short nei = poly.neis[j];
            const unsigned short va = poly.verts[j], vb = poly.verts[(j + 1) % poly.vertCount];
            if (nei & DT_EXT_LINK) {
                // A link to the next tile lies on the tile's side it names.
                const int side = nei & 0x7fff;
                // Sides 0 and 4 are the tile's greatest and least x, 2 and 6 its greatest and
                // least z. Other values fall to axis 2, which keeps the lookup in range until the
                // next test refuses them.
                const int axis = side == 0 || side == 4 ? 0 : 2;
                const float line = side == 0 || side == 2 ? hd.bmax[axis] : hd.bmin[axis];
                const float slack = 0.01f + 0.01f * cs;
                // Both ends of the edge must lie on that side, within 0.013 for cells of 0.3.
                if ((side & 1) || side > 6 || std::abs(tv[va * 3u + axis] - line) > slack ||
                    std::abs(tv[vb * 3u + axis] - line) > slack)
                    return refuse(error, where + "bad tile link");
            } else if (nei != 0) {
                // Equality is allowed because the number is one-based; polygon nei - 1 is looked
                // up next.
                if (nei > hd.polyCount) return refuse(error, where + "bad neighbour");
                const dtPoly& other = ps[nei - 1u];
                bool back = false;
                // Both polygons are wound the same way, so a shared edge runs from va to vb here
                // and from vb to va in the neighbour, which must also name this polygon.
                for (int m = 0; m < other.vertCount && !back; ++m)
                    back = other.neis[m] == i + 1 && other.verts[m] == vb &&
                           other.verts[(m + 1) % other.vertCount] == va;
                if (!back) return refuse(error, where + "neighbour does not share the edge");
            }
        }
        const dtPolyDetail pd = readAt<dtPolyDetail>(detailMeshes + int64_t{sizeof(dtPolyDetail)} * i);
        // Added in 64 bits so that a huge base cannot wrap round to a small sum.
        if (int64_t{pd.vertBase} + pd.vertCount > hd.detailVertCount ||
            int64_t{pd.triBase} + pd.triCount > hd.detailTriCount)
            return refuse(error, where + "bad detail mesh");
        // Heights and nearest points come from the detail triangles, the outline from their boundary edges:
        // Detour takes both to exist.
        if (pd.triCount < poly.vertCount - 2) return refuse(error, where + "too few detail triangles");
        // Indices below vertCount are the polygon's own corners, and the rest are its extra detail
        // vertices. A quad with 3 extras allows 0 to 6.
        const int limit = poly.vertCount + pd.vertCount;
        int boundary = 0;
        for (int t = 0; t < pd.triCount; ++t) {
            const unsigned char* tri = detailTris + (int64_t{pd.triBase} + t) * 4;
            if (tri[0] >= limit || tri[1] >= limit || tri[2] >= limit)
                return refuse(error, where + "bad detail triangle");
            // The fourth byte holds two bits per edge. A value of 17, binary 010001, marks edges 0
            // and 2 and adds 2.
            for (int e = 0; e < 3; ++e) boundary += (tri[3] >> (e * 2)) & DT_DETAIL_EDGE_BOUNDARY;
        }
        // A closed outline has at least three edges.
        if (boundary < 3) return refuse(error, where + "detail mesh without an outline");
    }
    // Placed after the loops above because it relies on valid indices, convex shapes and the
    // winding they check.
    if (!disjoint(ps, tv, error)) return false;
    // The tree Detour searches for polygons near a point: every polygon in a leaf, every escape index inside
    // the tree, so no polygon is missed and no walk leaves the array. (Detour sizes the tree at twice the
    // polygons and leaves the nodes it does not use zero.)
    std::vector<char> inTree(static_cast<size_t>(hd.polyCount), 0);
    for (int i = 0; i < hd.bvNodeCount; ++i) {
        const dtBVNode node = readAt<dtBVNode>(bv + int64_t{sizeof(dtBVNode)} * i);
        const std::string where = "bad bounding-volume node " + std::to_string(i);
        if (node.i < 0) {
            // A negative value tells how far to jump when a branch is skipped: -5 at node 2 leads
            // to node 7. Landing exactly on the count ends the walk and is allowed. The 64-bit
            // form keeps the negation from overflowing.
            if (i - int64_t{node.i} > hd.bvNodeCount) return refuse(error, where);
            continue;
        }
        if (node.i >= hd.polyCount) return refuse(error, where);
        inTree[static_cast<size_t>(node.i)] = 1;
    }
    // A tile without a tree passes, as Detour then goes through its polygons one by one.
    if (hd.bvNodeCount > 0 && std::find(inTree.begin(), inTree.end(), 0) != inTree.end())
        return refuse(error, "a polygon missing from the bounding-volume tree");
    return true;
}

// Writes the bytes to a temporary file beside the target and then renames it, creating missing
// folders first.
bool NavCache::save(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    // A bare file name has no parent folder, so there is nothing to create.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) return refuse(error, "cannot create " + target.parent_path().string() + ": " + ec.message());
    // Written aside and renamed, so a reader (another process baking the same scene, say) never sees half a
    // file.
    const std::string tmp = path + ".tmp" + std::to_string(getpid());
    {
        // The inner block closes the stream before the rename, so buffered bytes are written out
        // first.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return refuse(error, "cannot write " + tmp);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) return refuse(error, "cannot write " + tmp);
    }
    // The temporary name shares the target's folder and so its file system, where a rename
    // replaces an existing file in one step.
    fs::rename(tmp, target, ec);
    if (ec) {
        // Clears away the leftover file. This overwrites ec, so the message names just the path.
        fs::remove(tmp, ec);
        return refuse(error, "cannot write " + path);
    }
    return true;
}

// Separates a file that is not there from one that cannot be used. Missing leaves out and error
// untouched, while Bad comes with a reason.
NavCache::Result NavCache::load(const std::string& path, uint64_t hash, NavTiles& out, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A folder at this path, or one that cannot be looked up, also counts as missing.
    if (!fs::is_regular_file(path, ec)) return Result::Missing;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read: " + ec.message();
        return Result::Bad;
    }
    if (size > kMaxFile) {
        error = "too large (" + std::to_string(size) + " bytes)";
        return Result::Bad;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    std::ifstream f(path, std::ios::binary);
    // read fails if it gets fewer bytes than asked, so a file that shrank after its size was taken
    // is reported here. An empty file passes and is refused by parse as too short.
    if (!f || !f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read";
        return Result::Bad;
    }
    return parse(bytes.data(), bytes.size(), hash, out, error) ? Result::Loaded : Result::Bad;
}

}  // namespace sky
