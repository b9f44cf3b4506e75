#include "platform/engine/render3d/MeshRenderer.h"

namespace sky {

Bounds MeshRenderer::primitiveBounds(Primitive p) {
    Vec3 half(0.5f);  // box and sphere; an out-of-range shape from a file draws as a box
    switch (p) {
        case Primitive::Box:
        case Primitive::Sphere:
            break;
        case Primitive::Capsule:
        case Primitive::Cylinder:
            half = Vec3(0.5f, 1.f, 0.5f);
            break;
        case Primitive::Plane:
            half = Vec3(5.f, 0.f, 5.f);
            break;
        case Primitive::Quad:
            half = Vec3(0.5f, 0.5f, 0.f);
            break;
    }
    return {-half, half};
}

Bounds MeshRenderer::localBounds() const {
    return primitiveBounds(shape);
}

SKY_REGISTER(MeshRenderer)

}  // namespace sky
