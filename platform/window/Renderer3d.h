#pragma once
// Renderer3d: draws a scene through its main camera: every renderer's primitive in its colour, lit by the
// scene's first directional light (a default sun without one) and fogged towards the camera's background
// with distance; line renderers as lines, particles as points, and a ground grid so movement reads.
// Needs a current OpenGL 3.3 context. Buffers are made once and refilled, so a frame does not allocate once
// the scene's line and particle counts have been seen.
#include <cstdint>
#include <vector>

#include "platform/engine/core/Types.h"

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
    bool showGrid = true;

  private:
    struct Mesh {
        unsigned vao = 0, vbo = 0;
        int count = 0;
    };
    struct LineVertex {
        Vec3 pos;
        Vec4 color;
        float size;
    };
    void makeMeshes();
    void visit(const Object& o, const Camera& cam);
    void drawObject(const Object& o, int mask);
    void drawGrid(Vec3 around);
    void flushLines(unsigned mode, std::vector<LineVertex>& verts);

    unsigned litProgram_ = 0, flatProgram_ = 0;
    int uMvp_ = -1, uModel_ = -1, uColor_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1,
        uCamPos_ = -1, uFogColor_ = -1, uFogRange_ = -1;
    int fViewProj_ = -1, fCamPos_ = -1, fFogColor_ = -1, fFogRange_ = -1, fPoints_ = -1, fViewportH_ = -1;
    Mesh meshes_[6];
    unsigned lineVao_ = 0, lineVbo_ = 0;
    size_t lineCapacity_ = 0;
    std::vector<LineVertex> lines_, points_;
    glm::mat4 viewProj_{1};
    int drawn_ = 0;
    bool ready_ = false;
};

}  // namespace sky
