#include "platform/window/Renderer3d.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/quaternion.hpp>
#include <string>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/fx/LineRenderer.h"
#include "platform/engine/fx/ParticleSystem.h"
#include "platform/engine/render3d/Camera.h"
#include "platform/engine/render3d/Light.h"
#include "platform/engine/render3d/Renderer.h"
#include "platform/engine/render3d/ShapeMesh.h"

namespace sky {

namespace {

const char* kLitVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;   // 2..5, per instance
layout(location = 6) in mat3 iNormal;  // 6..8
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    // Lit per vertex: the faces of boxes are flat and round shapes fine enough that it reads the same,
    // and the software renderer's pixels are what a frame costs.
    float diffuse = max(dot(normalize(iNormal * aNormal), -uLightDir), 0.0);
    vColor = vec4(iColor.rgb * (uAmbient + uLightColor * diffuse), iColor.a);
    gl_Position = uViewProj * world;
})";
const char* kLitFs = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 frag;
void main() {
    float fog = clamp((distance(vWorld, uCamPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    frag = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a);
})";

const char* kFlatVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aSize;
uniform mat4 uViewProj;
uniform float uPoints;
uniform float uViewportH;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vWorld = aPos;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
    gl_PointSize = uPoints > 0.5 ? clamp(aSize * uViewportH / max(gl_Position.w, 0.1), 1.0, 64.0) : 1.0;
})";

const char* kFlatFs = R"(#version 330 core
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 frag;
void main() {
    float fog = clamp((distance(vWorld, uCamPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    frag = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a * (1.0 - fog * 0.5));
})";

unsigned compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error(std::string("window: shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned link(const char* vs, const char* fs) {
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {  // the one that did compile is not kept either
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::error(std::string("window: shader does not link: ") + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

Renderer3d::~Renderer3d() {
    if (!ready_) return;
    for (auto& levels : meshes_)
        for (Mesh& m : levels) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
            glDeleteVertexArrays(1, &m.vao);
        }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &lineVbo_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteProgram(litProgram_);
    glDeleteProgram(flatProgram_);
}

bool Renderer3d::init() {
    litProgram_ = link(kLitVs, kLitFs);
    flatProgram_ = link(kFlatVs, kFlatFs);
    if (!litProgram_ || !flatProgram_) return false;
    uViewProj_ = glGetUniformLocation(litProgram_, "uViewProj");
    uLightDir_ = glGetUniformLocation(litProgram_, "uLightDir");
    uLightColor_ = glGetUniformLocation(litProgram_, "uLightColor");
    uAmbient_ = glGetUniformLocation(litProgram_, "uAmbient");
    uCamPos_ = glGetUniformLocation(litProgram_, "uCamPos");
    uFogColor_ = glGetUniformLocation(litProgram_, "uFogColor");
    uFogRange_ = glGetUniformLocation(litProgram_, "uFogRange");
    fViewProj_ = glGetUniformLocation(flatProgram_, "uViewProj");
    fCamPos_ = glGetUniformLocation(flatProgram_, "uCamPos");
    fFogColor_ = glGetUniformLocation(flatProgram_, "uFogColor");
    fFogRange_ = glGetUniformLocation(flatProgram_, "uFogRange");
    fPoints_ = glGetUniformLocation(flatProgram_, "uPoints");
    fViewportH_ = glGetUniformLocation(flatProgram_, "uViewportH");
    glGenBuffers(1, &instanceVbo_);
    makeMeshes();
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), (void*)offsetof(LineVertex, pos));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), (void*)offsetof(LineVertex, color));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(LineVertex), (void*)offsetof(LineVertex, size));
    glBindVertexArray(0);
    lines_.reserve(4096);
    points_.reserve(4096);
    ready_ = true;
    return true;
}

