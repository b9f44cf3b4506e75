#pragma once
// Nav: the navigation queries on the running scene (Engine::scene()), for game code that has no scene at
// hand. Each is NavWorld's on that scene; with no scene or no mesh they find nothing.
//
//   samplePosition(p, maxDistance, hit, areaMask)   nearest mesh point within maxDistance of p
//   calculatePath(from, to, path, areaMask)         corners of the way between two points
//   raycast(from, to, hit, areaMask)                true when an edge of the mesh cuts the line
//   triangulation()                                 the whole mesh as triangles
//   rebuild()                                       re-gather the surfaces now (console: call Nav.rebuild())
//   crowdRoom                                       agents a scene's crowd has room for at first (default
//   512;
//                                                   it doubles when full): a scene of a few agents may ask
//                                                   for less, and is made and torn down faster
#include "platform/engine/core/Reflect.h"
#include "platform/engine/nav/NavMesh.h"

namespace sky {

class NavWorld;

class Nav {
    SKY_STATIC_CLASS(Nav)
  public:
    static constexpr int kAllAreas = kNavAllAreas;

    static bool samplePosition(Vec3 p, float maxDistance, NavHit& hit, int areaMask = kAllAreas);
    static bool calculatePath(Vec3 from, Vec3 to, NavPath& path, int areaMask = kAllAreas);
    static bool raycast(Vec3 from, Vec3 to, NavHit& hit, int areaMask = kAllAreas);
    static NavTriangulation triangulation();
    static bool rebuild();
    static int polygonCount();
    static NavWorld* world();  // of the running scene, made if needed; null without a scene

    static constexpr int kCrowdRoom = 512;
    static int crowdRoom() { return crowdRoom_; }
    static void setCrowdRoom(int agents) { crowdRoom_ = agents; }  // taken within 1..16384 by the next crowd

    static void reflect(StaticReflector& r) {
        r.field("crowdRoom", &crowdRoom_)
            .method("rebuild", &Nav::rebuild)
            .method("polygonCount", &Nav::polygonCount);
    }
    static void reset() { crowdRoom_ = kCrowdRoom; }

  private:
    static inline int crowdRoom_ = kCrowdRoom;
};

}  // namespace sky
