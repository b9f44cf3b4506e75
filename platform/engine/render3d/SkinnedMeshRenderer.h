#pragma once
// SkinnedMeshRenderer: a character's body. There are no bones to follow, so its bounds are a fixed box in
// the object's space (`boundsCenter`, `boundsSize`); the drawn shape is Renderer::shape, a capsule unless
// set.
#include "platform/engine/render3d/Renderer.h"

namespace sky {

class SkinnedMeshRenderer : public Renderer {
    SKY_COMPONENT(SkinnedMeshRenderer, Renderer)
  public:
    Vec3 boundsCenter{0, 0, 0};
    Vec3 boundsSize{1, 2, 1};

    SkinnedMeshRenderer() { shape = Primitive::Capsule; }
    static void reflect(Reflector<SkinnedMeshRenderer>& r) {
        r.field("boundsCenter", &SkinnedMeshRenderer::boundsCenter)
            .field("boundsSize", &SkinnedMeshRenderer::boundsSize);
    }
    Bounds localBounds() const override {
        const Vec3 half = glm::abs(boundsSize) * 0.5f;
        return {boundsCenter - half, boundsCenter + half};
    }
};

}  // namespace sky
