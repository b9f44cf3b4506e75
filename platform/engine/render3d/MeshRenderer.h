#pragma once
// MeshRenderer: a primitive shape (Renderer::shape) drawn at its object's transform.
#include <utility>

#include "platform/engine/render3d/Renderer.h"

namespace sky {

class MeshRenderer : public Renderer {
    SKY_COMPONENT(MeshRenderer, Renderer)
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(Spare s) : Renderer(std::move(s)) {}
    Bounds localBounds() const override;
    static Bounds primitiveBounds(Primitive p);  // the unit shape's box
};

}  // namespace sky
