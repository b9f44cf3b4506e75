#pragma once
// Renderer3d: draws a scene through its main camera: the renderers its RenderQueue keeps (in view, on the
// camera's layers), each primitive in its colour, lit by the scene's sun (a default one without) and
// fogged towards the camera's background with distance; line renderers as lines, particles as points, and
// a ground grid so movement reads.
//
// Opaque batches first without blending and with back faces culled, one instanced draw of an indexed
// shape per batch; then lines and the grid, then transparent batches blended farthest first, then points.
// Needs a current OpenGL 3.3 context. Buffers are made once and refilled, so a frame does not allocate once
// the scene's renderer, line and particle counts have been seen.
#include <cstdint>
#include <vector>

#include "platform/engine/core/Types.h"
#include "platform/engine/render3d/RenderQueue.h"
#include "platform/engine/render3d/ShapeMesh.h"

namespace sky {

class Scene;
class Object;
class Camera;

class Renderer3d {
  public:
    Renderer3d() = default;
    ~Renderer3d();
    Renderer3d(const Renderer3d&) = delete;
    Renderer3d& operator=(const Renderer3d&) = delete;

    bool init();  // after the context is made; false when a shader does not build (logged)
    void draw(const Scene& scene, Vec2 screen);

    int drawnLastFrame() const { return drawn_; }  // primitives, for the developer overlay
    int drawCallsLastFrame() const { return drawCalls_; }
    int culledLastFrame() const { return queue_.culled(); }
    bool showGrid = true;

  private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int count = 0;  // indices
    };
    // Vertex attribute locations of the lit shader's per-instance data.
    static constexpr int kInstanceModel = 2, kInstanceNormal = 6, kInstanceColor = 9;
    struct LineVertex {
        Vec3 pos;
        Vec4 color;
        float size;
    };
    void makeMeshes();
    void drawBatch(const DrawBatch& b);
    void gatherLines(const Scene& scene, int mask);
    void drawGrid(Vec3 around);
    void flushLines(unsigned mode, std::vector<LineVertex>& verts);

    unsigned litProgram_ = 0, flatProgram_ = 0;
    int uViewProj_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uCamPos_ = -1, uFogColor_ = -1,
        uFogRange_ = -1;
    int fViewProj_ = -1, fCamPos_ = -1, fFogColor_ = -1, fFogRange_ = -1, fPoints_ = -1, fViewportH_ = -1;
    Mesh meshes_[ShapeMesh::kShapes][ShapeMesh::kLevels];
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    RenderQueue queue_;
    unsigned lineVao_ = 0, lineVbo_ = 0;
    size_t lineCapacity_ = 0;
    std::vector<LineVertex> lines_, points_;
    int drawn_ = 0, drawCalls_ = 0;
    bool ready_ = false;
};

}  // namespace sky
