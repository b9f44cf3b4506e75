// The primitives' triangles: indexed, inside their bounds, wound one way, coarser at each level of detail.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/engine/render3d/MeshRenderer.h"
#include "platform/engine/render3d/ShapeMesh.h"

using namespace sky;

namespace {

// Builds the primitives' meshes at their levels of detail and checks them as plain geometry, with
// no engine or scene. The first test walks this list and holds the triangles against their own
// normals and the bounds that MeshRenderer gives for the shape; the second compares index counts
// between levels and asks for levels and shapes out of range. The list is written by hand, so a
// new primitive gets the first test's checks once it is added here.
const Primitive kAll[] = {Primitive::Box,      Primitive::Sphere, Primitive::Capsule,
                          Primitive::Cylinder, Primitive::Plane,  Primitive::Quad};

std::string nameOf(Primitive p, int level) {
    return "shape " + std::to_string(int(p)) + " level " + std::to_string(level);
}

}  // namespace

TEST(Render3dShapeMeshTest, EveryTriangleFacesOutLikeTheBoxAndStaysInTheShapesBounds) {
    for (Primitive p : kAll)
        for (int level = 0; level < ShapeMesh::levels(p); ++level) {
            SCOPED_TRACE(nameOf(p, level));
            const ShapeMesh m = ShapeMesh::build(p, level);
            ASSERT_FALSE(m.indices.empty());
            ASSERT_EQ(m.indices.size() % 3, 0u);
            const Bounds b = MeshRenderer::primitiveBounds(p);
            // The bounds come from MeshRenderer and the vertices from ShapeMesh, so a change of
            // size in one needs the same change in the other.
            for (const ShapeVertex& v : m.vertices) {
                EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(v.position, b.min - 1e-5f)) &&
                            glm::all(glm::lessThanEqual(v.position, b.max + 1e-5f)));
            }
            int wrong = 0, flat = 0;
            for (size_t i = 0; i < m.indices.size(); i += 3) {
                ASSERT_LT(m.indices[i + 2], m.vertices.size());
                const ShapeVertex &a = m.vertices[m.indices[i]], &b2 = m.vertices[m.indices[i + 1]],
                                  &c = m.vertices[m.indices[i + 2]];
                const Vec3 cross = glm::cross(b2.position - a.position, c.position - a.position);
                // The cross product's length is twice the triangle's area. A flat triangle has no
                // usable direction, so it is counted here and kept out of the facing test, where a
                // dot product of 0 would count as wrong.
                if (glm::length(cross) < 1e-7f) {
                    ++flat;
                    continue;
                }
                // The box's rule in the world's right-handed terms: the edges' cross product points in.
                if (glm::dot(cross, a.normal + b2.normal + c.normal) >= 0) ++wrong;
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(flat, 0) << "no degenerate triangles at poles or creases";
        }
}

TEST(Render3dShapeMeshTest, RoundShapesShareVerticesAndThinOutWithEachLevel) {
    // Before indexing the sphere and the capsule were 2,304 and 2,592 loose vertices.
    const struct {
        Primitive shape;
        size_t looseBefore;
    } cases[] = {{Primitive::Sphere, 2304}, {Primitive::Capsule, 2592}, {Primitive::Cylinder, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.shape, 0));
        ASSERT_EQ(ShapeMesh::levels(c.shape), ShapeMesh::kLevels);
        // Level 0 has nothing to be compared with: SIZE_MAX * 2 wraps to SIZE_MAX - 1, which any
        // real count stays below.
        size_t last = SIZE_MAX;
        for (int level = 0; level < ShapeMesh::kLevels; ++level) {
            const ShapeMesh m = ShapeMesh::build(c.shape, level);
            EXPECT_LT(m.vertices.size() * 2, m.indices.size()) << "vertices are shared between triangles";
            // 0 means there is no earlier count to beat. The sphere's limit is 2304 * 2 / 3 = 1536
            // indices.
            if (c.looseBefore) {
                EXPECT_LT(m.indices.size(), c.looseBefore * 2 / 3);
            }
            EXPECT_LT(m.indices.size() * 3, last * 2) << "each level has at most two thirds the triangles";
            last = m.indices.size();
        }
    }
    EXPECT_EQ(ShapeMesh::levels(Primitive::Box), 1);
    // 36 indices are the box's 12 triangles.
    EXPECT_EQ(ShapeMesh::build(Primitive::Box, 2).indices.size(), 36u) << "levels past the last clamp";
    EXPECT_EQ(ShapeMesh::build(Primitive(17)).indices.size(), 36u) << "an unknown shape is the box";
}
