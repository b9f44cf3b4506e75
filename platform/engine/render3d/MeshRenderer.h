#pragma once
// MeshRenderer: a primitive shape (Renderer::shape) drawn at its object's transform.
#include "platform/engine/render3d/Renderer.h"

namespace sky {

class MeshRenderer : public Renderer {
    SKY_COMPONENT(MeshRenderer, Renderer)
  public:
    Bounds localBounds() const override;
    static Bounds primitiveBounds(Primitive p);  // the unit shape's box
};

}  // namespace sky