void Renderer3d::makeMeshes() {
    for (int s = 0; s < ShapeMesh::kShapes; ++s)
        for (int l = 0; l < ShapeMesh::levels(Primitive(s)); ++l) {
            const ShapeMesh shape = ShapeMesh::build(Primitive(s), l);
            Mesh& m = meshes_[s][l];
            glGenVertexArrays(1, &m.vao);
            glGenBuffers(1, &m.vbo);
            glGenBuffers(1, &m.ebo);
            glBindVertexArray(m.vao);
            glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
            glBufferData(GL_ARRAY_BUFFER, shape.vertices.size() * sizeof(ShapeVertex), shape.vertices.data(),
                         GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex),
                                  (void*)offsetof(ShapeVertex, position));
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex),
                                  (void*)offsetof(ShapeVertex, normal));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, shape.indices.size() * sizeof(uint16_t),
                         shape.indices.data(), GL_STATIC_DRAW);
            // The instance attributes read the shared instance buffer; drawBatch points them at its range.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            for (int a = kInstanceModel; a <= kInstanceColor; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            m.count = static_cast<int>(shape.indices.size());
        }
    glBindVertexArray(0);
}

void Renderer3d::draw(const Scene& scene, Vec2 screen) {
    drawn_ = drawCalls_ = 0;
    Camera* cam = Camera::main();
    const Vec4 bg = cam ? cam->backgroundColor : Vec4(0.19f, 0.30f, 0.47f, 1);
    glClearColor(bg.x, bg.y, bg.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ready_ || !cam) return;

    const RenderQueue::View view = RenderQueue::View::of(*cam, screen);
    const Vec3 eye = view.eye;
    const float farClip = std::max(cam->farClip, 1.f);
    const Vec2 fog{farClip * 0.15f, farClip * 0.6f};

    // The sun: a directional light that is on, else a default one.
    Vec3 lightDir = glm::normalize(Vec3(0.4f, -1.f, 0.3f));
    Vec3 lightColor{0.85f, 0.85f, 0.8f};
    if (const Light* sun = Light::sun(scene)) {
        lightDir = sun->object().forward();
        lightColor = Vec3(sun->color) * sun->intensity;
    }

    queue_.build(scene, view);
    const std::vector<DrawInstance>& inst = queue_.instances();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (inst.size() > instanceCapacity_) {
        instanceCapacity_ = inst.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity_ * sizeof(DrawInstance), nullptr, GL_STREAM_DRAW);
    }
    if (!inst.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, inst.size() * sizeof(DrawInstance), inst.data());

    glEnable(GL_DEPTH_TEST);
    glUseProgram(litProgram_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform3fv(uLightDir_, 1, glm::value_ptr(lightDir));
    glUniform3fv(uLightColor_, 1, glm::value_ptr(lightColor));
    glUniform3f(uAmbient_, 0.35f, 0.37f, 0.42f);
    glUniform3fv(uCamPos_, 1, glm::value_ptr(eye));
    glUniform3f(uFogColor_, bg.x, bg.y, bg.z);
    glUniform2fv(uFogRange_, 1, glm::value_ptr(fog));

    // Opaque: no blending, back faces culled, the queue's front-to-back order.
    glDisable(GL_BLEND);
    const std::vector<DrawBatch>& batches = queue_.batches();
    size_t b = 0;
    for (; b < batches.size() && !batches[b].transparent; ++b) drawBatch(batches[b]);

    lines_.clear();
    points_.clear();
    gatherLines(scene, view.cullingMask);
    if (showGrid) drawGrid(eye);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(flatProgram_);
    glUniformMatrix4fv(fViewProj_, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform3fv(fCamPos_, 1, glm::value_ptr(eye));
    glUniform3f(fFogColor_, bg.x, bg.y, bg.z);
    glUniform2fv(fFogRange_, 1, glm::value_ptr(fog));
    glUniform1f(fViewportH_, screen.y * 0.5f / std::tan(glm::radians(cam->fieldOfView) * 0.5f));
    glUniform1f(fPoints_, 0.f);
    glDisable(GL_CULL_FACE);
    flushLines(GL_LINES, lines_);

    // Transparent: blended over everything opaque, farthest first, without writing depth.
    if (b < batches.size()) {
        glUseProgram(litProgram_);
        glDepthMask(GL_FALSE);
        for (; b < batches.size(); ++b) drawBatch(batches[b]);
        glDepthMask(GL_TRUE);
        glUseProgram(flatProgram_);
    }

    glEnable(GL_PROGRAM_POINT_SIZE);
    glUniform1f(fPoints_, 1.f);
    glDepthMask(GL_FALSE);
    flushLines(GL_POINTS, points_);
    glDepthMask(GL_TRUE);
    glDisable(GL_PROGRAM_POINT_SIZE);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
}

void Renderer3d::drawBatch(const DrawBatch& b) {
    const int shape = std::clamp(static_cast<int>(b.shape), 0, ShapeMesh::kShapes - 1);
    const Mesh& m = meshes_[shape][std::clamp(b.level, 0, ShapeMesh::levels(b.shape) - 1)];
    if (ShapeMesh::twoSided(b.shape)) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(b.mirrored ? GL_CW : GL_CCW);
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = static_cast<size_t>(b.first) * sizeof(DrawInstance);
    const GLsizei stride = sizeof(DrawInstance);
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(kInstanceModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(DrawInstance, model) + c * sizeof(Vec4)));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(kInstanceNormal + c, 3, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(DrawInstance, normal) + c * sizeof(Vec3)));
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                          (void*)(base + offsetof(DrawInstance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr, b.count);
    drawn_ += b.count;
    ++drawCalls_;
}

