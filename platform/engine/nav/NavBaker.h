#pragma once
// NavBaker: turns the scene's walkable geometry into Detour tile data with Recast, one tile per square of
// `tileSize` cells, tiles built in parallel. Pure: no scene, no files; NavWorld gathers and caches.
//
//   NavBakeSettings   the Recast knobs (world units), checked and clamped by sanitized()
//   NavGeometry       world-space triangles with their area, and obstacle footprints that carve
//   NavTiles          what a bake produces and the cache stores: mesh parameters and each tile's bytes
//   NavBaker::bake    geometry + settings -> tiles
//   NavBaker::hash    FNV-1a 64 of geometry + settings: the cache key
#include <cstdint>
#include <string>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>

#include "platform/engine/core/Types.h"

namespace sky {

struct NavBakeSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;     // degrees
    int tileSize = 128;              // cells along a tile's side
    float regionMinSize = 8;         // cells (side of a square): smaller islands are dropped
    float regionMergeSize = 20;      // cells: smaller regions merge into neighbours
    float edgeMaxLen = 12;           // world units
    float edgeMaxError = 1.3f;       // cells
    float detailSampleDist = 6;      // cells
    float detailSampleMaxError = 1;  // cell heights

    // A copy with every value in a range Recast accepts; `warnings` lists what was changed.
    NavBakeSettings sanitized(std::vector<std::string>* warnings = nullptr) const;
};

// Areas are 0..15 (a mask bit each); Recast's own area ids are one higher, 0 being "not walkable".
inline constexpr int kNavAreaCount = 16;

struct NavGeometry {
    struct Obstacle {
        std::vector<Vec2> footprint;  // convex, x/z, counter-clockwise
        float minY = 0, maxY = 0;
    };
    std::vector<Vec3> verts;
    std::vector<int> tris;      // three indices a triangle
    std::vector<int> triAreas;  // per triangle: 0..15 walkable area, -1 solid but not walkable
    std::vector<Obstacle> obstacles;

    void addTriangle(Vec3 a, Vec3 b, Vec3 c, int area);
    size_t triangleCount() const { return triAreas.size(); }
    bool empty() const { return triAreas.empty(); }
};

struct NavTiles {
    dtNavMeshParams params{};
    std::vector<std::vector<unsigned char>> tiles;  // Detour tile data, one buffer a tile
    int polygons = 0;
};

class NavBaker {
  public:
    // False with `error` when nothing walkable was found or Recast failed.
    static bool bake(const NavGeometry& geometry, const NavBakeSettings& settings, NavTiles& out,
                     std::string& error);
    static uint64_t hash(const NavGeometry& geometry, const NavBakeSettings& settings);
};

// FNV-1a 64, the one hash of the navigation files.
uint64_t navHash(const void* data, size_t size, uint64_t seed = 0xcbf29ce484222325ull);

}  // namespace sky
