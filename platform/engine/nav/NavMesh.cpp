#include "platform/engine/nav/NavMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <recastnavigation/DetourCommon.h>

namespace sky {

namespace {

constexpr int kQueryNodes = 4096;
constexpr int kMaxPathPolys = 2048;
// Where the ends of a path or a ray are looked for around the points given.
const Vec3 kEndSearch(2.0f, 4.0f, 2.0f);

// Points further out than this are nowhere near any level, and would overflow Detour's squared distances.
constexpr float kMaxCoord = 1e6f;

bool usable(Vec3 v) {
    return std::abs(v.x) <= kMaxCoord && std::abs(v.y) <= kMaxCoord && std::abs(v.z) <= kMaxCoord;
}

std::string statusText(dtStatus s) {
    std::string t = "status " + std::to_string(s & DT_STATUS_DETAIL_MASK);
    if (s & DT_WRONG_MAGIC)
        t = "wrong magic";
    else if (s & DT_WRONG_VERSION)
        t = "wrong version";
    else if (s & DT_OUT_OF_MEMORY)
        t = "out of memory";
    else if (s & DT_INVALID_PARAM)
        t = "invalid parameter";
    else if (s & DT_ALREADY_OCCUPIED)
        t = "two tiles in one place";
    return t;
}

}  // namespace

void NavMesh::MeshFree::operator()(dtNavMesh* m) const {
    dtFreeNavMesh(m);
}
void NavMesh::QueryFree::operator()(dtNavMeshQuery* q) const {
    dtFreeNavMeshQuery(q);
}

// The query's node pools are large; a scene change hands the last mesh's query to the next, which binds it
// to its own mesh (Detour keeps pools that are big enough). Never destroyed, so a mesh freed at exit still
// finds it.
std::unique_ptr<dtNavMeshQuery, NavMesh::QueryFree>& NavMesh::spareQuery() {
    static auto* spare = new std::unique_ptr<dtNavMeshQuery, QueryFree>;
    return *spare;
}

NavMesh::~NavMesh() {
    if (query_ && !spareQuery()) spareQuery() = std::move(query_);
}

std::unique_ptr<NavMesh> NavMesh::create(NavTiles tiles, std::string& error) {
    std::unique_ptr<NavMesh> m(new NavMesh());
    m->mesh_.reset(dtAllocNavMesh());
    m->query_ = std::move(spareQuery());
    if (!m->query_) m->query_.reset(dtAllocNavMeshQuery());
    if (!m->mesh_ || !m->query_) {
        error = "out of memory";
        return nullptr;
    }
    dtStatus st = m->mesh_->init(&tiles.params);
    if (dtStatusFailed(st)) {
        error = "mesh parameters refused: " + statusText(st);
        return nullptr;
    }
    m->data_ = std::move(tiles.tiles);
    m->bmin_ = Vec3(INFINITY);
    m->bmax_ = Vec3(-INFINITY);
    for (size_t i = 0; i < m->data_.size(); ++i) {
        auto& d = m->data_[i];
        if (d.size() < sizeof(dtMeshHeader)) {
            error = "tile " + std::to_string(i) + " too short";
            return nullptr;
        }
        st = m->mesh_->addTile(d.data(), static_cast<int>(d.size()), 0, 0, nullptr);
        if (dtStatusFailed(st)) {
            error = "tile " + std::to_string(i) + " refused: " + statusText(st);
            return nullptr;
        }
        const auto* h = reinterpret_cast<const dtMeshHeader*>(d.data());
        m->polygons_ += h->polyCount;
        m->bmin_ = glm::min(m->bmin_, Vec3(h->bmin[0], h->bmin[1], h->bmin[2]));
        m->bmax_ = glm::max(m->bmax_, Vec3(h->bmax[0], h->bmax[1], h->bmax[2]));
    }
    if (m->data_.empty()) {
        error = "no tiles";
        return nullptr;
    }
    st = m->query_->init(m->mesh_.get(), kQueryNodes);
    if (dtStatusFailed(st)) {
        error = "query refused: " + statusText(st);
        return nullptr;
    }
    // Wanderers draw targets in the box of the mesh's vertices; measured once here so a draw allocates
    // nothing.
    const NavTriangulation tri = m->triangulation();
    m->hasVertices_ = !tri.vertices.empty();
    m->vertexMin_ = Vec3(INFINITY);
    m->vertexMax_ = Vec3(-INFINITY);
    for (const Vec3& v : tri.vertices) {
        m->vertexMin_ = glm::min(m->vertexMin_, v);
        m->vertexMax_ = glm::max(m->vertexMax_, v);
    }
    return m;
}

dtQueryFilter NavMesh::filter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    f.setExcludeFlags(0);
    return f;
}

int NavMesh::areaMaskOf(unsigned char detourArea) {
    return detourArea >= 1 && detourArea <= kNavAreaCount ? 1 << (detourArea - 1) : 0;
}