void Renderer3d::gatherLines(const Scene& scene, int mask) {
    auto seen = [&](const Component& c) {
        return &c.scene() == &scene && c.isActiveAndEnabled() && (mask & (1 << (c.object().layer() & 31)));
    };
    for (const Handle<LineRenderer>& h : LineRenderer::enabledList().items()) {
        const LineRenderer* l = h.get();
        if (!l || !seen(*l)) continue;
        const int n = l->positionCount();
        const int segments = l->loop && n > 2 ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            const float t0 = n > 1 ? float(i) / (n - 1) : 0, t1 = n > 1 ? float((i + 1) % n) / (n - 1) : 0;
            lines_.push_back({l->worldPosition(i), glm::mix(l->startColor, l->endColor, t0), 1});
            lines_.push_back({l->worldPosition((i + 1) % n), glm::mix(l->startColor, l->endColor, t1), 1});
        }
    }
    for (const Handle<ParticleSystem>& h : ParticleSystem::enabledList().items()) {
        const ParticleSystem* ps = h.get();
        if (!ps || !seen(*ps)) continue;
        for (const ParticleSystem::Particle& p : ps->particles()) {
            Vec4 c = ps->startColor;
            if (p.lifetime > 0) c.w *= 1.f - std::clamp(p.age / p.lifetime, 0.f, 1.f) * 0.7f;
            points_.push_back({p.position, c, p.size});
        }
    }
}

void Renderer3d::drawGrid(Vec3 around) {
    // Lines every 2 units around the camera, snapped to the grid so they stay put as it moves.
    const float step = 2.f;
    const int half = 40;
    const float cx = std::floor(around.x / step) * step, cz = std::floor(around.z / step) * step;
    const float ext = step * half;
    const Vec4 minor{0.55f, 0.6f, 0.65f, 0.35f}, major{0.75f, 0.8f, 0.85f, 0.6f};
    for (int i = -half; i <= half; ++i) {
        const float x = cx + i * step, z = cz + i * step;
        const Vec4 cxl = std::fmod(std::fabs(x), step * 5) < 0.01f ? major : minor;
        const Vec4 czl = std::fmod(std::fabs(z), step * 5) < 0.01f ? major : minor;
        lines_.push_back({{x, 0.01f, cz - ext}, cxl, 1});
        lines_.push_back({{x, 0.01f, cz + ext}, cxl, 1});
        lines_.push_back({{cx - ext, 0.01f, z}, czl, 1});
        lines_.push_back({{cx + ext, 0.01f, z}, czl, 1});
    }
}

void Renderer3d::flushLines(unsigned mode, std::vector<LineVertex>& verts) {
    if (verts.empty()) return;
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    if (verts.size() > lineCapacity_) {
        lineCapacity_ = verts.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, lineCapacity_ * sizeof(LineVertex), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, verts.size() * sizeof(LineVertex), verts.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
    glBindVertexArray(0);
}

}  // namespace sky
