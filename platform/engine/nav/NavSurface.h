#pragma once
// NavSurface: marks static geometry for the navigation bake. A walkable box (or a plane, when size.y is 0)
// whose top is floor for agents, or, with walkable off, an obstacle that carves its footprint out of the
// floor around it. The shape is `size` about `center`, in the object's local space (its scale applies).
// Changing one after the bake takes a NavWorld::rebuild(); enabling or disabling one marks the mesh stale.
#include "platform/engine/core/Component.h"

namespace sky {

struct NavGeometry;

class NavSurface : public Component {
    SKY_COMPONENT(NavSurface, Component)
  public:
    Vec3 size{1, 1, 1};
    Vec3 center{0, 0, 0};
    bool walkable = true;
    int area = 0;  // 0..15; a query's area mask has bit `area` for it

    static void reflect(Reflector<NavSurface>& r) {
        r.field("size", &NavSurface::size)
            .field("center", &NavSurface::center)
            .field("walkable", &NavSurface::walkable)
            .field("area", &NavSurface::area);
    }

    void onEnable() override;
    void onDisable() override;

    // World-space triangles (and the footprint, for an obstacle) of this surface.
    void appendTo(NavGeometry& g) const;
};

}  // namespace sky
