/*
 * Turns a box or plane component into world-space input for the navigation bake.
 * NavWorld::gather() calls appendTo() on enabled surfaces; it transforms the eight corners, emits
 * triangles with a consistent facing and, for an obstacle, adds a convex footprint with its height
 * range. Enabling or disabling a surface just marks the mesh stale.
 */
#include "platform/engine/nav/NavSurface.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Scene.h"
#include "platform/engine/nav/NavBaker.h"
#include "platform/engine/nav/NavWorld.h"

namespace sky {

namespace {

// Twice the signed area of the triangle o, a, b: positive for a left turn, zero when the three are
// in line.
float cross2(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Counter-clockwise hull (monotone chain); collinear points dropped.
std::vector<Vec2> hull(std::vector<Vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> h(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross2(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // Walks back for the upper chain; t keeps the pops from eating into the finished lower one.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross2(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // The walk back ends on the starting point again, so that duplicate is cut off.
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

}  // namespace

void NavSurface::onEnable() {
    scene().system<NavWorld>().markDirty();
}

void NavSurface::onDisable() {
    if (auto* w = scene().findSystem<NavWorld>()) w->markDirty();
}

void NavSurface::appendTo(NavGeometry& g) const {
    const glm::mat4 m = object().localToWorld();
    const Vec3 half = glm::abs(size) * 0.5f;
    const bool flat = half.y <= 1e-5f;
    Vec3 c[8];
    // The bits of i pick the sides: bit 0 is +x, bit 1 is +y, bit 2 is +z, so corner 6 is (-x, +y,
    // +z).
    for (int i = 0; i < 8; ++i) {
        const Vec3 local =
            center + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        c[i] = Vec3(m * glm::vec4(local, 1.0f));
    }
    const Vec3 mid = Vec3(m * glm::vec4(center, 1.0f));
    const int triArea = walkable ? std::clamp(area, 0, kNavAreaCount - 1) : -1;

    // Faces as corner quads; each is turned to face outward whatever the transform's handedness.
    auto quad = [&](int a, int b, int cc, int d, Vec3 outward) {
        const Vec3 n = glm::cross(c[b] - c[a], c[cc] - c[a]);
        if (glm::dot(n, outward) >= 0) {
            g.addTriangle(c[a], c[b], c[cc], triArea);
            g.addTriangle(c[a], c[cc], c[d], triArea);
        } else {
            g.addTriangle(c[a], c[cc], c[b], triArea);
            g.addTriangle(c[a], c[d], c[cc], triArea);
        }
    };
    auto faceMid = [&](int a, int b, int cc, int d) { return (c[a] + c[b] + c[cc] + c[d]) * 0.25f; };
    if (flat) {
        // A plane is floor from above, whichever way the object is turned.
        quad(2, 3, 7, 6, Vec3(0, 1, 0));
    } else {
        const int faces[6][4] = {{2, 3, 7, 6}, {0, 1, 5, 4}, {0, 2, 6, 4},
                                 {1, 3, 7, 5}, {0, 1, 3, 2}, {4, 5, 7, 6}};
        for (const auto& f : faces) quad(f[0], f[1], f[2], f[3], faceMid(f[0], f[1], f[2], f[3]) - mid);
    }

    if (!walkable) {
        NavGeometry::Obstacle o;
        std::vector<Vec2> pts;
        o.minY = INFINITY;
        o.maxY = -INFINITY;
        for (const Vec3& p : c) {
            pts.emplace_back(p.x, p.z);
            o.minY = std::min(o.minY, p.y);
            o.maxY = std::max(o.maxY, p.y);
        }
        o.footprint = hull(std::move(pts));
        // An unrotated box with size.x 0 projects to a line and leaves two hull points, so it adds
        // no obstacle.
        if (o.footprint.size() >= 3) g.obstacles.push_back(std::move(o));
    }
}

SKY_REGISTER(NavSurface)

}  // namespace sky
