#include "platform/engine/render3d/ShapeMesh.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {

constexpr float kPi = 3.14159265f;

// A point of a lathe's outline: radius and height, and the outward normal's (radial, up) pair.
struct Ring {
    float r, y, nr, ny;
};

uint16_t index(const ShapeMesh& m) {
    return static_cast<uint16_t>(m.vertices.size());
}

// A quad centred on `c` spanning ±u and ±v, facing n; u × v must point against n (the box's winding).
void quad(ShapeMesh& m, Vec3 c, Vec3 u, Vec3 v, Vec3 n) {
    const uint16_t i = index(m);
    m.vertices.insert(m.vertices.end(), {{c - u - v, n}, {c + u - v, n}, {c + u + v, n}, {c - u + v, n}});
    m.indices.insert(m.indices.end(),
                     {i, uint16_t(i + 1), uint16_t(i + 2), i, uint16_t(i + 2), uint16_t(i + 3)});
}

// Turns an outline from bottom to top about y. A ring of radius 0 is one vertex (a pole); neighbouring rings
// at the same place (a crease, where the normal jumps) are joined by no triangles.
void lathe(ShapeMesh& m, const std::vector<Ring>& outline, int sides) {
    std::vector<uint16_t> first(outline.size());
    for (size_t k = 0; k < outline.size(); ++k) {
        const Ring& g = outline[k];
        first[k] = index(m);
        const int n = g.r == 0.f ? 1 : sides;
        for (int j = 0; j < n; ++j) {
            const float a = 2.f * kPi * static_cast<float>(j) / static_cast<float>(sides);
            const float c = std::cos(a), s = std::sin(a);
            m.vertices.push_back({{g.r * c, g.y, g.r * s}, glm::normalize(Vec3(g.nr * c, g.ny, g.nr * s))});
        }
    }
    for (size_t k = 0; k + 1 < outline.size(); ++k) {
        const Ring &lo = outline[k], &hi = outline[k + 1];
        if (lo.r == hi.r && lo.y == hi.y) continue;
        const bool loPole = lo.r == 0.f, hiPole = hi.r == 0.f;
        if (loPole && hiPole) continue;
        for (int j = 0; j < sides; ++j) {
            const int j1 = (j + 1) % sides;
            const uint16_t a = loPole ? first[k] : uint16_t(first[k] + j);
            const uint16_t b = loPole ? first[k] : uint16_t(first[k] + j1);
            const uint16_t c = hiPole ? first[k + 1] : uint16_t(first[k + 1] + j1);
            const uint16_t d = hiPole ? first[k + 1] : uint16_t(first[k + 1] + j);
            if (!loPole) m.indices.insert(m.indices.end(), {a, b, c});
            if (!hiPole) m.indices.insert(m.indices.end(), {a, c, d});
        }
    }
}

// A half sphere of radius 0.5 from its pole to its equator (or back), raised by `lift`.
void hemisphere(std::vector<Ring>& out, int rings, float lift, bool top) {
    for (int i = 0; i <= rings; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rings);  // 0 at the bottom's pole
        const float a = top ? 0.5f * kPi * t : 0.5f * kPi * (t - 1.f);
        const float c = i == (top ? rings : 0) ? 0.f : std::cos(a);  // exact poles
        out.push_back({0.5f * c, 0.5f * std::sin(a) + lift, c, std::sin(a)});
    }
}

// Rings from pole to pole and sides around, per level of detail.
constexpr int kSphere[ShapeMesh::kLevels][2] = {{12, 20}, {8, 14}, {5, 8}};
constexpr int kCapsule[ShapeMesh::kLevels][2] = {{6, 20}, {4, 14}, {2, 8}};  // rings per half
constexpr int kCylinder[ShapeMesh::kLevels] = {20, 12, 6};

}  // namespace

int ShapeMesh::levels(Primitive p) {
    return p == Primitive::Sphere || p == Primitive::Capsule || p == Primitive::Cylinder ? kLevels : 1;
}

bool ShapeMesh::twoSided(Primitive p) {
    return p == Primitive::Plane || p == Primitive::Quad;
}

ShapeMesh ShapeMesh::build(Primitive p, int level) {
    ShapeMesh m;
    level = std::clamp(level, 0, levels(p) - 1);
    std::vector<Ring> outline;
    switch (p) {
        case Primitive::Sphere: {
            const int rings = kSphere[level][0];
            for (int i = 0; i <= rings; ++i) {
                const float a = kPi * (static_cast<float>(i) / static_cast<float>(rings) - 0.5f);
                const float c = i == 0 || i == rings ? 0.f : std::cos(a);
                outline.push_back({0.5f * c, 0.5f * std::sin(a), c, std::sin(a)});
            }
            lathe(m, outline, kSphere[level][1]);
            break;
        }
        case Primitive::Capsule:
            // Two half spheres 1 apart, so 2 high in all; the band between them is the straight side.
            hemisphere(outline, kCapsule[level][0], -0.5f, false);
            hemisphere(outline, kCapsule[level][0], 0.5f, true);
            lathe(m, outline, kCapsule[level][1]);
            break;
        case Primitive::Cylinder:
            outline = {{0, -1, 0, -1},  {0.5f, -1, 0, -1}, {0.5f, -1, 1, 0},
                       {0.5f, 1, 1, 0}, {0.5f, 1, 0, 1},   {0, 1, 0, 1}};
            lathe(m, outline, kCylinder[level]);
            break;
        case Primitive::Plane:
            quad(m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
            break;
        case Primitive::Quad:
            quad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
            break;
        case Primitive::Box:
        default: {
            const float h = 0.5f;
            quad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
            quad(m, {-h, 0, 0}, {0, h, 0}, {0, 0, h}, {-1, 0, 0});
            quad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
            quad(m, {0, -h, 0}, {0, 0, h}, {h, 0, 0}, {0, -1, 0});
            quad(m, {0, 0, h}, {0, h, 0}, {h, 0, 0}, {0, 0, 1});
            quad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
            break;
        }
    }
    return m;
}

}  // namespace sky
