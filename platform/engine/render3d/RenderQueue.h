#pragma once
// RenderQueue: what one camera's frame draws, gathered from the enabled renderers (Renderer::enabledList)
// rather than by walking the scene. Renderers outside the view (by bounding sphere against the frustum's
// planes) or off the camera's layers are left out. Round shapes far away take a coarser level of detail
// (ShapeMesh), by the size of their bounding sphere on the screen, and specks under a pixel are dropped.
//
// The result is instances in batches of one shape and level, ready for instanced draws: opaque batches
// first, each sorted front to back and the batches by their nearest member (so the depth test rejects as
// much as it can), then transparent ones (colour alpha below 1) back to front, where a batch is a run of
// the same shape in that order. Textured and plain instances batch apart. The lists keep their capacity, so a
// steady frame does not allocate.
#include <vector>

#include "platform/engine/core/Types.h"
#include "platform/engine/render3d/Renderer.h"

namespace sky {

class Scene;
class Camera;

// One drawn primitive as the GPU reads it: tightly packed floats.
struct DrawInstance {
    glm::mat4 model;
    glm::mat3 normal;  // the inverse transpose of the model's 3x3, for lighting under any scale
    Vec4 color;
    Vec4 surface;  // its material's texture slot, top faces' slot (-1: none), tile across and along
};

struct DrawBatch {
    Primitive shape = Primitive::Box;
    int level = 0;  // ShapeMesh level of detail
    bool transparent = false;
    bool mirrored = false;     // a negative scale: the triangles' winding is flipped
    bool textured = false;     // its instances wear textures (the others' shading skips them)
    int first = 0, count = 0;  // a range of instances()
    float nearest = 0;         // depth of its nearest member's sphere, along the view
};

class RenderQueue {
  public:
    struct View {
        glm::mat4 view{1}, proj{1}, viewProj{1};
        Vec3 eye{0}, forward{0, 0, 1};
        bool orthographic = false;
        float pixelsPerUnit = 1;  // on screen: pixels of one unit at depth one (perspective) or anywhere
        int cullingMask = -1;
        // The camera's, for a screen of that many pixels (OpenGL's depth range, -1..1).
        static View of(const Camera& cam, Vec2 screen);
    };
    // Projected radii, in pixels, below which a round shape takes level 1, then level 2.
    static constexpr float kLevelPixels[2] = {48.f, 16.f};
    // Renderers whose sphere is smaller on the screen than this radius, in pixels, are not drawn at all: far
    // bones of a character, bolts on a distant car.
    static constexpr float kSpeckPixels = 0.5f;

    void build(const Scene& scene, const View& view);

    const std::vector<DrawInstance>& instances() const { return instances_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    int culled() const { return culled_; }      // renderers of the scene left out (view, specks) last build
    int textured() const { return textured_; }  // instances wearing a texture, last build

  private:
    static const Renderer::Placed& placed(const Renderer& r);  // its world matrix, rebuilt if it moved
    struct Entry {
        uint32_t key;  // transparent, mirrored, shape, level: equal keys share a batch
        float depth;   // the sort's: nearest point for opaque, centre for transparent
        int index;     // into gathered_
    };
    std::vector<DrawInstance> gathered_, instances_;
    std::vector<Entry> entries_;
    std::vector<DrawBatch> batches_;
    int culled_ = 0, textured_ = 0;
};

}  // namespace sky
