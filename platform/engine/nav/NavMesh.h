#pragma once
// NavMesh: a Detour navigation mesh made from baked (or loaded) tiles, and the queries the game asks of it.
//
//   create          tiles -> mesh; refused with the reason when Detour does not take them
//   samplePosition  nearest point on the mesh within a distance, restricted to an area mask
//   calculatePath   corners of the shortest path between two points
//   raycast         walk a straight line on the mesh; where it meets an edge
//   triangulation   every triangle of the mesh (detail heights), with its area
//
// Area masks: bit i lets area i through; kNavAllAreas is every area. Queries never allocate except
// triangulation and calculatePath, which return vectors.
#include <memory>
#include <string>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "platform/engine/core/Types.h"
#include "platform/engine/nav/NavBaker.h"

namespace sky {

inline constexpr int kNavAllAreas = -1;

struct NavHit {
    Vec3 position{INFINITY};  // where; infinite when nothing was found
    Vec3 normal{0, 0, 0};
    float distance = INFINITY;
    int mask = 0;  // the area bit of the polygon found
    bool hit = false;
};

struct NavTriangulation {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three a triangle
    std::vector<int> areas;    // one a triangle
};

struct NavPath {
    enum class Status { Complete, Partial, Invalid };
    Status status = Status::Invalid;
    std::vector<Vec3> corners;  // from the start to the end (or as near as the mesh goes)
};

class NavMesh {
  public:
    static std::unique_ptr<NavMesh> create(NavTiles tiles, std::string& error);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    int polygonCount() const { return polygons_; }
    Vec3 boundsMin() const { return bmin_; }
    Vec3 boundsMax() const { return bmax_; }

    bool samplePosition(Vec3 p, float maxDistance, NavHit& hit, int areaMask = kNavAllAreas) const;
    bool calculatePath(Vec3 from, Vec3 to, NavPath& path, int areaMask = kNavAllAreas) const;
    bool raycast(Vec3 from, Vec3 to, NavHit& hit, int areaMask = kNavAllAreas) const;
    NavTriangulation triangulation() const;
    // The box of triangulation()'s vertices, kept from creation. False when the mesh has no vertex.
    bool vertexBounds(Vec3& lo, Vec3& hi) const {
        lo = vertexMin_;
        hi = vertexMax_;
        return hasVertices_;
    }

    // Nearest polygon within a box around p (clipped to the mesh, so any box is safe). False when none.
    bool nearest(Vec3 p, Vec3 halfExtents, const dtQueryFilter& filter, dtPolyRef& ref, Vec3& point) const;
    static dtQueryFilter filter(int areaMask);
    static int areaMaskOf(unsigned char detourArea);

    dtNavMesh* detour() const { return mesh_.get(); }
    dtNavMeshQuery* query() const { return query_.get(); }

  private:
    struct MeshFree {
        void operator()(dtNavMesh* m) const;
    };
    struct QueryFree {
        void operator()(dtNavMeshQuery* q) const;
    };
    NavMesh() = default;
    static std::unique_ptr<dtNavMeshQuery, QueryFree>& spareQuery();
    bool walkRay(dtPolyRef startRef, Vec3 start, Vec3 end, const dtQueryFilter& f, float& t, float* normal,
                 dtPolyRef& last) const;

    // Detour reads and links the tiles in place: they live as long as the mesh.
    std::vector<std::vector<unsigned char>> data_;
    std::unique_ptr<dtNavMesh, MeshFree> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
    int polygons_ = 0;
    Vec3 bmin_{0}, bmax_{0};
    Vec3 vertexMin_{0}, vertexMax_{0};
    bool hasVertices_ = false;
};

}  // namespace sky