bool NavMesh::nearest(Vec3 p, Vec3 half, const dtQueryFilter& f, dtPolyRef& ref, Vec3& point) const {
    ref = 0;
    if (!usable(p) || !(half.x >= 0 && half.y >= 0 && half.z >= 0)) return false;
    // Clip the box to the mesh: Detour walks every tile cell the box covers, so a huge box must not reach it.
    // The nearest point is then measured from p itself, in a straight line.
    const Vec3 lo = glm::max(p - half, bmin_ - Vec3(1)), hi = glm::min(p + half, bmax_ + Vec3(1));
    if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) return false;
    const Vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    struct Nearest : dtPolyQuery {
        const dtNavMeshQuery* q;
        Vec3 from;
        dtPolyRef best = 0;
        double bestDist = 0;
        Vec3 at{0};
        void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
            for (int i = 0; i < count; ++i) {
                Vec3 pt;
                if (dtStatusFailed(q->closestPointOnPoly(refs[i], &from.x, &pt.x, nullptr))) continue;
                const glm::dvec3 d = glm::dvec3(pt) - glm::dvec3(from);
                const double dist = glm::dot(d, d);
                if (!best || dist < bestDist) best = refs[i], bestDist = dist, at = pt;
            }
        }
    } query;
    query.q = query_.get();
    query.from = p;
    if (dtStatusFailed(query_->queryPolygons(&c.x, &e.x, &f, &query)) || !query.best) return false;
    ref = query.best;
    point = query.at;
    return true;
}

bool NavMesh::samplePosition(Vec3 p, float maxDistance, NavHit& hit, int areaMask) const {
    hit = NavHit{};
    if (!(maxDistance >= 0) || !usable(p)) return false;
    const dtQueryFilter f = filter(areaMask);
    dtPolyRef ref = 0;
    Vec3 q;
    const float r = std::min(maxDistance, 1e7f);
    if (!nearest(p, Vec3(r), f, ref, q)) return false;
    const float d = glm::length(q - p);
    if (d > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh_->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    hit.position = q;
    hit.normal = Vec3(0, 1, 0);
    hit.distance = d;
    hit.mask = areaMaskOf(poly->getArea());
    hit.hit = true;
    return true;
}

bool NavMesh::calculatePath(Vec3 from, Vec3 to, NavPath& path, int areaMask) const {
    path = NavPath{};
    const dtQueryFilter f = filter(areaMask);
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start, end;
    if (!nearest(from, kEndSearch, f, startRef, start) || !nearest(to, kEndSearch, f, endRef, end))
        return false;
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int n = 0;
    const dtStatus st =
        query_->findPath(startRef, endRef, &start.x, &end.x, &f, polys.data(), &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    Vec3 last = end;
    const bool partial = polys[static_cast<size_t>(n - 1)] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
    if (polys[static_cast<size_t>(n - 1)] != endRef)
        query_->closestPointOnPoly(polys[static_cast<size_t>(n - 1)], &end.x, &last.x, nullptr);
    std::vector<float> corners(static_cast<size_t>(kMaxPathPolys) * 3);
    int nc = 0;
    if (dtStatusFailed(query_->findStraightPath(&start.x, &last.x, polys.data(), n, corners.data(), nullptr,
                                                nullptr, &nc, kMaxPathPolys)))
        return false;
    path.corners.reserve(static_cast<size_t>(nc));
    for (int i = 0; i < nc; ++i)
        path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    path.status = partial ? NavPath::Status::Partial : NavPath::Status::Complete;
    return true;
}

bool NavMesh::raycast(Vec3 from, Vec3 to, NavHit& hit, int areaMask) const {
    hit = NavHit{};
    const dtQueryFilter f = filter(areaMask);
    dtPolyRef startRef = 0;
    Vec3 start;
    if (!usable(to) || !nearest(from, kEndSearch, f, startRef, start)) return false;
    float t = 0;
    float normal[3] = {0, 0, 0};
    dtPolyRef visited[1];
    int nv = 0;
    if (!walkRay(startRef, start, to, f, t, normal, visited[0])) return false;
    nv = 1;
    const bool blocked = t < 1.0f;
    const float k = blocked ? t : 1.0f;
    Vec3 at = start + (to - start) * k;
    if (nv > 0) {
        float h = at.y;
        if (dtStatusSucceed(query_->getPolyHeight(visited[nv - 1], &at.x, &h))) at.y = h;
    }
    hit.position = at;
    hit.normal = Vec3(normal[0], normal[1], normal[2]);
    hit.distance = glm::length(at - start);
    hit.hit = blocked;
    if (nv > 0) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusSucceed(mesh_->getTileAndPolyByRef(visited[nv - 1], &tile, &poly)))
            hit.mask = areaMaskOf(poly->getArea());
    }
    return blocked;
}

