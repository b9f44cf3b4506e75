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

namespace sky {

namespace {

const char* kLitVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vWorld = (uModel * vec4(aPos, 1.0)).xyz;
    vNormal = mat3(transpose(inverse(uModel))) * aNormal;
    gl_Position = uMvp * vec4(aPos, 1.0);
})";

const char* kLitFs = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 frag;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 c = uColor.rgb * (uAmbient + uLightColor * diffuse);
    float fog = clamp((distance(vWorld, uCamPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    frag = vec4(mix(c, uFogColor, fog), uColor.a);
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
    if (!v || !f) return 0;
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

struct V {
    Vec3 p, n;
};

void quad(std::vector<V>& out, Vec3 c, Vec3 u, Vec3 v, Vec3 n) {
    const Vec3 a = c - u - v, b = c + u - v, d = c + u + v, e = c - u + v;
    out.insert(out.end(), {{a, n}, {b, n}, {d, n}, {a, n}, {d, n}, {e, n}});
}

std::vector<V> box() {
    std::vector<V> out;
    const float h = 0.5f;
    quad(out, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    quad(out, {-h, 0, 0}, {0, h, 0}, {0, 0, h}, {-1, 0, 0});
    quad(out, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    quad(out, {0, -h, 0}, {0, 0, h}, {h, 0, 0}, {0, -1, 0});
    quad(out, {0, 0, h}, {0, h, 0}, {h, 0, 0}, {0, 0, 1});
    quad(out, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    return out;
}

// A lathe around y: `profile` gives radius and height for t in 0..1 from bottom to top, with the normal's
// (radial, y) pair.
template <class F>
std::vector<V> lathe(int rings, int sides, F profile) {
    std::vector<V> out;
    auto at = [&](int ring, int side) {
        float r, y, nr, ny;
        profile(static_cast<float>(ring) / rings, r, y, nr, ny);
        const float a = 6.2831853f * side / sides;
        const float c = std::cos(a), s = std::sin(a);
        return V{{r * c, y, r * s}, {nr * c, ny, nr * s}};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            V a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            out.insert(out.end(), {a, c, b, a, d, c});
        }
    return out;
}

std::vector<V> sphere() {
    return lathe(16, 24, [](float t, float& r, float& y, float& nr, float& ny) {
        const float a = 3.14159265f * (t - 0.5f);
        r = 0.5f * std::cos(a), y = 0.5f * std::sin(a), nr = std::cos(a), ny = std::sin(a);
    });
}

std::vector<V> capsule() {
    // Two hemispheres 1 apart, so 2 high in all.
    return lathe(18, 24, [](float t, float& r, float& y, float& nr, float& ny) {
        const float a = 3.14159265f * (t - 0.5f);
        r = 0.5f * std::cos(a), nr = std::cos(a), ny = std::sin(a);
        y = 0.5f * std::sin(a) + (t < 0.5f ? -0.5f : 0.5f);
    });
}

std::vector<V> cylinder() {
    std::vector<V> out = lathe(1, 24, [](float t, float& r, float& y, float& nr, float& ny) {
        r = 0.5f, y = t * 2 - 1, nr = 1, ny = 0;
    });
    for (int j = 0; j < 24; ++j) {
        const float a = 6.2831853f * j / 24, b = 6.2831853f * (j + 1) / 24;
        const Vec3 pa{0.5f * std::cos(a), 0, 0.5f * std::sin(a)},
            pb{0.5f * std::cos(b), 0, 0.5f * std::sin(b)};
        out.insert(
            out.end(),
            {{{0, 1, 0}, {0, 1, 0}}, {pb + Vec3(0, 1, 0), {0, 1, 0}}, {pa + Vec3(0, 1, 0), {0, 1, 0}}});
        out.insert(
            out.end(),
            {{{0, -1, 0}, {0, -1, 0}}, {pa - Vec3(0, 1, 0), {0, -1, 0}}, {pb - Vec3(0, 1, 0), {0, -1, 0}}});
    }
    return out;
}

// Depth first without a list, so looking for it every frame costs nothing on the heap.
const Light* findSun(const Object& o) {
    if (!o.activeSelf()) return nullptr;
    if (const Light* l = o.getComponent<Light>(); l && l->enabled() && l->type == LightType::Directional)
        return l;
    for (const Object* c : o.children())
        if (const Light* l = findSun(*c)) return l;
    return nullptr;
}

}  // namespace

Renderer3d::~Renderer3d() {
    if (!ready_) return;
    for (Mesh& m : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &lineVbo_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteProgram(litProgram_);
    glDeleteProgram(flatProgram_);
}

bool Renderer3d::init() {
    litProgram_ = link(kLitVs, kLitFs);
    flatProgram_ = link(kFlatVs, kFlatFs);
    if (!litProgram_ || !flatProgram_) return false;
    uMvp_ = glGetUniformLocation(litProgram_, "uMvp");
    uModel_ = glGetUniformLocation(litProgram_, "uModel");
    uColor_ = glGetUniformLocation(litProgram_, "uColor");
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
    std::vector<V> shapes[6];
    shapes[int(Primitive::Box)] = box();
    shapes[int(Primitive::Sphere)] = sphere();
    shapes[int(Primitive::Capsule)] = capsule();
    shapes[int(Primitive::Cylinder)] = cylinder();
    quad(shapes[int(Primitive::Plane)], {0, 0, 0}, {0, 0, 5}, {5, 0, 0}, {0, 1, 0});
    quad(shapes[int(Primitive::Quad)], {0, 0, 0}, {0, 0.5f, 0}, {0.5f, 0, 0}, {0, 0, -1});
    for (int i = 0; i < 6; ++i) {
        Mesh& m = meshes_[i];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, shapes[i].size() * sizeof(V), shapes[i].data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), (void*)offsetof(V, p));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), (void*)offsetof(V, n));
        m.count = static_cast<int>(shapes[i].size());
    }
    glBindVertexArray(0);
}

void Renderer3d::draw(const Scene& scene, Vec2 screen) {
    drawn_ = 0;
    Camera* cam = Camera::main();
    const Vec4 bg = cam ? cam->backgroundColor : Vec4(0.19f, 0.30f, 0.47f, 1);
    glClearColor(bg.x, bg.y, bg.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ready_ || !cam) return;

    const Object& co = cam->object();
    const Vec3 eye = co.position();
    const Quat rot = co.rotation();
    const float aspect = screen.x / std::max(screen.y, 1.f);
    const glm::mat4 view = glm::lookAtLH(eye, eye + rot * Vec3(0, 0, 1), rot * Vec3(0, 1, 0));
    glm::mat4 proj;
    if (cam->orthographic) {
        const float h = cam->orthographicSize;
        proj = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, cam->nearClip, cam->farClip);
    } else {
        proj = glm::perspectiveLH_NO(glm::radians(std::clamp(cam->fieldOfView, 1.f, 179.f)), aspect,
                                     std::max(cam->nearClip, 0.01f),
                                     std::max(cam->farClip, cam->nearClip + 0.1f));
    }
    viewProj_ = proj * view;
    const float farClip = std::max(cam->farClip, 1.f);
    const Vec2 fog{farClip * 0.15f, farClip * 0.6f};

    // The sun: the first directional light that is on.
    Vec3 lightDir = glm::normalize(Vec3(0.4f, -1.f, 0.3f));
    Vec3 lightColor{0.85f, 0.85f, 0.8f};
    for (const Object* root : scene.roots())
        if (const Light* sun = findSun(*root)) {
            lightDir = sun->object().forward();
            lightColor = Vec3(sun->color) * sun->intensity;
            break;
        }

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(litProgram_);
    glUniform3fv(uLightDir_, 1, glm::value_ptr(lightDir));
    glUniform3fv(uLightColor_, 1, glm::value_ptr(lightColor));
    glUniform3f(uAmbient_, 0.35f, 0.37f, 0.42f);
    glUniform3fv(uCamPos_, 1, glm::value_ptr(eye));
    glUniform3f(uFogColor_, bg.x, bg.y, bg.z);
    glUniform2fv(uFogRange_, 1, glm::value_ptr(fog));
    lines_.clear();
    points_.clear();
    for (const Object* root : scene.roots()) visit(*root, *cam);

    if (showGrid) drawGrid(eye);
    glUseProgram(flatProgram_);
    glUniformMatrix4fv(fViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniform3fv(fCamPos_, 1, glm::value_ptr(eye));
    glUniform3f(fFogColor_, bg.x, bg.y, bg.z);
    glUniform2fv(fFogRange_, 1, glm::value_ptr(fog));
    glUniform1f(fViewportH_, screen.y * 0.5f / std::tan(glm::radians(cam->fieldOfView) * 0.5f));
    glUniform1f(fPoints_, 0.f);
    flushLines(GL_LINES, lines_);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glUniform1f(fPoints_, 1.f);
    glDepthMask(GL_FALSE);
    flushLines(GL_POINTS, points_);
    glDepthMask(GL_TRUE);
    glDisable(GL_PROGRAM_POINT_SIZE);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
}

void Renderer3d::visit(const Object& o, const Camera& cam) {
    if (!o.activeSelf()) return;
    drawObject(o, cam.cullingMask);
    for (const Object* c : o.children()) visit(*c, cam);
}

void Renderer3d::drawObject(const Object& o, int mask) {
    const bool seen = (mask & (1 << (o.layer() & 31))) != 0;
    if (!seen) return;
    if (const Renderer* r = o.getComponent<Renderer>(); r && r->enabled()) {
        const int shape = std::clamp(static_cast<int>(r->shape), 0, 5);
        const glm::mat4 model = o.localToWorld();
        const glm::mat4 mvp = viewProj_ * model;
        const Vec4 c = r->color();
        glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
        glUniform4fv(uColor_, 1, glm::value_ptr(c));
        glBindVertexArray(meshes_[shape].vao);
        glDrawArrays(GL_TRIANGLES, 0, meshes_[shape].count);
        ++drawn_;
    }
    if (const LineRenderer* l = o.getComponent<LineRenderer>(); l && l->enabled()) {
        const int n = l->positionCount();
        const int segments = l->loop && n > 2 ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            const float t0 = n > 1 ? float(i) / (n - 1) : 0, t1 = n > 1 ? float((i + 1) % n) / (n - 1) : 0;
            lines_.push_back({l->worldPosition(i), glm::mix(l->startColor, l->endColor, t0), 1});
            lines_.push_back({l->worldPosition((i + 1) % n), glm::mix(l->startColor, l->endColor, t1), 1});
        }
    }
    if (const ParticleSystem* ps = o.getComponent<ParticleSystem>(); ps && ps->enabled()) {
        for (const Particle& p : ps->particles()) {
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
