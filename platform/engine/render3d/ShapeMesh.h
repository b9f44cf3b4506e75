#pragma once
// ShapeMesh: the triangles of a unit primitive (see Primitive), indexed, at one of a few levels of detail.
// Round shapes (sphere, capsule, cylinder) have kLevels, each about half the triangles of the one before,
// for characters and props far from the camera; flat-faced shapes have one.
//
// Every triangle is wound like the box's faces: counter-clockwise on screen when seen from outside through
// a camera (whose view space is left-handed), so the window can cull back faces. Planes and quads are
// drawn from both sides (twoSided()) as they have no inside.
#include <cstdint>
#include <vector>

#include "platform/engine/core/Types.h"
#include "platform/engine/render3d/Renderer.h"  // Primitive

namespace sky {

struct ShapeVertex {
    Vec3 position;
    Vec3 normal;
};

class ShapeMesh {
  public:
    static constexpr int kLevels = 3;
    static constexpr int kShapes = 6;  // Primitive's values

    std::vector<ShapeVertex> vertices;
    std::vector<uint16_t> indices;  // three a triangle

    static int levels(Primitive p);  // kLevels for round shapes, else 1
    static bool twoSided(Primitive p);
    // The shape at `level` (0 is the finest; clamped to levels()); an out-of-range shape is the box.
    static ShapeMesh build(Primitive p, int level = 0);
};

}  // namespace sky