// Detour's ray walk, polygon to polygon across the edge the ray leaves by, with a bound: on a sound mesh a
// ray enters each polygon at most once, so a walk longer than the mesh has polygons is a mesh going round in
// a circle and ends as a hit where it got to. `t` is as Detour's (FLT_MAX: the end is reached inside a
// polygon).
bool NavMesh::walkRay(dtPolyRef startRef, Vec3 start, Vec3 end, const dtQueryFilter& f, float& t,
                      float* normal, dtPolyRef& last) const {
    t = 0;
    normal[0] = normal[1] = normal[2] = 0;
    last = startRef;
    if (!mesh_->isValidPolyRef(startRef)) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh_->getTileAndPolyByRefUnsafe(startRef, &tile, &poly);
    dtPolyRef cur = startRef;
    float verts[DT_VERTS_PER_POLYGON * 3];
    for (int step = 0; step <= polygons_; ++step) {
        const int nv = poly->vertCount;
        for (int i = 0; i < nv; ++i)
            std::memcpy(&verts[i * 3], &tile->verts[poly->verts[i] * 3], sizeof(float) * 3);
        float tmin = 0, tmax = 0;
        int segMin = -1, segMax = -1;
        if (!dtIntersectSegmentPoly2D(&start.x, &end.x, verts, nv, tmin, tmax, segMin, segMax)) return true;
        last = cur;
        if (tmax > t) t = tmax;
        if (segMax == -1) {
            t = FLT_MAX;  // the end lies in this polygon
            return true;
        }
        // The neighbour across the edge left by, if the filter lets it through and the ray passes its portal.
        dtPolyRef next = 0;
        const dtMeshTile* nextTile = nullptr;
        const dtPoly* nextPoly = nullptr;
        for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
            const dtLink& link = tile->links[i];
            if (int(link.edge) != segMax) continue;
            mesh_->getTileAndPolyByRefUnsafe(link.ref, &nextTile, &nextPoly);
            // The filter's own test (its flags), which this Detour build keeps out of its headers.
            const bool passes =
                (nextPoly->flags & f.getIncludeFlags()) != 0 && (nextPoly->flags & f.getExcludeFlags()) == 0;
            if (nextPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || !passes) continue;
            if (link.side == 0xff || (link.bmin == 0 && link.bmax == 255)) {
                next = link.ref;
                break;
            }
            // A link covering part of a tile's side: the crossing must lie inside it.
            const float* left = &tile->verts[poly->verts[link.edge] * 3];
            const float* right = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
            const int axis = link.side == 0 || link.side == 4 ? 2 : 0;
            if (link.side != 0 && link.side != 4 && link.side != 2 && link.side != 6) continue;
            const float s = 1.0f / 255.0f;
            float lmin = left[axis] + (right[axis] - left[axis]) * (link.bmin * s);
            float lmax = left[axis] + (right[axis] - left[axis]) * (link.bmax * s);
            if (lmin > lmax) std::swap(lmin, lmax);
            const float at = start[axis] + (end[axis] - start[axis]) * tmax;
            if (at >= lmin && at <= lmax) {
                next = link.ref;
                break;
            }
        }
        if (!next) {
            // A wall: its normal, pointing back at the ray.
            const float* va = &verts[segMax * 3];
            const float* vb = &verts[(segMax + 1 < nv ? segMax + 1 : 0) * 3];
            normal[0] = vb[2] - va[2];
            normal[2] = -(vb[0] - va[0]);
            if (normal[0] != 0 || normal[2] != 0) dtVnormalize(normal);
            return true;
        }
        cur = next;
        tile = nextTile;
        poly = nextPoly;
    }
    return true;  // went round: stop where it got to, as a hit
}

NavTriangulation NavMesh::triangulation() const {
    NavTriangulation out;
    const dtNavMesh& m = *mesh_;
    for (int ti = 0; ti < m.getMaxTiles(); ++ti) {
        const dtMeshTile* tile = m.getTile(ti);
        if (!tile || !tile->header) continue;
        const int base = static_cast<int>(out.vertices.size());
        for (int v = 0; v < tile->header->vertCount; ++v) {
            const float* p = &tile->verts[v * 3];
            out.vertices.emplace_back(p[0], p[1], p[2]);
        }
        for (int pi = 0; pi < tile->header->polyCount; ++pi) {
            const dtPoly& poly = tile->polys[pi];
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            const dtPolyDetail& pd = tile->detailMeshes[pi];
            const int detailBase = static_cast<int>(out.vertices.size());
            for (int v = 0; v < pd.vertCount; ++v) {
                const float* p = &tile->detailVerts[(pd.vertBase + static_cast<unsigned>(v)) * 3];
                out.vertices.emplace_back(p[0], p[1], p[2]);
            }
            for (int t = 0; t < pd.triCount; ++t) {
                const unsigned char* tri = &tile->detailTris[(pd.triBase + static_cast<unsigned>(t)) * 4];
                for (int k = 0; k < 3; ++k)
                    out.indices.push_back(tri[k] < poly.vertCount ? base + poly.verts[tri[k]]
                                                                  : detailBase + (tri[k] - poly.vertCount));
                out.areas.push_back(poly.getArea() - 1);
            }
        }
    }
    return out;
}

}  // namespace sky
