#pragma once
// NavWorld: the scene's navigation. When the scene goes live it bakes a mesh from the NavSurfaces (with the
// scene's NavSettings), or loads it from the cache on disk when the same geometry was baked before, and
// runs one DetourCrowd for the scene's NavAgents after every component's onFrame.
//
//   rebuild / markDirty   the mesh follows the surfaces: enabling or disabling one marks it stale, and the
//                         next frame or query re-gathers; unchanged geometry (same key) costs no bake
//   samplePosition ...    the queries of NavMesh, on this scene's mesh (false while there is none)
//   cache                 $XDG_CACHE_HOME/skyhook (or ~/.cache/skyhook) unless set; empty disables it.
//                         Files are navmesh-<key>.bin; a bad one is logged, rebaked and rewritten.
// Log lines: "navmesh: baking N triangles", "navmesh: done in X ms, P polygons",
// "navmesh: loaded from cache (PATH), P polygons", "navmesh: cache PATH unusable (REASON), rebaking",
// "navmesh: bake failed: REASON".
#include <recastnavigation/DetourCrowd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Scene.h"

struct dtCrowdAgent;
#include "platform/engine/nav/NavMesh.h"

class dtCrowd;

namespace sky {

class NavAgent;

class NavWorld : public SceneSystem {
  public:
    // How the crowd steers every agent. No visibility shortcuts: they run Detour's own ray walk, which a
    // hostile cached mesh can send round in circles for ever; the corridor's corners and the topology pass
    // still straighten the path.
    static constexpr unsigned char kCrowdUpdateFlags = DT_CROWD_ANTICIPATE_TURNS |
                                                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                                                       DT_CROWD_OPTIMIZE_TOPO;

    explicit NavWorld(Scene& scene);
    ~NavWorld() override;

    void onSceneLive() override;
    void frame(float dt) override;
    const char* name() const override { return "NavWorld"; }

    // ---- the mesh
    bool rebuild();  // re-gather now; bake or load if the key changed. True when a mesh is in place.
    void markDirty() { dirty_ = true; }
    const NavMesh* mesh();  // null when nothing walkable was found
    bool loadedFromCache() const { return fromCache_; }
    uint64_t key() const { return key_; }
    static void setCacheDir(std::string dir);
    static const std::string& cacheDir();

    // ---- queries (see NavMesh)
    bool samplePosition(Vec3 p, float maxDistance, NavHit& hit, int areaMask = kNavAllAreas);
    bool calculatePath(Vec3 from, Vec3 to, NavPath& path, int areaMask = kNavAllAreas);
    bool raycast(Vec3 from, Vec3 to, NavHit& hit, int areaMask = kNavAllAreas);
    NavTriangulation triangulation();
    bool vertexBounds(Vec3& lo, Vec3& hi);  // NavMesh::vertexBounds; false while there is no mesh

    // ---- the crowd
    int agentCount() const { return agentCount_; }  // agents in the crowd
    int crowdCapacity() const { return capacity_; }
    // Whole paths asked of the crowd since the scene began: a chaser re-aimed every frame should ask for
    // few, since a target that creeps slides the end of the path it has.
    int64_t pathSearches() const { return pathSearches_; }

    // NavAgent's side.
    void attach(NavAgent& a);
    void detach(NavAgent& a);
    bool requestDestination(NavAgent& a, Vec3 p);
    void applyStopped(NavAgent& a);
    void resetTarget(NavAgent& a);
    bool warp(NavAgent& a, Vec3 p);
    void paramsChanged(NavAgent& a);

  private:
    struct CrowdFree {
        void operator()(dtCrowd* c) const;
    };
    struct Member {
        Handle<NavAgent> agent;
        Vec3 at;  // where it rejoins
    };

    void gather(NavGeometry& g, NavBakeSettings& s) const;
    void install(std::unique_ptr<NavMesh> m);
    bool makeCrowd(int capacity);
    void attachAt(NavAgent& a, Vec3 at);
    void detachAll(std::vector<Member>& out);
    void rejoin(const std::vector<Member>& agents);
    bool addToCrowd(NavAgent& a, Vec3 at);
    void removeFromCrowd(NavAgent& a);
    bool requestMove(NavAgent& a);
    void follow(NavAgent& a);
    void brake(NavAgent& a, const dtCrowdAgent& ag, float rest);
    int filterFor(const std::vector<float>& costs);
    void applyFilters();
    void sync(NavAgent& a, float dt);

    Scene& scene_;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<dtCrowd, CrowdFree> crowd_;
    std::vector<Handle<NavAgent>> members_;  // by crowd index
    std::vector<Handle<NavAgent>> waiting_;  // enabled before there was a mesh
    // The area costs of the crowd's filters 1 and up (filter 0 costs 1 everywhere), kept to remake them
    // with the crowd.
    std::vector<std::vector<float>> filterCosts_;
    bool filtersFullSaid_ = false;
    int capacity_ = 0;
    float agentRadius_ = 0.5f;  // the bake's
    int agentCount_ = 0;
    int64_t pathSearches_ = 0;
    uint64_t key_ = 0;
    bool tried_ = false;  // key_ has been baked (or found empty) at least once
    bool dirty_ = false;
    bool fromCache_ = false;
};

}  // namespace sky
