#pragma once
// Renderer3d: draws a scene through its main camera: the renderers its RenderQueue keeps (in view, on the
// camera's layers), each primitive in its colour and its material's texture (SurfaceTextures), lit by the
// scene's sun (a default one without), the sky and ground's ambient and up to kPointLights point and spot
// lights nearest the camera, and fogged towards the horizon with distance; a sky from the camera's
// background colour where nothing stands; line renderers as lines, particles as points, and a ground grid
// so movement reads where nothing textured is drawn.
//
// Opaque batches first without blending and with back faces culled, one instanced draw of an indexed
// shape per batch; then the sky behind them, lines and the grid, then transparent batches blended
// farthest first, then points.
// Needs a current OpenGL 3.3 context. Buffers are made once and refilled, so a frame does not allocate once
// the scene's renderer, line and particle counts have been seen.
#include <cstdint>
#include <vector>

#include "platform/engine/core/Types.h"
#include "platform/engine/render3d/RenderQueue.h"
#include "platform/engine/render3d/ShapeMesh.h"
#include "platform/window/SurfaceTextures.h"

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
    static constexpr int kPointLights = 4;

  private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int count = 0;               // indices
        Vec3 min{-0.5f}, size{1.f};  // the shape's box
    };
    // Vertex attribute locations of the lit shader's per-instance data.
    static constexpr int kInstanceModel = 2, kInstanceNormal = 6, kInstanceColor = 9, kInstanceSurface = 10;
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
    int gatherLights(const Scene& scene, Vec3 eye);  // into pointPos_... ; the count

    struct LitProgram {
        unsigned id = 0;
        int viewProj = -1, lightDir = -1, lightColor = -1, skyLight = -1, groundLight = -1, camPos = -1,
            fogColor = -1, fogRange = -1, shapeMin = -1, shapeSize = -1, rim = -1, textures = -1,
            pointCount = -1, pointPos = -1, pointColor = -1, pointSpot = -1;
    };
    bool makeLit(LitProgram& p, const char* defines);
    LitProgram lit_[4];                    // plain, textured; with point lights: plain, textured
    const LitProgram* litNow_ = &lit_[0];  // this frame's pair
    unsigned usedProgram_ = 0;
    unsigned flatProgram_ = 0;
    unsigned skyProgram_ = 0, skyVao_ = 0;
    int pointCount_ = 0;
    Vec4 pointPos_[kPointLights], pointSpot_[kPointLights];
    Vec3 pointColour_[kPointLights];
    int sInvViewProj_ = -1, sZenith_ = -1, sHorizon_ = -1, sSunDir_ = -1, sSunColor_ = -1;
    SurfaceTextures textures_;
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
