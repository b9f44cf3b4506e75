#pragma once
// SkinnedMeshRenderer: a character's body. Its bounds are a fixed box in the object's space
// (`boundsCenter`, `boundsSize`). Without a `rootBone` it draws Renderer::shape, a capsule unless set; with
// one (a Rig sets it) the body is the rig's parts, which wear this renderer's material slots, and the
// renderer draws nothing itself.
#include "platform/engine/render3d/Renderer.h"

namespace sky {

class SkinnedMeshRenderer : public Renderer {
    SKY_COMPONENT(SkinnedMeshRenderer, Renderer)
  public:
    Vec3 boundsCenter{0, 0, 0};
    Vec3 boundsSize{1, 2, 1};
    Handle<Object> rootBone;

    SkinnedMeshRenderer() { shape = Primitive::Capsule; }
    static void reflect(Reflector<SkinnedMeshRenderer>& r) {
        r.field("boundsCenter", &SkinnedMeshRenderer::boundsCenter)
            .field("boundsSize", &SkinnedMeshRenderer::boundsSize)
            .field("rootBone", &SkinnedMeshRenderer::rootBone);
    }
    bool drawsShape() const override { return !rootBone; }
    Bounds localBounds() const override {
        const Vec3 half = glm::abs(boundsSize) * 0.5f;
        return {boundsCenter - half, boundsCenter + half};
    }
};

}  // namespace sky
